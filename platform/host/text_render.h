// Renders the text screen with the glyphs of a font from the system's font
// packages, for the window and for pictures of the text screen.
#pragma once

#include <string>

#include "platform/host/picture.h"

namespace platform::host {

// Gives false and an error text when no usable font is installed.
bool RenderTextScreen(const TextScreen& text, IndexedImage& image, std::string& error);

}  // namespace platform::host
