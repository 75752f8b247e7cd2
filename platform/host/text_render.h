// Renders the text screen in the glyphs compiled into the program, for the
// window and for pictures of the text screen.
#pragma once

#include "platform/host/picture.h"

namespace platform::host {

void RenderTextScreen(const TextScreen& text, IndexedImage& image);

}  // namespace platform::host
