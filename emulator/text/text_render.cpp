// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/text/text_render.h"

#include <algorithm>

#include "emulator/text/font_unifont.h"

namespace emu {

// Draws the text screen into a two-colour indexed image and works out where the cursor goes.
// RenderTextScreen sizes the image and writes 0 or 1 for each pixel; DrawTextCursor then fills the
// block from TextCursorBlock with 1, so it needs an image already sized that way. It does not look
// at the blink, which CursorBlinkShown tells separately.
void RenderTextScreen(const platform::TextScreen& text, IndexedImage& image) {
  image.width = platform::kTextColumns * CellFont::kWidth;
  image.height = platform::kTextRows * CellFont::kHeight;
  image.palette = {{0, 0, 0}, {170, 170, 170}};
  image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
  for (int row = 0; row < platform::kTextRows; ++row) {
    for (int column = 0; column < platform::kTextColumns; ++column) {
      // At counts columns and rows from 1.
      const auto& glyph = kCp437Font.rows[text.At(column + 1, row + 1)];
      for (int line = 0; line < CellFont::kHeight; ++line) {
        std::uint8_t* out =
            image.pixels.data() +
            static_cast<std::size_t>(row * CellFont::kHeight + line) * static_cast<std::size_t>(image.width) +
            static_cast<std::size_t>(column * CellFont::kWidth);
        // The top bit comes first: 0x18 gives 0 0 0 1 1 0 0 0.
        for (int bit = 0; bit < CellFont::kWidth; ++bit) out[bit] = (glyph[line] >> (7 - bit)) & 1;
      }
    }
  }
}

std::optional<PixelRect> CursorBlock(int column, int row, platform::CursorShape shape, int cell_w, int cell_h) {
  if (shape.first_line > shape.last_line || shape.last_line > 7) return std::nullopt;
  if (column < 1 || column > platform::kTextColumns || row < 1 || row > platform::kTextRows) return std::nullopt;
  const int top = shape.first_line * cell_h / 8;
  const int bottom = (shape.last_line + 1) * cell_h / 8;
  return PixelRect{(column - 1) * cell_w, (row - 1) * cell_h + top, cell_w, bottom - top};
}

// From 0 to 249 ms the quotient is 0, shown; from 250 to 499 it is 1, hidden.
bool CursorBlinkShown(HostTime at) { return (at.time_since_epoch() / kCursorBlink) % 2 == 0; }

std::optional<PixelRect> TextCursorBlock(const platform::TextScreen& text) {
  return CursorBlock(text.CursorColumn(), text.CursorRow(), text.Shape(), CellFont::kWidth, CellFont::kHeight);
}

void DrawTextCursor(const platform::TextScreen& text, IndexedImage& image) {
  const std::optional<PixelRect> block = TextCursorBlock(text);
  if (!block) return;
  for (int y = block->y; y < block->y + block->h; ++y)
    std::fill_n(image.pixels.begin() + y * image.width + block->x, block->w, std::uint8_t{1});
}

}  // namespace emu
