// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal's own description (terminfo): the control strings the backend
// writes itself, the key codes ncurses gives the terminal's extra keys, and
// the cursor's style, which ncurses does not manage. Valid once ncurses has
// set the terminal up.
#pragma once

#include <string>

namespace emu {

class TerminalControls {
 public:
  // Reads the description of the terminal ncurses has set up.
  void Load();

  // Asks the terminal to mark pasted text (bracketed paste).
  const std::string& PasteOn() const { return paste_on_; }
  // Puts back what the program changed: attributes, the cursor's visibility
  // and style, the keypad's mode, bracketed paste.
  const std::string& ResetModes() const { return reset_modes_; }
  // ResetModes, and leaves the alternate screen, as ncurses would on exit.
  std::string ResetAll() const { return reset_modes_ + leave_screen_; }
  const std::string& PlainAttributes() const { return plain_; }
  // Reverse video, for the status line; empty where the terminal has none.
  const std::string& Reverse() const { return reverse_; }
  // Clears the screen.
  const std::string& Clear() const { return clear_; }
  // Clears from the cursor to the end of its line; empty where the terminal
  // cannot.
  const std::string& ClearToEnd() const { return clear_to_end_; }
  // Shows or hides the cursor.
  const std::string& ShowCursor(bool shown) const { return shown ? cursor_on_ : cursor_off_; }
  // Moves the cursor to a cell, 0-based.
  std::string MoveTo(int row, int column) const;
  // The code ncurses gives the key a capability names; -1 where the
  // terminal describes no such key.
  static int KeyCode(const char* capability);
  // What sets the cursor to a DECSCUSR style, where the terminal has
  // styles; empty when that style is shown already.
  std::string CursorStyle(int style);

 private:
  std::string move_;
  std::string plain_;
  std::string reverse_;
  std::string clear_;
  std::string clear_to_end_;
  std::string cursor_on_;
  std::string cursor_off_;
  std::string reset_modes_;
  std::string leave_screen_;
  std::string paste_on_;
  std::string set_style_;  // Ss: takes the DECSCUSR style number
  int shown_style_ = -1;
};

}  // namespace emu
