#include "platform/host/terminal/picture.h"

#include <algorithm>

namespace platform::host {

namespace {

// Braille dots in a cell, and chafa's own resolution of a cell.
constexpr int kDotColumns = 2;
constexpr int kDotRows = 4;
constexpr int kChafaCell = 8;

}  // namespace

std::vector<std::uint8_t> ShrinkKeepingLight(std::span<const std::uint8_t> pixels, int width, int height,
                                             int target_width, int target_height, const std::array<Rgb, 256>& palette) {
  std::array<int, 256> light{};
  for (std::size_t v = 0; v < palette.size(); ++v)
    light[v] = 299 * palette[v].r + 587 * palette[v].g + 114 * palette[v].b;
  // Column spans are the same for every row: work them out once.
  std::vector<int> column_start(static_cast<std::size_t>(target_width) + 1);
  for (int tx = 0; tx <= target_width; ++tx)
    column_start[tx] = static_cast<int>(static_cast<long>(tx) * width / target_width);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(target_width) * target_height);
  for (int ty = 0; ty < target_height; ++ty) {
    const int y0 = static_cast<int>(static_cast<long>(ty) * height / target_height);
    const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long>(ty + 1) * height / target_height));
    for (int tx = 0; tx < target_width; ++tx) {
      const int x0 = column_start[tx];
      const int x1 = std::max(x0 + 1, column_start[tx + 1]);
      std::uint8_t best = pixels[static_cast<std::size_t>(y0) * width + x0];
      for (int y = y0; y < y1; ++y) {
        const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * width;
        for (int x = x0; x < x1; ++x)
          if (light[row[x]] > light[best]) best = row[x];
      }
      out[static_cast<std::size_t>(ty) * target_width + tx] = best;
    }
  }
  return out;
}

std::vector<std::uint8_t> ToRgba(std::span<const std::uint8_t> pixels, int width, int repeat_x, int repeat_y,
                                 const std::array<Rgb, 256>& palette) {
  std::vector<std::uint8_t> rgba;
  rgba.reserve(pixels.size() * 4 * repeat_x * repeat_y);
  for (std::size_t row = 0; row + width <= pixels.size(); row += width) {
    const std::size_t line_start = rgba.size();
    for (std::size_t x = row; x < row + width; ++x) {
      const Rgb c = palette[pixels[x]];
      for (int i = 0; i < repeat_x; ++i) rgba.insert(rgba.end(), {c.r, c.g, c.b, 255});
    }
    const std::size_t line_length = rgba.size() - line_start;
    for (int i = 1; i < repeat_y; ++i)
      rgba.insert(rgba.end(), rgba.begin() + static_cast<std::ptrdiff_t>(line_start),
                  rgba.begin() + static_cast<std::ptrdiff_t>(line_start + line_length));
  }
  return rgba;
}

std::array<Rgb, 256> FramePalette(int colours) {
  std::array<Rgb, 256> palette{};
  for (std::size_t v = 0; v < palette.size(); ++v) palette[v] = ShownColour(colours, static_cast<std::uint8_t>(v));
  return palette;
}

ChafaCanvas* NewPictureCanvas(int columns, int rows, const PictureStyle& style) {
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, columns, rows);
  chafa_canvas_config_set_canvas_mode(config, style.canvas_mode);
  chafa_canvas_config_set_pixel_mode(config, style.pixel_mode);
  chafa_canvas_config_set_cell_geometry(config, style.cell_width, style.cell_height);
  chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
  // Braille: the finest grid (2x4 dots a cell) that common fonts draw; a
  // star field is points on black, which one colour a cell serves well, on
  // the terminal's own background. With the dots laid on chafa's cell grid
  // the cheapest symbol search already finds every pattern exactly.
  chafa_canvas_config_set_fg_only_enabled(config, TRUE);
  chafa_canvas_config_set_work_factor(config, 0.0f);
  ChafaSymbolMap* symbols = chafa_symbol_map_new();
  chafa_symbol_map_add_by_tags(symbols,
                               static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BRAILLE | CHAFA_SYMBOL_TAG_SPACE));
  chafa_canvas_config_set_symbol_map(config, symbols);
  chafa_symbol_map_unref(symbols);
  ChafaCanvas* canvas = chafa_canvas_new(config);
  chafa_canvas_config_unref(config);
  return canvas;
}

void DrawFrame(ChafaCanvas* canvas, const PictureStyle& style, std::span<const std::uint8_t> pixels, int width,
               int height, int colours) {
  int columns = 0;
  int rows = 0;
  chafa_canvas_config_get_geometry(chafa_canvas_peek_config(canvas), &columns, &rows);
  // Symbols: one pixel a braille dot, handed to chafa at its own cell
  // resolution so that no dot is blurred away; pixel pictures: at most the
  // pixels the terminal shows, chafa scaling up from there.
  int target_width = columns * kDotColumns;
  int target_height = rows * kDotRows;
  int repeat_x = kChafaCell / kDotColumns;
  int repeat_y = kChafaCell / kDotRows;
  if (style.pixel_mode != CHAFA_PIXEL_MODE_SYMBOLS) {
    target_width = std::min(width, columns * style.cell_width);
    target_height = std::min(height, rows * style.cell_height);
    repeat_x = repeat_y = 1;
  }
  const auto palette = FramePalette(colours);
  const auto rgba = ToRgba(ShrinkKeepingLight(pixels, width, height, target_width, target_height, palette),
                           target_width, repeat_x, repeat_y, palette);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), target_width * repeat_x,
                               target_height * repeat_y, target_width * repeat_x * 4);
}

}  // namespace platform::host
