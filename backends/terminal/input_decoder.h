// SPDX-License-Identifier: GPL-3.0-or-later
// What the terminal sends, decoded into keys, pastes and breaks: the escape
// sequences it begins with ESC, the emulator prefix, and bracketed pastes.
// It sees characters and keys already read, with the time each came, so it
// knows nothing of ncurses.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "backends/terminal/keys.h"
#include "emulator/backend.h"

namespace emu {

// What one call delivered to the sink.
enum class Decoded { kNothing, kInput, kBreak };

class TerminalInputDecoder {
 public:
  // A paste whose end marker never comes ends after this long without
  // input, or once it holds this much text.
  static constexpr std::chrono::milliseconds kPasteQuiet{500};
  static constexpr std::size_t kMaxPasteBytes = 64 * 1024;

  // warn takes the line told when a paste is cut short.
  explicit TerminalInputDecoder(std::function<void(std::string_view)> warn);

  // A character read. Ctrl+\ is a user break whatever came before it, in a
  // paste too: what was pasted so far is dropped with the run.
  Decoded Character(char32_t ch, HostTime now, InputSink& sink);
  // A key that ncurses recognised from the terminal's description.
  Decoded Key(const TerminalKey& key, HostTime now, InputSink& sink);
  // Nothing more has come for now: an ESC alone is the Esc key, a sequence
  // cut off is dropped, and a paste quiet for kPasteQuiet is typed as it is.
  Decoded Idle(HostTime now, InputSink& sink);
  // When Idle must next be called if nothing comes: while a paste waits
  // for its end marker.
  std::optional<HostTime> Deadline() const;

 private:
  enum class State { kText, kEscape, kSs3, kCsi, kString, kPaste };

  Decoded Deliver(const TerminalKey& key, InputSink& sink);
  // A character outside any sequence or paste.
  Decoded Text(char32_t ch, InputSink& sink);
  // A character typed as a key: after the emulator prefix, or as itself.
  Decoded Typed(char32_t ch, InputSink& sink);
  Decoded AfterEscape(char32_t ch, InputSink& sink);
  Decoded InSequence(char32_t ch);
  // In a string the terminal sends (ESC _ to ESC \\): its answer to a
  // question, never a key.
  Decoded InString(char32_t ch);
  Decoded Pasted(char32_t ch, InputSink& sink);
  // Types the paste read so far, having told that its end never came.
  Decoded CutPaste(InputSink& sink);

  std::function<void(std::string_view)> warn_;
  State state_ = State::kText;
  bool prefix_typed_ = false;  // the next key is the emulator's
  std::u32string sequence_;    // after ESC [, up to the final byte
  std::string paste_;          // UTF-8, up to the end marker
  HostTime last_input_{};
};

}  // namespace emu
