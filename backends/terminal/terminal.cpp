// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal backend: the emulated PC in the terminal the program was
// started from. ncurses owns the terminal: it reads the keys through the
// terminal's own description and draws the text screen. Graphics frames are
// drawn by chafa and written straight to the terminal while ncurses believes
// the screen blank, so its screen model never disagrees with what it will
// redraw; leaving the graphics phase makes it repaint in full.
#include "backends/terminal/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "backends/terminal/curses_keys.h"
#include "backends/terminal/held_errors.h"
#include "backends/terminal/input_decoder.h"
#include "backends/terminal/keys.h"
#include "backends/terminal/layout.h"
#include "backends/terminal/output.h"
#include "backends/terminal/picture.h"
#include "backends/terminal/picture_query.h"
#include "backends/terminal/status_line.h"
#include "backends/terminal/terminfo.h"
#include "emulator/final_screen.h"
#include "emulator/message.h"
#include "emulator/signals.h"
#include "emulator/wrapped_text.h"
#include "platform/cp437.h"

extern char** environ;

namespace emu {

namespace {

using Clock = std::chrono::steady_clock;

// A terminal answers its questions at once; one that does not know them
// says nothing, and is not waited for past a moment.
constexpr std::chrono::milliseconds kPictureQueryWait{200};

// The whole milliseconds to wait for a moment, none once it has passed.
int MillisecondsUntil(HostTime moment) {
  return static_cast<int>(
      std::max<std::int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(moment - Clock::now()).count()));
}

struct TerminalSize {
  int columns = 0;
  int rows = 0;
  double cell_aspect = 2.0;  // height over width, when the terminal does not tell
  int cell_width = 10;       // pixels, for sixel and kitty pictures
  int cell_height = 20;
};

TerminalSize MeasureTerminal() {
  TerminalSize size;
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return size;
  size.columns = ws.ws_col;
  size.rows = ws.ws_row;
  if (ws.ws_col > 0 && ws.ws_row > 0 && ws.ws_xpixel >= ws.ws_col && ws.ws_ypixel >= ws.ws_row) {
    size.cell_width = ws.ws_xpixel / ws.ws_col;
    size.cell_height = ws.ws_ypixel / ws.ws_row;
    size.cell_aspect = static_cast<double>(size.cell_height) / size.cell_width;
  }
  return size;
}

// A message as the status line tells it: the line is the program's own.
std::string_view WithoutPrefix(std::string_view line) {
  if (line.starts_with(kMessagePrefix)) line.remove_prefix(std::string_view(kMessagePrefix).size());
  return line;
}

// CP437 glyphs need Unicode output; a terminal that shows chafa's pictures
// takes UTF-8 whatever the locale says.
void UseUtf8Characters() {
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

class TerminalBackend final : public Backend {
 public:
  TerminalBackend() = default;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;
  ~TerminalBackend() override { Restore(); }

  bool Start(TerminalPictures pictures, std::string& error);

  void Present(const platform::ShownScreen& screen, const HostStatus& status) override;
  HostTime Now() const override { return Clock::now(); }
  void WaitInput(InputSink& sink, std::optional<HostTime> until) override;
  bool Watched() const override { return true; }
  void Bell() override {
    if (screen_ != nullptr) output_.Send("\a");
  }
  void Finish(const platform::TextScreen& final_screen, const HostStatus& status) override;

 private:
  enum class Drawn { kNothing, kText, kGraphics, kSizeProblem };

  // What the terminal says it shows, asked; kAuto when it does not say.
  TerminalPictures AskPictures();
  void Restore();
  void Draw();
  // Each writes the frame, or what it changes, at the end of out.
  void Frame(std::string& out);
  void TextFrame(std::string& out);
  void TextCursor(std::string& out);
  void GraphicsFrame(std::string& out);
  void SizeProblemFrame(std::string& out);
  // The status line: its text wrapped into the bottom rows, over the
  // program's screen only where the terminal has no rows to spare below it,
  // a whole row over text and the cells of its words over a picture. Rows
  // it leaves are cleared before the frame, which draws there anew; it is
  // drawn after the frame, again on any row the frame wrote.
  void PlaceStatus();
  void ClearLeftStatus(std::string& out);
  void DrawStatus(std::string& out);
  // The frame writes over rows: a status line there must be drawn again.
  void FrameWrote(int first_row, int rows);
  // Some of these rows were cleared since the frame before.
  bool RowsCleared(int first_row, int rows) const;
  // Clears the screen, to background, when what is drawn changes kind or
  // the screen must be drawn anew; true when it did.
  bool Begin(std::string& out, Drawn drawn, const std::string& background = {});
  void FollowResize();

  SCREEN* screen_ = nullptr;
  HostSignals signals_;  // installed first: ncurses then leaves these signals to us
  TerminalControls controls_;
  TerminalKeyCodes key_codes_;
  TerminalInputDecoder decoder_{WriteMessage};
  TerminalSize size_;
  std::unique_ptr<TerminalPicture> picture_;
  TtyWriter writer_;
  FrameOutput output_{writer_};
  HeldErrors errors_;

  // The latest frame, kept until the terminal can take it.
  bool graphics_ = false;
  platform::TextScreen text_;
  std::vector<std::uint8_t> pixels_;
  int width_ = 0;
  int height_ = 0;
  int colours_ = 0;

  Drawn drawn_ = Drawn::kNothing;
  bool repaint_ = false;
  std::vector<std::string> shown_rows_;  // the text rows or picture pieces the terminal has been sent
  std::string line_;                     // a text row being made

  StatusLine status_line_;
  std::string status_text_;                 // what the status line says in the frame drawn last
  std::vector<std::string> status_wanted_;  // by terminal row: the status line's part there
  std::vector<std::string> status_shown_;   // by terminal row: what the terminal shows of it
  std::vector<bool> rows_cleared_;          // by terminal row: cleared of a status line
};

bool TerminalBackend::Start(TerminalPictures pictures, std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "standard input and output are not a terminal";
    return false;
  }
  size_ = MeasureTerminal();
  error = TerminalSizeProblem(size_.columns, size_.rows, size_.cell_aspect);
  if (!error.empty()) return false;
  UseUtf8Characters();
  if (!signals_.SaveTerminalModes()) {
    error = std::string("cannot set up the terminal: ") + std::strerror(errno);
    return false;
  }
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    const char* term = std::getenv("TERM");
    error = std::string("the terminal type '") + (term ? term : "") + "' is unknown";
    Restore();
    return false;
  }
  set_escdelay(25);
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  wtimeout(stdscr, 0);
  // ncurses reads the keys and sets the terminal up; the screen is drawn
  // here, past it. Refreshed once, stdscr stays untouched, so that reading a
  // key never makes ncurses draw over it.
  wrefresh(stdscr);
  key_codes_ = {TerminalControls::KeyCode("kLFT5"), TerminalControls::KeyCode("kRIT5")};
  controls_.Load();
  // A crash may cut a frame short: CAN ends the control sequence it was in.
  signals_.SetCrashReset("\x18" + controls_.ResetAll());
  WriteAll(controls_.PasteOn());
  if (pictures == TerminalPictures::kAuto) pictures = AskPictures();
  picture_ = std::make_unique<TerminalPicture>(environ, pictures);
  status_shown_.assign(static_cast<std::size_t>(size_.rows), {});
  errors_.Hold();
  signals_.SetCrashErrorFd(errors_.ErrorFd());
  signals_.SetCrashHeldErrors(errors_.KeptFd(), errors_.Fd());
  return true;
}

