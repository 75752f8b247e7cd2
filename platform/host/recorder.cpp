#include "platform/host/recorder.h"

namespace platform::host {

std::unique_ptr<GifRecorder> OpenGifRecorder(const std::string& path, int, std::string& error) {
  error = "cannot record " + path + ": this build has no GIF encoder yet";
  return nullptr;
}

}  // namespace platform::host
