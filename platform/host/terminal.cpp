/*
 * Refuses each request for a terminal backend with nullptr and an error text.
 */
#include "platform/host/backend.h"

namespace platform::host {

std::unique_ptr<Backend> MakeTerminalBackend(const Options&, std::string& error) {
  error = "this build has no terminal backend";
  return nullptr;
}

}  // namespace platform::host
