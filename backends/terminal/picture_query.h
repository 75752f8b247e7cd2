// SPDX-License-Identifier: GPL-3.0-or-later
// Asking the terminal which pictures it shows, rather than guessing from
// the environment: the kitty graphics protocol's query, which a terminal
// that lacks the protocol ignores, then the primary device attributes
// (DA1), which every terminal answers, after the query's own answer, and
// which name sixel graphics as attribute 4.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "emulator/command_line/options.h"

namespace emu {

// What the terminal said: read from the bytes it sent, which may hold keys
// typed meanwhile around the answers.
struct PictureReplies {
  bool answered = false;  // the device attributes came, and every answer before them
  bool sixel = false;
  bool kitty = false;
  std::string typed;  // the bytes that answered nothing, in order
  // The pictures the answers choose; kAuto when the terminal did not answer.
  TerminalPictures Kind() const;
};

PictureReplies ReadPictureReplies(std::string_view bytes);

// The questions, the kitty query first when it is asked.
std::string PictureQueries(bool ask_kitty);

// Whether the kitty query may be written to a terminal of type term, in a
// multiplexer (tmux, screen) or not: multiplexers pass it to no terminal and
// take it for a window title, and the Linux console would print it.
bool MayAskKitty(const char* term, bool in_multiplexer);

// Writes the questions to the terminal on out and reads its answers on in,
// for at most wait; in must not echo.
PictureReplies AskTerminalPictures(int in, int out, bool ask_kitty, std::chrono::milliseconds wait);

}  // namespace emu