TerminalPictures TerminalBackend::AskPictures() {
  // ncurses has the terminal quiet (no echo, no line editing) and has read
  // nothing yet: the answers come on standard input ahead of any key.
  const bool in_multiplexer = std::getenv("TMUX") != nullptr || std::getenv("STY") != nullptr;
  const PictureReplies replies = AskTerminalPictures(
      STDIN_FILENO, STDOUT_FILENO, MayAskKitty(std::getenv("TERM"), in_multiplexer), kPictureQueryWait);
  // Keys typed before or during the question are read as if it had not
  // been asked; ungetch gives back the last first.
  for (auto byte = replies.typed.rbegin(); byte != replies.typed.rend(); ++byte)
    ungetch(static_cast<unsigned char>(*byte));
  return replies.Kind();
}

void TerminalBackend::Restore() {
  if (screen_ != nullptr) {
    if (output_.Abandon()) WriteAll("\x18");
    // endwin leaves the alternate screen and restores the modes it set; the
    // rest is ours (the cursor's style) or repeated for a terminal that
    // lacks some of it.
    curs_set(1);
    endwin();
    WriteAll(controls_.ResetModes());
    delscreen(screen_);
    screen_ = nullptr;
    signals_.RestoreTerminalModes();
    signals_.SetCrashReset({});
  }
  picture_.reset();
}

