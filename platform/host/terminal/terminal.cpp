// The terminal backend: the emulated PC in the terminal the program was
// started from. ncurses owns the terminal: it reads the keys through the
// terminal's own description and draws the text screen. Graphics frames are
// drawn by chafa and written straight to the terminal while ncurses believes
// the screen blank, so its screen model never disagrees with what it will
// redraw; leaving the graphics phase makes it repaint in full.
#include "platform/host/terminal/terminal.h"

#include <chafa.h>
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/host/picture.h"
#include "platform/host/terminal/keys.h"
#include "platform/host/terminal/layout.h"
#include "platform/host/terminal/picture.h"

extern char** environ;

namespace platform::host {

namespace {

using Clock = std::chrono::steady_clock;

// Shared with the signal handlers, so plain and async-signal-safe.
volatile std::sig_atomic_t g_break_signal = 0;
volatile std::sig_atomic_t g_resized = 0;
int g_wake_pipe[2] = {-1, -1};
char g_reset[512];  // puts the terminal back as it was: modes, cursor, screen
std::size_t g_reset_length = 0;
termios g_saved_termios{};

void Wake() {
  const int saved_errno = errno;
  const char byte = 0;
  [[maybe_unused]] const ssize_t n = write(g_wake_pipe[1], &byte, 1);
  errno = saved_errno;
}

void OnBreakSignal(int) {
  g_break_signal = 1;
  Wake();
}

void OnResize(int) {
  g_resized = 1;
  Wake();
}

void OnCrash(int signal_number) {
  [[maybe_unused]] const ssize_t n = write(STDOUT_FILENO, g_reset, g_reset_length);
  tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_termios);
  raise(signal_number);  // SA_RESETHAND: the default action now ends the process
}

constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE};
constexpr int kHandledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGSEGV, SIGABRT, SIGBUS, SIGFPE};
constexpr std::size_t kHandledCount = sizeof kHandledSignals / sizeof kHandledSignals[0];

// A terminfo string, or empty where the terminal has none.
std::string Capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

bool WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd out{STDOUT_FILENO, POLLOUT, 0};
        poll(&out, 1, -1);
        continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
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
  void Finish(const TextScreen& final_screen) override;

 private:
  enum class Drawn { kNothing, kText, kGraphics };

  void InstallSignals();
  void RestoreSignals();
  void PrepareCursorStyles();
  void PreparePictures();
  void Restore();

  void TryDraw();
  void DrawText();
  void DrawGraphics();
  void ClearForGraphics();
  bool MakeCanvas(const CellRect& rect);
  void SetCursorStyle(int style);
  void FollowResize();
  // Writes a frame, timing how long the terminal kept us waiting.
  void Send(std::string_view bytes);

  // Delivers the keys ncurses has; true when any arrived.
  bool ReadKeys(InputSink& sink);
  // After an ESC: true when it began a key sequence the terminal does not
  // describe, which is then read and dropped rather than typed as ESC.
  bool DropUnknownSequence();

  SCREEN* screen_ = nullptr;
  struct sigaction previous_[kHandledCount] = {};
  bool signals_installed_ = false;
  TerminalKeyCodes key_codes_;
  TerminalSize size_;

  std::string set_style_;  // Ss: takes the DECSCUSR style number
  std::string reset_style_;
  int shown_style_ = -1;

  ChafaTermInfo* term_info_ = nullptr;
  PictureStyle style_;
  ChafaCanvas* canvas_ = nullptr;
  CellRect canvas_rect_;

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
  Clock::time_point write_done_{};
  Clock::duration write_took_{};
};

