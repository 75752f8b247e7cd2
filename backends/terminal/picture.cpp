// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/terminal/picture.h"

#include <chafa.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "backends/terminal/shrink.h"

namespace emu {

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

struct CanvasUnref {
  void operator()(ChafaCanvas* canvas) const { chafa_canvas_unref(canvas); }
};
using Canvas = std::unique_ptr<ChafaCanvas, CanvasUnref>;

// The frame a picture was last printed from, to tell which of its pieces
// changed.
struct LastFrame {
  std::vector<std::uint8_t> pixels;
  int width = 0;
  int height = 0;
  int colours = 0;
};

// A cell as chafa draws it: its character and its colours, in the canvas's
// own terms.
struct CellLook {
  gunichar symbol = ' ';
  gint foreground = -1;
  gint background = -1;
};

// chafa picks a cell's character and colour from the cell's own pixels
// alone (only the colour it leaves a blank in, which shows nowhere, follows
// the cells before it), and a star field has few kinds of cell: those kept
// are forgotten past this many.
constexpr std::size_t kMostLooks = 1 << 16;

// What chafa writes a picture with, for each kind of picture.
constexpr ChafaTermSeq kSixelSequences[] = {CHAFA_TERM_SEQ_BEGIN_SIXELS, CHAFA_TERM_SEQ_END_SIXELS};
constexpr ChafaTermSeq kKittySequences[] = {CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1,
                                            CHAFA_TERM_SEQ_END_KITTY_IMAGE, CHAFA_TERM_SEQ_BEGIN_KITTY_IMAGE_CHUNK,
                                            CHAFA_TERM_SEQ_END_KITTY_IMAGE_CHUNK};

// A terminal the environment does not make known as showing a kind of
// picture gets chafa's own sequences for it, and no others, so that its
// colours stay as the environment has them.
template <std::size_t N>
void AddSequences(ChafaTermInfo* info, const ChafaTermSeq (&sequences)[N]) {
  ChafaTermInfo* fallback = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
  for (const ChafaTermSeq sequence : sequences)
    if (!chafa_term_info_have_seq(info, sequence) && chafa_term_info_have_seq(fallback, sequence))
      chafa_term_info_set_seq(info, sequence, chafa_term_info_get_seq(fallback, sequence), nullptr);
  chafa_term_info_unref(fallback);
}

}  // namespace

struct TerminalPicture::Chafa {
  ChafaTermInfo* term_info = nullptr;
  ChafaCanvasMode canvas_mode = CHAFA_CANVAS_MODE_TRUECOLOR;
  ChafaPixelMode pixel_mode = CHAFA_PIXEL_MODE_SYMBOLS;
  std::string black;
  // Characters: a canvas a piece, so that chafa prints only the pieces
  // that changed; pixels: one canvas.
  std::vector<Canvas> canvases;
  int columns = 0;
  int rows = 0;
  int cell_width = 0;
  int cell_height = 0;
  LastFrame last;
  std::array<platform::Rgb, 256> palette{};
  std::vector<std::uint8_t> dots;    // characters: the last frame shrunk, a pixel a dot
  std::vector<std::uint8_t> shrunk;  // pixels: the frame shrunk
  std::vector<std::uint8_t> piece;
  std::vector<std::uint8_t> rgba;
  std::vector<PicturePiece> printed;
  LightShrinker shrinker;
  // Characters: what chafa made of each cell's dots, by the dots' colour
  // numbers, and the one-cell canvas it makes a cell new to it on.
  std::unordered_map<std::uint64_t, CellLook> looks;
  Canvas cell_canvas;

  ~Chafa() {
    canvases.clear();
    if (term_info != nullptr) chafa_term_info_unref(term_info);
  }
  bool MakeCanvases(int new_columns, int new_rows, int new_cell_width, int new_cell_height);
  Canvas NewCanvas(int canvas_columns, int canvas_rows) const;
  // The frame's pixels in these source rows and columns are those of the
  // last frame.
  bool SamePixels(const platform::ShownScreen& frame, SourceRows rows_covered, SourceRows columns_covered) const;
  // What chafa makes of cell `cell` of a piece of dots piece_width wide.
  const CellLook& Look(int cell, int piece_width);
  void PrintRows(const platform::ShownScreen& frame);
  void PrintPixels(const platform::ShownScreen& frame);
  // Prints the picture canvas holds into text.
  void PrintCanvas(ChafaCanvas* canvas, std::string& text) const;
};