void TerminalBackend::Present(const platform::ShownScreen& screen, const HostStatus& status) {
  status_line_.Update(status, Clock::now());
  graphics_ = screen.graphics;
  if (graphics_) {
    pixels_.assign(screen.pixels.begin(), screen.pixels.end());
    width_ = screen.width;
    height_ = screen.height;
    colours_ = screen.colours;
  } else {
    text_ = *screen.text;
  }
  output_.FrameWaiting();
  Draw();
}

void TerminalBackend::Draw() {
  if (screen_ != nullptr) output_.Flush([this](std::string& out) { Frame(out); });
}

void TerminalBackend::Frame(std::string& out) {
  PlaceStatus();
  ClearLeftStatus(out);
  if (size_.columns < platform::kTextColumns)
    SizeProblemFrame(out);
  else if (graphics_)
    GraphicsFrame(out);
  else
    TextFrame(out);
  DrawStatus(out);
  if (drawn_ == Drawn::kText) TextCursor(out);
  rows_cleared_.assign(rows_cleared_.size(), false);
}

void TerminalBackend::PlaceStatus() {
  status_text_ = status_line_.Text(Clock::now());
  const auto rows = static_cast<std::size_t>(size_.rows);
  status_wanted_.assign(rows, {});
  rows_cleared_.resize(rows, false);
  std::vector<std::string> lines = WrappedLines(status_text_, size_.columns);
  // News is brief: it may cover the whole screen for the few seconds it
  // shows. The last lines hold the latest.
  if (lines.size() > rows) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(rows));
  const std::size_t top = rows - std::min(rows, lines.size());
  for (std::size_t i = 0; top + i < rows; ++i) status_wanted_[top + i] = std::move(lines[i]);
}

void TerminalBackend::ClearLeftStatus(std::string& out) {
  for (std::size_t row = 0; row < status_shown_.size() && row < status_wanted_.size(); ++row) {
    std::string& shown = status_shown_[row];
    if (shown.empty() || shown == status_wanted_[row]) continue;
    if (controls_.ClearToEnd().empty()) {
      repaint_ = true;  // nothing clears a row but a whole new screen
      return;
    }
    // In the margins of a picture the terminal shows the monitor's black.
    out += controls_.PlainAttributes();
    if (drawn_ == Drawn::kGraphics) out += picture_->BlackBackground();
    out += controls_.MoveTo(static_cast<int>(row), 0);
    out += controls_.ClearToEnd();
    out += controls_.PlainAttributes();
    shown.clear();
    rows_cleared_[row] = true;
  }
}

void TerminalBackend::DrawStatus(std::string& out) {
  status_shown_.resize(status_wanted_.size());
  for (std::size_t row = 0; row < status_wanted_.size(); ++row) {
    const std::string& wanted = status_wanted_[row];
    std::string& shown = status_shown_[row];
    if (wanted.empty() || wanted == shown) continue;
    out += controls_.MoveTo(static_cast<int>(row), 0);
    out += controls_.PlainAttributes();
    out += controls_.Reverse();
    out += wanted;
    out += controls_.PlainAttributes();
    // Over text, the rest of the row would read on from the line; a picture
    // shows whole beside it.
    if (drawn_ != Drawn::kGraphics) out += controls_.ClearToEnd();
    shown = wanted;
  }
}

void TerminalBackend::FrameWrote(int first_row, int rows) {
  for (int row = std::max(0, first_row); row < first_row + rows && row < static_cast<int>(status_shown_.size()); ++row)
    status_shown_[static_cast<std::size_t>(row)].clear();
}

bool TerminalBackend::RowsCleared(int first_row, int rows) const {
  for (int row = std::max(0, first_row); row < first_row + rows && row < static_cast<int>(rows_cleared_.size()); ++row)
    if (rows_cleared_[static_cast<std::size_t>(row)]) return true;
  return false;
}