bool TerminalBackend::Start(std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "standard input and output are not a terminal";
    return false;
  }
  size_ = MeasureTerminal();
  error = TerminalSizeProblem(size_.columns, size_.rows, size_.cell_aspect);
  if (!error.empty()) return false;
  if (tcgetattr(STDIN_FILENO, &g_saved_termios) != 0 || pipe2(g_wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = std::string("cannot set up the terminal: ") + std::strerror(errno);
    return false;
  }
  UseUtf8Characters();
  // Our handlers go in first: ncurses then leaves these signals to us.
  InstallSignals();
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
  for (auto [name, code] : {std::pair{"kLFT5", &key_codes_.ctrl_left}, std::pair{"kRIT5", &key_codes_.ctrl_right}}) {
    const std::string sequence = Capability(name);
    if (!sequence.empty() && key_defined(sequence.c_str()) > 0) *code = key_defined(sequence.c_str());
  }
  PrepareCursorStyles();
  const std::string reset =
      Capability("sgr0") + Capability("cnorm") + reset_style_ + Capability("rmkx") + Capability("rmcup");
  g_reset_length = std::min(reset.size(), sizeof g_reset);
  std::memcpy(g_reset, reset.data(), g_reset_length);
  PreparePictures();
  return true;
}

void TerminalBackend::InstallSignals() {
  for (std::size_t i = 0; i < kHandledCount; ++i) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    const int signal_number = kHandledSignals[i];
    bool crash = false;
    for (const int s : kCrashSignals) crash = crash || s == signal_number;
    if (crash) {
      action.sa_handler = OnCrash;
      action.sa_flags = SA_RESETHAND | SA_NODEFER;
    } else {
      action.sa_handler = signal_number == SIGWINCH ? OnResize : OnBreakSignal;
    }
    sigaction(signal_number, &action, &previous_[i]);
  }
  signals_installed_ = true;
}

void TerminalBackend::RestoreSignals() {
  if (!signals_installed_) return;
  for (std::size_t i = 0; i < kHandledCount; ++i) sigaction(kHandledSignals[i], &previous_[i], nullptr);
  signals_installed_ = false;
}

void TerminalBackend::PrepareCursorStyles() {
  set_style_ = Capability("Ss");
  reset_style_ = Capability("Se");
  const char* term = std::getenv("TERM");
  // Without Ss, DECSCUSR itself: terminals that lack it ignore it, except
  // the Linux console, which would print part of it.
  const bool linux_console = term != nullptr && std::strncmp(term, "linux", 5) == 0;
  if (set_style_.empty() && !linux_console) set_style_ = "\033[%p1%d q";
  if (reset_style_.empty() && !linux_console) reset_style_ = "\033[0 q";
}

void TerminalBackend::PreparePictures() {
  // A frame is a few thousand cells: more threads cost more than they save.
  chafa_set_n_threads(1);
  style_.cell_width = size_.cell_width;
  style_.cell_height = size_.cell_height;
  term_info_ = chafa_term_db_detect(chafa_term_db_get_default(), environ);
  if (chafa_term_info_have_seq(term_info_, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1))
    style_.pixel_mode = CHAFA_PIXEL_MODE_KITTY;
  else if (chafa_term_info_have_seq(term_info_, CHAFA_TERM_SEQ_BEGIN_SIXELS))
    style_.pixel_mode = CHAFA_PIXEL_MODE_SIXELS;
  const char* colorterm = std::getenv("COLORTERM");
  const bool direct =
      colorterm != nullptr && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0);
  if (direct || chafa_term_info_have_seq(term_info_, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT))
    style_.canvas_mode = CHAFA_CANVAS_MODE_TRUECOLOR;
  else if (chafa_term_info_have_seq(term_info_, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256))
    style_.canvas_mode = CHAFA_CANVAS_MODE_INDEXED_256;
  else if (chafa_term_info_have_seq(term_info_, CHAFA_TERM_SEQ_SET_COLOR_FGBG_16))
    style_.canvas_mode = CHAFA_CANVAS_MODE_INDEXED_16;
  else
    style_.canvas_mode = CHAFA_CANVAS_MODE_FGBG;
}

