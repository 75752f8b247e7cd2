// The terminal backend: the emulated PC in the terminal the program was
// started from. ncurses owns the terminal: it reads the keys through the
// terminal's own description and draws the text screen. Graphics frames are
// drawn by chafa and written straight to the terminal while ncurses believes
// the screen blank, so its screen model never disagrees with what it will
// redraw; leaving the graphics phase makes it repaint in full.
#include "platform/host/terminal/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/host/picture.h"
#include "platform/host/signals.h"
#include "platform/host/terminal/keys.h"
#include "platform/host/terminal/layout.h"
#include "platform/host/terminal/output.h"
#include "platform/host/terminal/picture.h"
#include "platform/host/terminal/terminfo.h"

extern char** environ;

namespace platform::host {

namespace {

using Clock = std::chrono::steady_clock;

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

  bool Start(std::string& error);

  void Present(const ShownScreen& screen, const HostStatus& status) override;
  HostTime Now() const override { return Clock::now(); }
  void WaitInput(InputSink& sink, std::optional<HostTime> until) override;
  bool Watched() const override { return true; }
  void Bell() override {
    if (screen_ != nullptr) beep();
  }
  void Finish(const TextScreen& final_screen) override;

 private:
  enum class Drawn { kNothing, kText, kGraphics };

  void Restore();
  void TryDraw();
  void DrawText();
  void DrawGraphics();
  void ClearForGraphics();
  void FollowResize();

  SCREEN* screen_ = nullptr;
  HostSignals signals_;  // installed first: ncurses then leaves these signals to us
  TerminalControls controls_;
  TerminalKeyCodes key_codes_;
  PasteReader paste_;
  TerminalSize size_;
  std::unique_ptr<TerminalPicture> picture_;
  FrameOutput output_;

  // The latest frame, kept until the terminal can take it.
  bool graphics_ = false;
  TextScreen text_;
  std::vector<std::uint8_t> pixels_;
  int width_ = 0;
  int height_ = 0;
  int colours_ = 0;
  bool dirty_ = false;

