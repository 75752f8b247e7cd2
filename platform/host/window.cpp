/*
 * Refuses each request for a window, giving null and a reason.
 */
#include "platform/host/backend.h"

namespace platform::host {

std::unique_ptr<Backend> MakeWindowBackend(const Options&, std::string& error) {
  error = "this build has no window backend";
  return nullptr;
}

}  // namespace platform::host
