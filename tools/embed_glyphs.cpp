// SPDX-License-Identifier: GPL-3.0-or-later
// Build tool: writes the C++ source of the text screen's glyphs from a
// Unifont .hex file. Usage: embed_glyphs UNIFONT.hex OUT.cpp
#include <fstream>
#include <iostream>
#include <string>

#include "emulator/text/font_unifont.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: embed_glyphs UNIFONT.hex OUT.cpp\n";
    return 2;
  }
  emu::CellFont font;
  std::string error;
  if (!emu::LoadCp437Font(argv[1], font, error)) {
    std::cerr << "embed_glyphs: " << error << "\n";
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << emu::CellFontSource(font, argv[1]);
  if (!out.flush()) {
    std::cerr << "embed_glyphs: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
