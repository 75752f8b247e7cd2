// SPDX-License-Identifier: GPL-3.0-or-later
// The screen the emulated PC shows, as the picture that shots, recordings
// and the graphical backends take of it.
#pragma once

#include "emulator/capture/indexed_image.h"
#include "platform/machine.h"

namespace emu {

// The screen shown now as a picture: a graphics page at the mode's size with
// pixel value = colour number, or the text screen rendered in glyphs.
void ShownPicture(const platform::ShownScreen& shown, IndexedImage& image);

}  // namespace emu
