// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/terminal/terminfo.h"

#include <curses.h>

#include <cstdlib>
#include <cstring>

namespace emu {

namespace {

// A terminfo string, or empty where the terminal has none.
std::string Capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

}  // namespace

void TerminalControls::Load() {
  move_ = Capability("cup");
  plain_ = Capability("sgr0");
  reverse_ = Capability("rev");
  clear_ = Capability("clear");
  clear_to_end_ = Capability("el");
  cursor_on_ = Capability("cnorm");
  cursor_off_ = Capability("civis");
  reset_modes_ = plain_ + cursor_on_;
  leave_screen_ = Capability("rmcup");
  set_style_ = Capability("Ss");
  const char* term = std::getenv("TERM");
  // Without Ss, DECSCUSR itself: terminals that lack it ignore it, except
  // the Linux console, which would print part of it.
  const bool linux_console = term != nullptr && std::strncmp(term, "linux", 5) == 0;
  if (set_style_.empty() && !linux_console) set_style_ = "\033[%p1%d q";
  std::string reset_style = Capability("Se");
  if (reset_style.empty() && !linux_console) reset_style = "\033[0 q";
  // Bracketed paste likewise: BE and BD where the description has them.
  paste_on_ = Capability("BE");
  std::string paste_off = Capability("BD");
  if (paste_on_.empty() && !linux_console) {
    paste_on_ = "\033[?2004h";
    paste_off = "\033[?2004l";
  }
  reset_modes_ += reset_style + Capability("rmkx") + paste_off;
}

std::string TerminalControls::MoveTo(int row, int column) const { return tiparm(move_.c_str(), row, column); }

int TerminalControls::KeyCode(const char* capability) {
  const std::string sequence = Capability(capability);
  if (sequence.empty()) return -1;
  const int code = key_defined(sequence.c_str());
  return code > 0 ? code : -1;
}

std::string TerminalControls::CursorStyle(int style) {
  if (style == shown_style_ || set_style_.empty()) return {};
  shown_style_ = style;
  return tiparm(set_style_.c_str(), style);
}

}  // namespace emu
