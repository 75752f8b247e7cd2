// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the emulated screen: PNG shots and the UTF-8 text of the text
// screen, each with the metadata that reproduces it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace emu {

// A picture in colour numbers with the palette they stand for.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // row by row
  std::vector<platform::Rgb> palette;
};

// Text chunks stored in every picture: the host options and the key script
// typed so far, which together reproduce it on the headless host.
struct PictureMetadata {
  std::string options;
  std::string keys;
};

// The metadata as one text, for formats that hold a single comment.
std::string PictureComment(const PictureMetadata& metadata);

// The screen shown now as a picture: a graphics page at the mode's size with
// pixel value = colour number, or the text screen rendered in glyphs.
void ShownPicture(const platform::ShownScreen& shown, IndexedImage& image);

// The shape of one pixel of a width x height picture on a 4:3 monitor, as
// width to height in lowest terms: 5:12 for 640x200, 1:1 for 640x480.
struct PixelAspect {
  int width = 1;
  int height = 1;
};
PixelAspect PixelAspectOf(int width, int height);

// Writes an 8-bit indexed PNG with the pixel aspect of a 4:3 monitor; gives an empty text or what went wrong.
std::string WritePng(const IndexedImage& image, const std::string& path, const PictureMetadata& metadata);

// The 80x25 text screen as UTF-8 lines (code 0 as a space), trailing spaces
// trimmed; with drop_blank_tail the blank rows at the bottom are left out.
std::string TextScreenUtf8(const platform::TextScreen& text, bool drop_blank_tail);

// Prints the text screen to standard output without its blank tail: how a
// run ends where the screen is left to the shell.
void PrintFinalScreen(const platform::TextScreen& text);

// Writes TextScreenUtf8 of the whole screen to path; empty text or the error.
std::string WriteTextFile(const platform::TextScreen& text, const std::string& path);

}  // namespace emu