bool TerminalBackend::Begin(std::string& out, Drawn drawn, const std::string& background) {
  if (drawn == drawn_ && !repaint_) return false;
  drawn_ = drawn;
  repaint_ = false;
  shown_rows_.clear();
  // A terminal that clears in the background colour (most do) shows the
  // margins around a picture black too.
  out += controls_.PlainAttributes();
  out += background;
  out += controls_.Clear();
  out += controls_.PlainAttributes();
  out += controls_.ShowCursor(false);
  status_shown_.assign(static_cast<std::size_t>(size_.rows), {});
  return true;
}

void TerminalBackend::TextFrame(std::string& out) {
  Begin(out, Drawn::kText);
  const int rows = std::min(size_.rows, platform::kTextRows);
  const int top = TextWindowTop(text_.CursorRow(), size_.rows);
  shown_rows_.resize(static_cast<std::size_t>(rows));
  // Only the rows that changed since the last frame the terminal took.
  for (int y = 0; y < rows; ++y) {
    int length = platform::kTextColumns;
    while (length > 0 && platform::Cp437ToUnicode(text_.At(length, top + y)) == U' ') --length;
    // Blanks at the end are cleared rather than written, as the terminal
    // would show a line typed there.
    if (controls_.ClearToEnd().empty()) length = platform::kTextColumns;
    line_.clear();
    for (int x = 1; x <= length; ++x) platform::AppendUtf8(line_, platform::Cp437ToUnicode(text_.At(x, top + y)));
    std::string& shown = shown_rows_[static_cast<std::size_t>(y)];
    if (RowsCleared(y, 1)) shown.clear();
    if (line_ == shown) continue;
    out += controls_.MoveTo(y, 0);
    out += line_;
    out += controls_.ClearToEnd();
    FrameWrote(y, 1);
    shown = line_;
  }
}

void TerminalBackend::TextCursor(std::string& out) {
  const int rows = std::min(size_.rows, platform::kTextRows);
  const int top = TextWindowTop(text_.CursorRow(), size_.rows);
  const int cursor_y = text_.CursorRow() - top;
  const bool cursor_shown = cursor_y >= 0 && cursor_y < rows;
  if (cursor_shown) out += controls_.MoveTo(cursor_y, text_.CursorColumn() - 1);
  out += controls_.ShowCursor(cursor_shown);
  out += controls_.CursorStyle(CursorStyle(text_.Shape()));
}

void TerminalBackend::SizeProblemFrame(std::string& out) {
  if (drawn_ == Drawn::kSizeProblem && RowsCleared(0, size_.rows)) repaint_ = true;
  if (!Begin(out, Drawn::kSizeProblem)) return;  // shown already
  // Each line centred, the lines together in the middle; the words are our
  // own, in ASCII, a byte a cell.
  const std::vector<std::string> lines = WrappedLines(SizeNeeded(size_.cell_aspect), size_.columns);
  const int shown = std::min(static_cast<int>(lines.size()), size_.rows);
  const int top = (size_.rows - shown) / 2;
  for (int i = 0; i < shown; ++i) {
    const std::string& line = lines[static_cast<std::size_t>(i)];
    out += controls_.MoveTo(top + i, std::max(0, (size_.columns - static_cast<int>(line.size())) / 2));
    out += line;
  }
}

