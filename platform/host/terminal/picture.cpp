#include "platform/host/terminal/picture.h"

#include <chafa.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/host/terminal/shrink.h"

namespace platform::host {

namespace {

// Braille dots in a cell, and chafa's own resolution of a cell.
constexpr int kDotColumns = 2;
constexpr int kDotRows = 4;
constexpr int kChafaCell = 8;

const char* Lookup(char** environment, const char* name) {
  const std::size_t length = std::strlen(name);
  for (char** entry = environment; entry != nullptr && *entry != nullptr; ++entry)
    if (std::strncmp(*entry, name, length) == 0 && (*entry)[length] == '=') return *entry + length + 1;
  return nullptr;
}

// chafa's rows of characters, each made to stand alone: it begins on the
// background given (braille sets only the dots' colour, one a cell serving
// a star field best) and in the colour the rows before it left set, so that
// a row may be written without them.
std::string RowsStandingAlone(std::string_view printed, const std::string& background) {
  std::string rows = background;
  std::string colour;  // the last SGR sequence so far
  for (std::size_t at = 0; at < printed.size();) {
    const char c = printed[at];
    if (c == '\033' && at + 1 < printed.size() && printed[at + 1] == '[') {
      std::size_t end = at + 2;
      while (end < printed.size() && !(printed[end] >= 0x40 && printed[end] <= 0x7E)) ++end;
      const std::string_view sequence = printed.substr(at, end + 1 - at);
      if (end < printed.size() && printed[end] == 'm') colour = sequence;
      rows += sequence;
      at = end + 1;
      continue;
    }
    rows += c;
    if (c == '\n') rows += background + colour;
    ++at;
  }
  return rows;
}

}  // namespace

struct TerminalPicture::Chafa {
  ChafaTermInfo* term_info = nullptr;
  ChafaCanvasMode canvas_mode = CHAFA_CANVAS_MODE_TRUECOLOR;
  ChafaPixelMode pixel_mode = CHAFA_PIXEL_MODE_SYMBOLS;
  ChafaCanvas* canvas = nullptr;
  std::string black;
  int columns = 0;
  int rows = 0;
  int cell_width = 0;
  int cell_height = 0;

  ~Chafa() {
    if (canvas != nullptr) chafa_canvas_unref(canvas);
    if (term_info != nullptr) chafa_term_info_unref(term_info);
  }
  bool MakeCanvas(int new_columns, int new_rows, int new_cell_width, int new_cell_height);
  void Draw(const ShownScreen& frame) const;
};

bool TerminalPicture::Chafa::MakeCanvas(int new_columns, int new_rows, int new_cell_width, int new_cell_height) {
  if (canvas != nullptr && columns == new_columns && rows == new_rows && cell_width == new_cell_width &&
      cell_height == new_cell_height)
    return true;
  if (canvas != nullptr) chafa_canvas_unref(canvas);
  columns = new_columns;
  rows = new_rows;
  cell_width = new_cell_width;
  cell_height = new_cell_height;
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, columns, rows);
  chafa_canvas_config_set_canvas_mode(config, canvas_mode);
  chafa_canvas_config_set_pixel_mode(config, pixel_mode);
  chafa_canvas_config_set_cell_geometry(config, cell_width, cell_height);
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
  canvas = chafa_canvas_new(config);
  chafa_canvas_config_unref(config);
  return canvas != nullptr;
}

void TerminalPicture::Chafa::Draw(const ShownScreen& frame) const {
  // Symbols: one pixel a braille dot, handed to chafa at its own cell
  // resolution so that no dot is blurred away; pixel pictures: at most the
  // pixels the terminal shows, chafa scaling up from there.
  int target_width = columns * kDotColumns;
  int target_height = rows * kDotRows;
  int repeat_x = kChafaCell / kDotColumns;
  int repeat_y = kChafaCell / kDotRows;
  if (pixel_mode != CHAFA_PIXEL_MODE_SYMBOLS) {
    target_width = std::min(frame.width, columns * cell_width);
    target_height = std::min(frame.height, rows * cell_height);
    repeat_x = repeat_y = 1;
  }
  const auto palette = FramePalette(frame.colours);
  const auto rgba =
      ToRgba(ShrinkKeepingLight(frame.pixels, frame.width, frame.height, target_width, target_height, palette),
             target_width, repeat_x, repeat_y, palette);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), target_width * repeat_x,
                               target_height * repeat_y, target_width * repeat_x * 4);
}

TerminalPicture::TerminalPicture(char** environment) : chafa_(std::make_unique<Chafa>()) {
  // A frame is a few thousand cells: more threads cost more than they save.
  chafa_set_n_threads(1);
  ChafaTermInfo* info = chafa_term_db_detect(chafa_term_db_get_default(), environment);
  chafa_->term_info = info;
  if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1))
    chafa_->pixel_mode = CHAFA_PIXEL_MODE_KITTY;
  else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS))
    chafa_->pixel_mode = CHAFA_PIXEL_MODE_SIXELS;
  const char* colorterm = Lookup(environment, "COLORTERM");
  const bool direct =
      colorterm != nullptr && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0);
  if (direct || chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT))
    chafa_->canvas_mode = CHAFA_CANVAS_MODE_TRUECOLOR;
  else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256))
    chafa_->canvas_mode = CHAFA_CANVAS_MODE_INDEXED_256;
  else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_SET_COLOR_FGBG_16))
    chafa_->canvas_mode = CHAFA_CANVAS_MODE_INDEXED_16;
  else
    chafa_->canvas_mode = CHAFA_CANVAS_MODE_FGBG;
  // Pen 16 is the 256-colour cube's black; pen 0 may be a theme's dark grey.
  char black[CHAFA_TERM_SEQ_LENGTH_MAX + 1] = {};
  switch (chafa_->canvas_mode) {
    case CHAFA_CANVAS_MODE_TRUECOLOR: *chafa_term_info_emit_set_color_bg_direct(info, black, 0, 0, 0) = '\0'; break;
    case CHAFA_CANVAS_MODE_INDEXED_256: *chafa_term_info_emit_set_color_bg_256(info, black, 16) = '\0'; break;
    case CHAFA_CANVAS_MODE_INDEXED_16: *chafa_term_info_emit_set_color_bg_16(info, black, 0) = '\0'; break;
    default: break;
  }
  chafa_->black = black;
}

TerminalPicture::~TerminalPicture() = default;

bool TerminalPicture::Symbols() const { return chafa_->pixel_mode == CHAFA_PIXEL_MODE_SYMBOLS; }

const std::string& TerminalPicture::BlackBackground() const { return chafa_->black; }

std::string TerminalPicture::Print(const ShownScreen& frame, int columns, int rows, int cell_width, int cell_height) {
  if (!chafa_->MakeCanvas(columns, rows, cell_width, cell_height)) return {};
  chafa_->Draw(frame);
  GString* printed = chafa_canvas_print(chafa_->canvas, chafa_->term_info);
  std::string picture(printed->str, printed->len);
  g_string_free(printed, TRUE);
  if (chafa_->pixel_mode == CHAFA_PIXEL_MODE_SIXELS) {
    // chafa asks for a transparent background (P2 = 1), through which a
    // light terminal shows; P2 = 0 paints the picture's area first.
    constexpr std::string_view kTransparent = "\033P0;1;";
    if (picture.starts_with(kTransparent)) picture[4] = '0';
  } else if (chafa_->pixel_mode == CHAFA_PIXEL_MODE_SYMBOLS) {
    picture = RowsStandingAlone(picture, chafa_->black);
  }
  return picture;
}

}  // namespace platform::host
