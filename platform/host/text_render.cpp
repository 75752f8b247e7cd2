/*
 * Draws the text screen into an indexed image, one font cell per character, resizing the image to
 * fit and overwriting its palette.
 */
#include "platform/host/text_render.h"

#include "platform/host/font_unifont.h"

namespace platform::host {

void RenderTextScreen(const TextScreen& text, IndexedImage& image) {
  image.width = kTextColumns * CellFont::kWidth;
  image.height = kTextRows * CellFont::kHeight;
  // Glyph bits serve directly as palette indexes: 0 is black, 1 is grey.
  image.palette = {{0, 0, 0}, {170, 170, 170}};
  image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      // Screen positions count from 1, the loops from 0.
      const auto& glyph = kCp437Font.rows[text.At(column + 1, row + 1)];
      for (int line = 0; line < CellFont::kHeight; ++line) {
        std::uint8_t* out =
            image.pixels.data() +
            static_cast<std::size_t>(row * CellFont::kHeight + line) * static_cast<std::size_t>(image.width) +
            static_cast<std::size_t>(column * CellFont::kWidth);
        // Bit 7 is the leftmost pixel: 0xC0 sets the first two.
        for (int bit = 0; bit < CellFont::kWidth; ++bit) out[bit] = (glyph[line] >> (7 - bit)) & 1;
      }
    }
  }
}

}  // namespace platform::host