void TerminalBackend::Restore() {
  if (screen_ != nullptr) {
    // endwin leaves the alternate screen and restores the modes it set; the
    // rest is ours (the cursor's style) or repeated for a terminal that
    // lacks some of it.
    curs_set(1);
    endwin();
    WriteAll(Capability("sgr0") + Capability("cnorm") + reset_style_ + Capability("rmkx"));
    delscreen(screen_);
    screen_ = nullptr;
    tcsetattr(STDIN_FILENO, TCSADRAIN, &g_saved_termios);
  }
  RestoreSignals();
  if (canvas_ != nullptr) chafa_canvas_unref(canvas_);
  canvas_ = nullptr;
  if (term_info_ != nullptr) chafa_term_info_unref(term_info_);
  term_info_ = nullptr;
  for (int& fd : g_wake_pipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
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

// A frame goes out only when the terminal has taken the last one: the
// output must have room, and the terminal must have had as long again as
// writing the last frame kept us waiting. Frames that arrive in between replace the
// one waiting, so a slow terminal shows fewer frames, never late ones.
void TerminalBackend::TryDraw() {
  if (!dirty_ || screen_ == nullptr) return;
  if (Clock::now() - write_done_ < write_took_) return;
  pollfd out{STDOUT_FILENO, POLLOUT, 0};
  if (poll(&out, 1, 0) != 1 || (out.revents & POLLOUT) == 0) return;
  dirty_ = false;
  if (graphics_)
    DrawGraphics();
  else
    DrawText();
}

void TerminalBackend::Send(std::string_view bytes) {
  const auto start = Clock::now();
  WriteAll(bytes);
  write_done_ = Clock::now();
  write_took_ = write_done_ - start;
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
  const auto start = Clock::now();
  wrefresh(stdscr);
  write_done_ = Clock::now();
  write_took_ = write_done_ - start;
  SetCursorStyle(CursorStyle(text_.Shape()));
}

void TerminalBackend::SetCursorStyle(int style) {
  if (style == shown_style_ || set_style_.empty()) return;
  shown_style_ = style;
  WriteAll(tiparm(set_style_.c_str(), style));
}

void TerminalBackend::ClearForGraphics() {
  werase(stdscr);
  curs_set(0);
  clearok(curscr, TRUE);
  wrefresh(stdscr);
  drawn_ = Drawn::kGraphics;
  repaint_ = false;
}

bool TerminalBackend::MakeCanvas(const CellRect& rect) {
  if (canvas_ != nullptr && canvas_rect_ == rect) return true;
  if (canvas_ != nullptr) chafa_canvas_unref(canvas_);
  canvas_ = NewPictureCanvas(rect.columns, rect.rows, style_);
  canvas_rect_ = rect;
  return canvas_ != nullptr;
}

void TerminalBackend::DrawGraphics() {
  if (drawn_ != Drawn::kGraphics || repaint_) ClearForGraphics();
  const bool symbols = style_.pixel_mode == CHAFA_PIXEL_MODE_SYMBOLS;
  // A pixel picture on the bottom row would scroll the screen.
  const auto rect = FitPicture(COLS, symbols ? LINES : LINES - 1, size_.cell_aspect);
  if (!rect) {
    mvwaddstr(stdscr, 0, 0, TerminalSizeProblem(COLS, LINES, size_.cell_aspect).c_str());
    wrefresh(stdscr);
    return;
  }
  if (!MakeCanvas(*rect)) return;
  DrawFrame(canvas_, style_, pixels_, width_, height_, colours_);
  GString* printed = chafa_canvas_print(canvas_, term_info_);
  const std::string_view picture(printed->str, printed->len);
  const std::string move = Capability("cup");
  std::string out;
  out.reserve(picture.size() + static_cast<std::size_t>(rect->rows) * 16);
  if (symbols) {
    std::size_t begin = 0;
    for (int row = 0; row < rect->rows && begin <= picture.size(); ++row) {
      std::size_t end = picture.find('\n', begin);
      if (end == std::string_view::npos) end = picture.size();
      out += tiparm(move.c_str(), rect->top + row, rect->left);
      out += picture.substr(begin, end - begin);
      begin = end + 1;
    }
  } else {
    out += tiparm(move.c_str(), rect->top, rect->left);
    out += picture;
  }
  out += Capability("sgr0");
  g_string_free(printed, TRUE);
  Send(out);
}

void TerminalBackend::FollowResize() {
  g_resized = 0;
  size_ = MeasureTerminal();
  if (size_.columns <= 0 || size_.rows <= 0) return;
  resize_term(size_.rows, size_.columns);
  style_.cell_width = size_.cell_width;
  style_.cell_height = size_.cell_height;
  if (canvas_ != nullptr) chafa_canvas_unref(canvas_);
  canvas_ = nullptr;
  repaint_ = true;
  dirty_ = true;
}

void TerminalBackend::WaitInput(InputSink& sink, std::optional<HostTime> until) {
  for (;;) {
    if (g_break_signal) {
      g_break_signal = 0;
      sink.UserBreak();
      return;
    }
    if (g_resized) FollowResize();
    TryDraw();
    if (ReadKeys(sink)) return;
    int wait_ms = -1;
    if (until) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*until - Clock::now()).count();
      if (left <= 0) return;
      wait_ms = static_cast<int>(left);
    }
    // A frame held back for a busy terminal goes out once it has room, and
    // no sooner than TryDraw's pause allows.
    if (dirty_) {
      const auto pause = std::chrono::ceil<std::chrono::milliseconds>(write_took_ - (Clock::now() - write_done_));
      if (pause.count() > 0 && (wait_ms < 0 || pause.count() < wait_ms)) wait_ms = static_cast<int>(pause.count());
    }
    pollfd fds[3] = {{STDIN_FILENO, POLLIN, 0}, {g_wake_pipe[0], POLLIN, 0}, {STDOUT_FILENO, POLLOUT, 0}};
    const bool wait_for_output = dirty_ && Clock::now() - write_done_ >= write_took_;
    if (poll(fds, wait_for_output ? 3 : 2, wait_ms) < 0 && errno != EINTR) return;
    char drain[64];
    while (read(g_wake_pipe[0], drain, sizeof drain) > 0) {
    }
    // The terminal has gone: nothing more will be typed.
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) g_break_signal = 1;
  }
}