  Drawn drawn_ = Drawn::kNothing;
  bool repaint_ = false;
};

bool TerminalBackend::Start(std::string& error) {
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
  key_codes_ = {TerminalControls::KeyCode("kLFT5"), TerminalControls::KeyCode("kRIT5")};
  controls_.Load();
  signals_.SetCrashReset(controls_.ResetAll());
  WriteAll(controls_.PasteOn());
  picture_ = std::make_unique<TerminalPicture>(environ);
  return true;
}

void TerminalBackend::Restore() {
  if (screen_ != nullptr) {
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

void TerminalBackend::Present(const ShownScreen& screen, const HostStatus&) {
  graphics_ = screen.graphics;
  if (graphics_) {
    pixels_.assign(screen.pixels.begin(), screen.pixels.end());
    width_ = screen.width;
    height_ = screen.height;
    colours_ = screen.colours;
  } else {
    text_ = *screen.text;
  }
  dirty_ = true;
  TryDraw();
}

void TerminalBackend::TryDraw() {
  if (!dirty_ || screen_ == nullptr || !output_.Ready()) return;
  dirty_ = false;
  if (graphics_)
    DrawGraphics();
  else
    DrawText();
}

void TerminalBackend::DrawText() {
  if (drawn_ != Drawn::kText || repaint_) clearok(curscr, TRUE);
  drawn_ = Drawn::kText;
  repaint_ = false;
  werase(stdscr);
  const int rows = std::min(LINES, kTextRows);
  const int top = TextWindowTop(text_.CursorRow(), LINES);
  wchar_t line[kTextColumns];
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < kTextColumns; ++x) line[x] = static_cast<wchar_t>(Cp437ToUnicode(text_.At(x + 1, top + y)));
    mvwaddnwstr(stdscr, y, 0, line, std::min(COLS, kTextColumns));
  }
  const int cursor_y = text_.CursorRow() - top;
  const int cursor_x = text_.CursorColumn() - 1;
  const bool cursor_shown = cursor_y >= 0 && cursor_y < rows && cursor_x < COLS;
  if (cursor_shown) wmove(stdscr, cursor_y, cursor_x);
  curs_set(cursor_shown ? 1 : 0);
  output_.Timed([] { wrefresh(stdscr); });
  WriteAll(controls_.CursorStyle(CursorStyle(text_.Shape())));
}

void TerminalBackend::ClearForGraphics() {
  werase(stdscr);
  curs_set(0);
  clearok(curscr, TRUE);
  wrefresh(stdscr);
  drawn_ = Drawn::kGraphics;
  repaint_ = false;
}

void TerminalBackend::DrawGraphics() {
  if (drawn_ != Drawn::kGraphics || repaint_) ClearForGraphics();
  const bool symbols = picture_->Symbols();
  // A pixel picture on the bottom row would scroll the screen.
  const auto rect = FitPicture(COLS, symbols ? LINES : LINES - 1, size_.cell_aspect);
  if (!rect) {
    mvwaddstr(stdscr, 0, 0, TerminalSizeProblem(COLS, LINES, size_.cell_aspect).c_str());
    wrefresh(stdscr);
    return;
  }
  const ShownScreen frame{true, nullptr, width_, height_, colours_, pixels_};
  const std::string picture = picture_->Print(frame, rect->columns, rect->rows, size_.cell_width, size_.cell_height);
  if (picture.empty()) return;
  std::string out;
  out.reserve(picture.size() + static_cast<std::size_t>(rect->rows) * 16);
  if (symbols) {
    const std::string_view lines(picture);
    std::size_t begin = 0;
    for (int row = 0; row < rect->rows && begin <= lines.size(); ++row) {
      std::size_t end = lines.find('\n', begin);
      if (end == std::string_view::npos) end = lines.size();
      out += controls_.MoveTo(rect->top + row, rect->left);
      out += lines.substr(begin, end - begin);
      begin = end + 1;
    }
  } else {
    out += controls_.MoveTo(rect->top, rect->left);
    out += picture;
  }
  out += controls_.PlainAttributes();
  output_.Write(out);
}

void TerminalBackend::FollowResize() {
  size_ = MeasureTerminal();
  if (size_.columns <= 0 || size_.rows <= 0) return;
  resize_term(size_.rows, size_.columns);
  repaint_ = true;
  dirty_ = true;
}

void TerminalBackend::WaitInput(InputSink& sink, std::optional<HostTime> until) {
  for (;;) {
    if (signals_.TakeBreak()) {
      sink.UserBreak();
      return;
    }
    if (signals_.TakeResize()) FollowResize();
    TryDraw();
    if (ReadTerminalKeys(sink, key_codes_, paste_)) return;
    int wait_ms = -1;
    if (until) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*until - Clock::now()).count();
      if (left <= 0) return;
      wait_ms = static_cast<int>(left);
    }
    // A frame held back for a busy terminal goes out once it has room, and
    // no sooner than its pause allows.
    const auto pause = output_.PauseLeft();
    if (dirty_) {
      const auto pause_ms = std::chrono::ceil<std::chrono::milliseconds>(pause).count();
      if (pause_ms > 0 && (wait_ms < 0 || pause_ms < wait_ms)) wait_ms = static_cast<int>(pause_ms);
    }
    pollfd fds[3] = {{STDIN_FILENO, POLLIN, 0}, {signals_.WakeFd(), POLLIN, 0}, {STDOUT_FILENO, POLLOUT, 0}};
    const bool wait_for_output = dirty_ && pause <= Clock::duration::zero();
    if (poll(fds, wait_for_output ? 3 : 2, wait_ms) < 0 && errno != EINTR) return;
    signals_.DrainWakes();
    // The terminal has gone: nothing more will be typed.
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) signals_.HangUp();
  }
}

void TerminalBackend::Finish(const TextScreen& final_screen) {
  Restore();
  PrintFinalScreen(final_screen);
}

}  // namespace

std::unique_ptr<Backend> MakeTerminalBackend(const Options&, std::string& error) {
  auto backend = std::make_unique<TerminalBackend>();
  if (!backend->Start(error)) return nullptr;
  return backend;
}

}  // namespace platform::host
