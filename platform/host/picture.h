// Pictures of the emulated screen: PNG shots and the UTF-8 text of the text
// screen, each with the metadata that reproduces it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace platform::host {

// A picture in colour numbers with the palette they stand for.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // row by row
  std::vector<Rgb> palette;
};

// Text chunks stored in every picture: the host options and the key script
// typed so far, which together reproduce it on the headless host.
struct PictureMetadata {
  std::string options;
  std::string keys;
};

// The screen shown now as a picture: a graphics page at the mode's size with
// pixel value = colour number, or the text screen rendered in glyphs.
// Gives false and an error text when it cannot be made.
bool ShownPicture(const ShownScreen& shown, IndexedImage& image, std::string& error);

// Writes an 8-bit indexed PNG; gives an empty text or what went wrong.
std::string WritePng(const IndexedImage& image, const std::string& path, const PictureMetadata& metadata);

// The 80x25 text screen as UTF-8 lines (code 0 as a space), trailing spaces
// trimmed; with drop_blank_tail the blank rows at the bottom are left out.
std::string TextScreenUtf8(const TextScreen& text, bool drop_blank_tail);

// Prints the text screen to standard output without its blank tail: how a
// run ends where the screen is left to the shell.
void PrintFinalScreen(const TextScreen& text);

// Writes TextScreenUtf8 of the whole screen to path; empty text or the error.
std::string WriteTextFile(const TextScreen& text, const std::string& path);

}  // namespace platform::host
