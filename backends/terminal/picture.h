// SPDX-License-Identifier: GPL-3.0-or-later
// Graphics frames as pictures in the terminal, drawn by chafa: braille
// characters in the terminal's colours, or sixel or kitty pictures where the
// terminal shows them; either way on the monitor's black, whatever the
// terminal's own background. Nothing of chafa shows here.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/command_line/options.h"
#include "platform/machine.h"

namespace emu {

// A part of a printed picture, from a cell of the picture (0-based) on.
struct PicturePiece {
  int row = 0;
  int column = 0;
  std::string text;
};

// What of a printed piece to write right after the piece before it on its
// row, which left the cursor at its start, the monitor's black behind it and
// some colour set: the piece less its black when it sets its own colour
// before its first cell. Nothing otherwise, as blanks at its start would
// take the colour left set: the piece is then written whole, from plain
// attributes. black is TerminalPicture::BlackBackground().
std::optional<std::string_view> ContinuingPiece(std::string_view text, std::string_view black);

class TerminalPicture {
 public:
  // Draws pictures of the kind given, or for kAuto the kind the environment
  // by which the terminal is known suggests (NAME=value entries, as environ
  // holds them); the colours always come from the environment.
  explicit TerminalPicture(char** environment, TerminalPictures kind = TerminalPictures::kAuto);
  ~TerminalPicture();
  TerminalPicture(const TerminalPicture&) = delete;
  TerminalPicture& operator=(const TerminalPicture&) = delete;

  // Characters (braille) rather than pixels (sixel or kitty pictures).
  bool Symbols() const;
  // Sets the background to the monitor's black, as near as the terminal's
  // colours come; empty for a terminal without colours.
  const std::string& BlackBackground() const;
  // A graphics frame printed over columns x rows cells of cell_width x
  // cell_height pixels: in characters, row by row in pieces of at most
  // kPieceColumns cells, each on a black background and in colours of its
  // own, so that it may be written without the pieces before it; in pixels,
  // one opaque picture from the cursor on. Pieces whose pixels are those of
  // the last frame printed at this size are kept as they were printed.
  // Empty when chafa cannot make the picture.
  const std::vector<PicturePiece>& Print(const platform::ShownScreen& frame, int columns, int rows, int cell_width,
                                         int cell_height);

  // A piece is printed again only when the frame changed its dots, and
  // written again only then: pieces small enough that a moving star costs
  // few cells, large enough that a move of the cursor between them is
  // worth its bytes.
  static constexpr int kPieceColumns = 8;

 private:
  struct Chafa;
  std::unique_ptr<Chafa> chafa_;
};

}  // namespace emu