bool TerminalPicture::Chafa::MakeCanvases(int new_columns, int new_rows, int new_cell_width, int new_cell_height) {
  if (!canvases.empty() && columns == new_columns && rows == new_rows && cell_width == new_cell_width &&
      cell_height == new_cell_height)
    return true;
  canvases.clear();
  printed.clear();
  last = {};
  looks.clear();
  cell_canvas.reset();
  columns = new_columns;
  rows = new_rows;
  cell_width = new_cell_width;
  cell_height = new_cell_height;
  if (pixel_mode != CHAFA_PIXEL_MODE_SYMBOLS) {
    canvases.push_back(NewCanvas(columns, rows));
    printed.emplace_back();
  } else {
    for (int row = 0; row < rows; ++row)
      for (int column = 0; column < columns; column += kPieceColumns) {
        canvases.push_back(NewCanvas(std::min(kPieceColumns, columns - column), 1));
        printed.push_back({row, column, {}});
      }
    cell_canvas = NewCanvas(1, 1);
  }
  if (std::ranges::any_of(canvases, [](const Canvas& canvas) { return canvas == nullptr; }) ||
      (pixel_mode == CHAFA_PIXEL_MODE_SYMBOLS && cell_canvas == nullptr)) {
    canvases.clear();
    printed.clear();
    return false;
  }
  if (pixel_mode == CHAFA_PIXEL_MODE_SYMBOLS) {
    // chafa prints only blanks of a canvas it has never drawn: each piece is
    // drawn once, black, before its cells are set one by one.
    rgba.assign(static_cast<std::size_t>(kPieceColumns) * kChafaCell * kChafaCell * 4, 0);
    for (std::size_t i = 0; i < canvases.size(); ++i) {
      const int width = std::min(kPieceColumns, columns - printed[i].column) * kChafaCell;
      chafa_canvas_draw_all_pixels(canvases[i].get(), CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), width, kChafaCell,
                                   width * 4);
    }
  }
  return true;
}

Canvas TerminalPicture::Chafa::NewCanvas(int canvas_columns, int canvas_rows) const {
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, canvas_columns, canvas_rows);
  chafa_canvas_config_set_canvas_mode(config, canvas_mode);
  chafa_canvas_config_set_pixel_mode(config, pixel_mode);
  chafa_canvas_config_set_cell_geometry(config, cell_width, cell_height);
  chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
  // Braille: the finest grid (2x4 dots a cell) that common fonts draw; a
  // star field is points on black, which one colour a cell serves well, on
  // the terminal's own background. With the dots laid on chafa's cell grid
  // the cheapest symbol search already finds every pattern exactly, and
  // each cell is worked out from its own pixels alone.
  chafa_canvas_config_set_fg_only_enabled(config, TRUE);
  chafa_canvas_config_set_work_factor(config, 0.0f);
  ChafaSymbolMap* symbols = chafa_symbol_map_new();
  chafa_symbol_map_add_by_tags(symbols,
                               static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BRAILLE | CHAFA_SYMBOL_TAG_SPACE));
  chafa_canvas_config_set_symbol_map(config, symbols);
  chafa_symbol_map_unref(symbols);
  Canvas canvas(chafa_canvas_new(config));
  chafa_canvas_config_unref(config);
  return canvas;
}

void TerminalPicture::Chafa::PrintCanvas(ChafaCanvas* canvas, std::string& text) const {
  GString* out = chafa_canvas_print(canvas, term_info);
  text.append(out->str, out->len);
  g_string_free(out, TRUE);
}

bool TerminalPicture::Chafa::SamePixels(const platform::ShownScreen& frame, SourceRows rows_covered,
                                        SourceRows columns_covered) const {
  const auto length = static_cast<std::size_t>(columns_covered.last - columns_covered.first);
  for (int y = rows_covered.first; y < rows_covered.last; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * frame.width + columns_covered.first;
    if (std::memcmp(frame.pixels.data() + at, last.pixels.data() + at, length) != 0) return false;
  }
  return true;
}

