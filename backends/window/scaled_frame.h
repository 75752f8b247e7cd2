// SPDX-License-Identifier: GPL-3.0-or-later
// A frame made ready for the window in one pass: palette indices turned into
// 32-bit colours, each pixel repeated a whole number of times across and
// down, so that software drawing only has to copy it.
#pragma once

#include <array>
#include <cstdint>

#include "emulator/capture/indexed_image.h"
#include "emulator/gui/layout.h"

namespace emu {

using ColourTable = std::array<std::uint32_t, 256>;

// The image's palette as the window's 32-bit pixels take it, 0x00RRGGBB.
ColourTable PaletteColours(const IndexedImage& image);

// The whole number of times the picture fits across and down an area of the
// window exactly, or 0 where it does not.
int WholeScale(const PixelRect& area, int picture_w, int picture_h);

// Writes image enlarged scale times into out, whose rows are pitch bytes
// apart. Precondition: out holds scale * image.height rows of at least
// scale * image.width pixels.
void WriteScaled(const IndexedImage& image, const ColourTable& colours, int scale, std::uint8_t* out, int pitch);

// As WriteScaled, where out already holds before written so, with the same
// colours and scale: only the pixels in which image differs from before are
// written, which in a star field are few. Precondition: before has image's
// size.
void WriteScaledChanges(const IndexedImage& before, const IndexedImage& image, const ColourTable& colours, int scale,
                        std::uint8_t* out, int pitch);

}  // namespace emu