void TerminalBackend::GraphicsFrame(std::string& out) {
  const bool symbols = picture_->Symbols();
  // A pixel picture on the bottom row would scroll the screen.
  const auto rect = FitPicture(size_.columns, symbols ? size_.rows : size_.rows - 1, size_.cell_aspect);
  if (!rect) {
    SizeProblemFrame(out);
    return;
  }
  Begin(out, Drawn::kGraphics, picture_->BlackBackground());
  const platform::ShownScreen frame{true, nullptr, width_, height_, colours_, pixels_};
  const auto& picture = picture_->Print(frame, rect->columns, rect->rows, size_.cell_width, size_.cell_height);
  if (picture.empty()) return;
  // Only the pieces that changed since the last frame the terminal took,
  // each from plain attributes: blanks at its start take the colour set
  // before it, which must not depend on the pieces written before. A piece
  // that follows the one just written needs no move, and no plain
  // attributes either when it sets its colour first.
  shown_rows_.resize(picture.size());
  int cursor_row = -1;
  int cursor_column = -1;
  for (std::size_t i = 0; i < picture.size(); ++i) {
    const PicturePiece& piece = picture[i];
    std::string& shown = shown_rows_[i];
    // Characters fill a row a piece; pixels, the whole picture.
    const int piece_rows = symbols ? 1 : rect->rows;
    if (RowsCleared(rect->top + piece.row, piece_rows)) shown.clear();
    if (piece.text == shown) continue;
    FrameWrote(rect->top + piece.row, piece_rows);
    const bool follows = piece.row == cursor_row && piece.column == cursor_column;
    const auto continuing = follows ? ContinuingPiece(piece.text, picture_->BlackBackground()) : std::nullopt;
    if (continuing) {
      out += *continuing;
    } else {
      if (!follows) out += controls_.MoveTo(rect->top + piece.row, rect->left + piece.column);
      out += controls_.PlainAttributes();
      out += piece.text;
    }
    cursor_row = piece.row;
    cursor_column = piece.column + std::min(TerminalPicture::kPieceColumns, rect->columns - piece.column);
    shown = piece.text;
  }
  out += controls_.PlainAttributes();
}

void TerminalBackend::FollowResize() {
  size_ = MeasureTerminal();
  status_shown_.assign(static_cast<std::size_t>(size_.rows), {});
  rows_cleared_.assign(static_cast<std::size_t>(size_.rows), false);
  repaint_ = true;
  output_.FrameWaiting();
}

void TerminalBackend::WaitInput(InputSink& sink, std::optional<HostTime> until) {
  for (;;) {
    if (signals_.TakeBreak()) {
      sink.UserBreak();
      return;
    }
    if (signals_.TakeResize()) FollowResize();
    errors_.Drain([this](std::string_view line) { status_line_.Tell(WithoutPrefix(line), Clock::now()); });
    // The status line changes as news comes and grows old.
    if (status_line_.Text(Clock::now()) != status_text_) output_.FrameWaiting();
    Draw();
    if (ReadTerminalKeys(sink, key_codes_, decoder_)) return;
    int wait_ms = -1;
    if (until) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*until - Clock::now()).count();
      if (left <= 0) return;
      wait_ms = static_cast<int>(left);
    }
    // An unfinished paste is looked at again once it has been quiet long
    // enough to be cut.
    for (const auto deadline : {decoder_.Deadline(), status_line_.NextChange(Clock::now())}) {
      if (!deadline) continue;
      const int left = MillisecondsUntil(*deadline);
      wait_ms = wait_ms < 0 ? left : std::min(wait_ms, left);
    }
    // The rest of a frame goes out as the terminal makes room; a frame
    // waiting for a terminal whose queue the system counts looks again soon.
    const bool behind = output_.Behind();
    if (!behind && output_.IsFrameWaiting() && (wait_ms < 0 || wait_ms > 10)) wait_ms = 10;
    pollfd fds[4] = {{STDIN_FILENO, POLLIN, 0},
                     {signals_.WakeFd(), POLLIN, 0},
                     {errors_.Fd(), POLLIN, 0},
                     {writer_.Fd(), POLLOUT, 0}};
    if (poll(fds, behind ? 4 : 3, wait_ms) < 0 && errno != EINTR) return;
    signals_.DrainWakes();
    // The terminal has gone: nothing more will be typed.
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) signals_.HangUp();
  }
}

void TerminalBackend::Finish(const platform::TextScreen& final_screen, const HostStatus&) {
  Restore();
  PrintFinalScreen(final_screen);
  // What was said while the program ran follows its final screen.
  signals_.SetCrashHeldErrors(-1, -1);
  errors_.Release();
  signals_.SetCrashErrorFd(errors_.ErrorFd());
}

}  // namespace

std::unique_ptr<Backend> MakeTerminalBackend(const Options& options, std::string& error) {
  auto backend = std::make_unique<TerminalBackend>();
  if (!backend->Start(options.terminal_pictures, error)) return nullptr;
  return backend;
}

}  // namespace emu