const CellLook& TerminalPicture::Chafa::Look(int cell, int piece_width) {
  std::array<std::uint8_t, kDotColumns * kDotRows> cell_dots{};
  std::uint64_t key = 0;
  for (int y = 0; y < kDotRows; ++y)
    for (int x = 0; x < kDotColumns; ++x) {
      const std::uint8_t dot = piece[static_cast<std::size_t>(y) * piece_width + cell * kDotColumns + x];
      cell_dots[static_cast<std::size_t>(y * kDotColumns + x)] = dot;
      key = key << 8 | dot;
    }
  if (const auto found = looks.find(key); found != looks.end()) return found->second;
  if (looks.size() >= kMostLooks) looks.clear();
  constexpr int kRepeatX = kChafaCell / kDotColumns;
  constexpr int kRepeatY = kChafaCell / kDotRows;
  ToRgba(cell_dots, kDotColumns, kRepeatX, kRepeatY, palette, rgba);
  ChafaCanvas* canvas = cell_canvas.get();
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), kChafaCell, kChafaCell,
                               kChafaCell * 4);
  CellLook look;
  look.symbol = chafa_canvas_get_char_at(canvas, 0, 0);
  chafa_canvas_get_raw_colors_at(canvas, 0, 0, &look.foreground, &look.background);
  return looks.emplace(key, look).first->second;
}

void TerminalPicture::Chafa::PrintRows(const platform::ShownScreen& frame) {
  // One pixel a braille dot, handed to chafa at its own cell resolution so
  // that no dot is blurred away.
  const int target_width = columns * kDotColumns;
  const int target_height = rows * kDotRows;
  const bool same_frame = last.width == frame.width && last.height == frame.height && last.colours == frame.colours &&
                          last.pixels.size() == frame.pixels.size();
  if (!same_frame) {
    palette = FramePalette(frame.colours);
    dots.assign(static_cast<std::size_t>(target_width) * target_height, 0);
    looks.clear();
  }
  shrinker.Set(frame.width, frame.height, target_width, target_height, palette);
  const SourceRows all_columns{0, frame.width};
  const int pieces = (columns + kPieceColumns - 1) / kPieceColumns;
  for (int row = 0; row < rows; ++row) {
    const SourceRows rows_covered{RowsCovered(row * kDotRows, frame.height, target_height).first,
                                  RowsCovered(row * kDotRows + kDotRows - 1, frame.height, target_height).last};
    if (same_frame && SamePixels(frame, rows_covered, all_columns)) continue;
    for (int p = 0; p < pieces; ++p) {
      const int cells = std::min(kPieceColumns, columns - p * kPieceColumns);
      const int piece_width = cells * kDotColumns;
      const int dot_column = p * kPieceColumns * kDotColumns;
      // Most of the picture stays from frame to frame, even in rows where
      // stars move.
      if (same_frame && SamePixels(frame, rows_covered, shrinker.Columns(dot_column, piece_width))) continue;
      piece.resize(static_cast<std::size_t>(piece_width) * kDotRows);
      shrinker.Shrink(frame.pixels, row * kDotRows, kDotRows, dot_column, piece_width, piece);
      // Stars move by less than a dot in most frames: a piece whose dots
      // stay needs no new characters.
      bool same = same_frame;
      for (int y = 0; y < kDotRows; ++y) {
        const auto from = piece.begin() + static_cast<std::ptrdiff_t>(y) * piece_width;
        const auto kept = dots.begin() + static_cast<std::ptrdiff_t>(row * kDotRows + y) * target_width + dot_column;
        same = same && std::equal(from, from + piece_width, kept);
        std::copy(from, from + piece_width, kept);
      }
      if (same) continue;
      // chafa takes about a microsecond a cell: a cell it has made before
      // takes the character and colours it was given then, and chafa only
      // prints them.
      const std::size_t at = static_cast<std::size_t>(row) * pieces + p;
      ChafaCanvas* canvas = canvases[at].get();
      gint foreground = -1;
      for (int cell = 0; cell < cells; ++cell) {
        const CellLook& look = Look(cell, piece_width);
        // A blank without colours shows in the colour set before it; given
        // that colour, it keeps chafa from setting it again for the next.
        const bool bare = look.foreground == -1 && look.background == -1;
        if (!bare) foreground = look.foreground;
        chafa_canvas_set_char_at(canvas, cell, 0, bare ? ' ' : look.symbol);
        chafa_canvas_set_raw_colors_at(canvas, cell, 0, foreground, look.background);
      }
      // braille sets only the dots' colour, one a cell serving a star field
      // best: the piece begins on the monitor's black.
      std::string& text = printed[at].text;
      text = black;
      PrintCanvas(canvas, text);
    }
  }
  last.pixels.assign(frame.pixels.begin(), frame.pixels.end());
  last.width = frame.width;
  last.height = frame.height;
  last.colours = frame.colours;
}

