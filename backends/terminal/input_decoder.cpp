// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/terminal/input_decoder.h"

#include <algorithm>
#include <utility>

#include "platform/cp437.h"

namespace emu {

namespace {

constexpr char32_t kEscape = 27;
constexpr char32_t kBreakCharacter = 28;  // Ctrl+\ as raw input gives it
constexpr std::string_view kPasteEnd = "\033[201~";
// A control sequence longer than this is no key and is dropped unread.
constexpr std::size_t kMaxSequence = 32;
// An answer the terminal sends as a string is at most this long: past it,
// what follows is read as keys.
constexpr std::size_t kMaxString = 256;

Decoded Both(Decoded a, Decoded b) { return std::max(a, b); }

// A control sequence runs to its final byte, 0x40 to 0x7E.
bool FinalByte(char32_t ch) { return ch >= 0x40 && ch <= 0x7E; }

}  // namespace

TerminalInputDecoder::TerminalInputDecoder(std::function<void(std::string_view)> warn) : warn_(std::move(warn)) {}

Decoded TerminalInputDecoder::Character(char32_t ch, HostTime now, InputSink& sink) {
  last_input_ = now;
  if (ch == kBreakCharacter) {
    state_ = State::kText;
    prefix_typed_ = false;
    paste_.clear();
    sink.UserBreak();
    return Decoded::kBreak;
  }
  switch (state_) {
    case State::kText: return Text(ch, sink);
    case State::kEscape: return AfterEscape(ch, sink);
    case State::kSs3: state_ = State::kText; return Decoded::kNothing;  // ESC O and one more: an unknown key
    case State::kCsi: return InSequence(ch);
    case State::kString: return InString(ch);
    case State::kPaste: return Pasted(ch, sink);
  }
  return Decoded::kNothing;
}

Decoded TerminalInputDecoder::Key(const TerminalKey& key, HostTime now, InputSink& sink) {
  last_input_ = now;
  Decoded escape = Decoded::kNothing;
  switch (state_) {
    case State::kPaste: return Decoded::kNothing;  // text ncurses took for a key: none of it can be typed
    case State::kSs3: state_ = State::kText; return Decoded::kNothing;
    case State::kEscape: escape = Typed(kEscape, sink); break;
    case State::kCsi:
    case State::kString:
    case State::kText: break;
  }
  state_ = State::kText;
  if (prefix_typed_) {
    prefix_typed_ = false;  // no emulator key is a function key
    return escape;
  }
  return Both(escape, Deliver(key, sink));
}

Decoded TerminalInputDecoder::Idle(HostTime now, InputSink& sink) {
  switch (state_) {
    case State::kText: return Decoded::kNothing;
    case State::kEscape: state_ = State::kText; return Typed(kEscape, sink);
    case State::kSs3:
    case State::kCsi:
    case State::kString: state_ = State::kText; return Decoded::kNothing;
    case State::kPaste: return now - last_input_ >= kPasteQuiet ? CutPaste(sink) : Decoded::kNothing;
  }
  return Decoded::kNothing;
}

std::optional<HostTime> TerminalInputDecoder::Deadline() const {
  if (state_ != State::kPaste) return std::nullopt;
  return last_input_ + kPasteQuiet;
}

Decoded TerminalInputDecoder::Deliver(const TerminalKey& key, InputSink& sink) {
  switch (key.kind) {
    case TerminalKey::Kind::kNone: return Decoded::kNothing;
    case TerminalKey::Kind::kKey: sink.Key(key.key); return Decoded::kInput;
    case TerminalKey::Kind::kCommand: sink.Command(key.command); return Decoded::kInput;
    case TerminalKey::Kind::kBreak: sink.UserBreak(); return Decoded::kBreak;
  }
  return Decoded::kNothing;
}

Decoded TerminalInputDecoder::Text(char32_t ch, InputSink& sink) {
  if (ch == kEscape) {
    state_ = State::kEscape;
    return Decoded::kNothing;
  }
  return Typed(ch, sink);
}

Decoded TerminalInputDecoder::Typed(char32_t ch, InputSink& sink) {
  if (prefix_typed_) {
    prefix_typed_ = false;
    return Deliver(AfterEmulatorPrefix(ch), sink);
  }
  if (ch == kEmulatorPrefix) {
    prefix_typed_ = true;
    return Decoded::kNothing;
  }
  return Deliver(TranslateTerminalCharacter(ch), sink);
}

Decoded TerminalInputDecoder::AfterEscape(char32_t ch, InputSink& sink) {
  if (ch == 'O' || ch == '[' || ch == '_') {
    state_ = ch == 'O' ? State::kSs3 : ch == '[' ? State::kCsi : State::kString;
    sequence_.clear();
    return Decoded::kNothing;
  }
  // ESC before anything else is the Esc key, and what follows is read anew.
  state_ = State::kText;
  const Decoded escape = Typed(kEscape, sink);
  return Both(escape, Text(ch, sink));
}

Decoded TerminalInputDecoder::InSequence(char32_t ch) {
  sequence_ += ch;
  const bool ended = FinalByte(ch);
  if (!ended && sequence_.size() < kMaxSequence) return Decoded::kNothing;
  // Any other sequence is a key the terminal does not describe: dropped
  // rather than typed as ESC and text.
  state_ = ended && sequence_ == U"200~" ? State::kPaste : State::kText;
  paste_.clear();
  return Decoded::kNothing;
}

Decoded TerminalInputDecoder::InString(char32_t ch) {
  const bool ended = ch == '\\' && !sequence_.empty() && sequence_.back() == kEscape;
  sequence_ += ch;
  if (ended || sequence_.size() >= kMaxString) state_ = State::kText;
  return Decoded::kNothing;
}

Decoded TerminalInputDecoder::Pasted(char32_t ch, InputSink& sink) {
  platform::AppendUtf8(paste_, ch);
  if (paste_.ends_with(kPasteEnd)) {
    paste_.resize(paste_.size() - kPasteEnd.size());
    state_ = State::kText;
    sink.Paste(paste_);
    paste_.clear();
    return Decoded::kInput;
  }
  return paste_.size() >= kMaxPasteBytes ? CutPaste(sink) : Decoded::kNothing;
}

Decoded TerminalInputDecoder::CutPaste(InputSink& sink) {
  state_ = State::kText;
  warn_("a paste without its end marker was cut after " + std::to_string(paste_.size()) + " bytes");
  const std::string text = std::exchange(paste_, {});
  if (text.empty()) return Decoded::kNothing;
  sink.Paste(text);
  return Decoded::kInput;
}

}  // namespace emu
