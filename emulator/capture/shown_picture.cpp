// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/capture/shown_picture.h"

#include "emulator/text/text_render.h"

namespace emu {

void ShownPicture(const platform::ShownScreen& shown, IndexedImage& image) {
  if (!shown.graphics) {
    // A text screen must come with shown.text set, as it is dereferenced unchecked.
    RenderTextScreen(*shown.text, image);
    return;
  }
  image.width = shown.width;
  image.height = shown.height;
  image.pixels.assign(shown.pixels.begin(), shown.pixels.end());
  // image may hold an earlier picture's palette. Entries go in by colour value, so the copied
  // pixels index it directly.
  image.palette.clear();
  for (int value = 0; value < shown.colours; ++value)
    image.palette.push_back(platform::ShownColour(shown.colours, static_cast<std::uint8_t>(value)));
}

}  // namespace emu