void TerminalPicture::Chafa::PrintPixels(const platform::ShownScreen& frame) {
  // At most the pixels the terminal shows, chafa scaling up from there.
  const int target_width = std::min(frame.width, columns * cell_width);
  const int target_height = std::min(frame.height, rows * cell_height);
  palette = FramePalette(frame.colours);
  shrunk.resize(static_cast<std::size_t>(target_width) * target_height);
  ShrinkRowsKeepingLight(frame.pixels, frame.width, frame.height, target_width, target_height, palette, 0, shrunk);
  ToRgba(shrunk, target_width, 1, 1, palette, rgba);
  chafa_canvas_draw_all_pixels(canvases.front().get(), CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), target_width,
                               target_height, target_width * 4);
  std::string& picture = printed.front().text;
  picture.clear();
  PrintCanvas(canvases.front().get(), picture);
  if (pixel_mode == CHAFA_PIXEL_MODE_SIXELS) {
    // chafa asks for a transparent background (P2 = 1), through which a
    // light terminal shows; P2 = 0 paints the picture's area first.
    constexpr std::string_view kTransparent = "\033P0;1;";
    if (picture.starts_with(kTransparent)) picture[4] = '0';
  }
}

std::optional<std::string_view> ContinuingPiece(std::string_view text, std::string_view black) {
  // Pieces set no attribute but the two colours, the black first: a control
  // sequence right after it sets the colour of the first cell.
  if (black.empty() || !text.starts_with(black)) return std::nullopt;
  text.remove_prefix(black.size());
  if (!text.starts_with("\033[")) return std::nullopt;
  return text;
}

TerminalPicture::TerminalPicture(char** environment, TerminalPictures kind) : chafa_(std::make_unique<Chafa>()) {
  // A frame is a few thousand cells: more threads cost more than they save.
  chafa_set_n_threads(1);
  ChafaTermInfo* info = chafa_term_db_detect(chafa_term_db_get_default(), environment);
  chafa_->term_info = info;
  if (kind == TerminalPictures::kAuto) {
    if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1))
      kind = TerminalPictures::kKitty;
    else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS))
      kind = TerminalPictures::kSixel;
  }
  switch (kind) {
    case TerminalPictures::kKitty:
      chafa_->pixel_mode = CHAFA_PIXEL_MODE_KITTY;
      AddSequences(info, kKittySequences);
      break;
    case TerminalPictures::kSixel:
      chafa_->pixel_mode = CHAFA_PIXEL_MODE_SIXELS;
      AddSequences(info, kSixelSequences);
      break;
    case TerminalPictures::kAuto:
    case TerminalPictures::kBraille: chafa_->pixel_mode = CHAFA_PIXEL_MODE_SYMBOLS; break;
  }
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

const std::vector<PicturePiece>& TerminalPicture::Print(const platform::ShownScreen& frame, int columns, int rows,
                                                        int cell_width, int cell_height) {
  if (!chafa_->MakeCanvases(columns, rows, cell_width, cell_height)) return chafa_->printed;
  if (chafa_->pixel_mode == CHAFA_PIXEL_MODE_SYMBOLS)
    chafa_->PrintRows(frame);
  else
    chafa_->PrintPixels(frame);
  return chafa_->printed;
}

}  // namespace emu