bool TerminalBackend::ReadKeys(InputSink& sink) {
  bool any = false;
  for (;;) {
    wint_t value = 0;
    const int kind = wget_wch(stdscr, &value);
    if (kind == ERR) return any;
    if (kind == KEY_CODE_YES && value == KEY_RESIZE) continue;
    if (kind == OK && value == 27 && DropUnknownSequence()) continue;
    const TerminalKey key = TranslateTerminalKey(kind == KEY_CODE_YES, static_cast<std::uint32_t>(value), key_codes_);
    switch (key.kind) {
      case TerminalKey::Kind::kNone: continue;
      case TerminalKey::Kind::kChar: sink.Key(key.code); break;
      case TerminalKey::Kind::kExtended: sink.ExtendedKey(key.code); break;
      case TerminalKey::Kind::kBreak: sink.UserBreak(); return true;
    }
    any = true;
  }
}

bool TerminalBackend::DropUnknownSequence() {
  wint_t next = 0;
  const int kind = wget_wch(stdscr, &next);
  if (kind == ERR) return false;
  if (kind == KEY_CODE_YES) {
    ungetch(static_cast<int>(next));
    return false;
  }
  if (next == 'O') {
    wget_wch(stdscr, &next);
    return true;
  }
  if (next != '[') {
    unget_wch(static_cast<wchar_t>(next));
    return false;
  }
  // A control sequence runs to its final byte, 0x40 to 0x7E.
  for (int i = 0; i < 32 && wget_wch(stdscr, &next) == OK; ++i)
    if (next >= 0x40 && next <= 0x7E) break;
  return true;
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
