// SPDX-License-Identifier: GPL-3.0-or-later
// Build tool: writes the C++ source of the text screen's glyphs from a
// Unifont .hex file. Usage: font_unifont_embed UNIFONT.hex OUT.cpp
#include <fstream>
#include <iostream>
#include <string>

#include "platform/host/font_unifont.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: font_unifont_embed UNIFONT.hex OUT.cpp\n";
    return 2;
  }
  platform::host::CellFont font;
  std::string error;
  if (!platform::host::LoadCp437Font(argv[1], font, error)) {
    std::cerr << "font_unifont_embed: " << error << "\n";
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << platform::host::CellFontSource(font, argv[1]);
  if (!out.flush()) {
    std::cerr << "font_unifont_embed: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
