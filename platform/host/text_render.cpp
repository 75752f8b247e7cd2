#include "platform/host/text_render.h"

namespace platform::host {

bool RenderTextScreen(const TextScreen&, IndexedImage&, std::string& error) {
  error = "pictures of the text screen need the console font renderer, which this build does not have yet";
  return false;
}

}  // namespace platform::host
