// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary terminal input through the key decoder: characters (0xFC and
// two bytes for one beyond Latin-1), function keys (0xFD and a byte), the
// input running dry (0xFF), time passing (0xFE and a byte, in 10 ms),
// and paste markers (0xFB start, 0xFA end). Checks that every Ctrl+\ is a
// break and nothing else is, that what each call says it delivered is what
// the sink got, that a paste is never longer than the limit nor holds a
// Ctrl+\, that a cut paste is told with its size, and that a paste never
// outlives its quiet time.
#include <cstdint>
#include <string>
#include <string_view>

#include "backends/terminal/input_decoder.h"
#include "fuzz/fuzz_host.h"

namespace {

using emu::Decoded;
using emu::TerminalInputDecoder;

class CountingSink final : public emu::InputSink {
 public:
  std::size_t delivered = 0;  // keys, pastes and commands
  std::size_t breaks = 0;
  std::size_t keys = 0;
  std::string told;  // the size the last line told of a cut paste, until the paste comes

  void Key(platform::BiosKey) override {
    ++delivered;
    ++keys;
  }
  void UserBreak() override { ++breaks; }
  void Paste(std::string_view utf8) override {
    ++delivered;
    if (utf8.size() >= TerminalInputDecoder::kMaxPasteBytes + 4) fuzz::Fail("a paste over the limit");
    if (utf8.find('\x1C') != std::string_view::npos) fuzz::Fail("a Ctrl+\\ was pasted instead of breaking");
    if (!told.empty() && told != std::to_string(utf8.size())) fuzz::Fail("a cut paste told another size");
    told.clear();
  }
  void Command(emu::HostCommand) override { ++delivered; }
  void GoToFrame(long long) override { fuzz::Fail("the decoder asked for a frame"); }
  void PresentAgain() override { fuzz::Fail("the decoder asked for the screen again"); }
};

void CheckOutcome(Decoded decoded, std::size_t delivered_before, std::size_t breaks_before, const CountingSink& sink) {
  const std::size_t delivered = sink.delivered - delivered_before;
  const std::size_t breaks = sink.breaks - breaks_before;
  const Decoded expected = breaks > 0 ? Decoded::kBreak : delivered > 0 ? Decoded::kInput : Decoded::kNothing;
  if (decoded != expected) fuzz::Fail("a call told other than what it delivered");
  if (breaks > 1) fuzz::Fail("one call broke twice");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CountingSink sink;
  TerminalInputDecoder decoder([&sink](std::string_view line) {
    constexpr std::string_view kCut = "a paste without its end marker was cut after ";
    if (!line.starts_with(kCut) || !line.ends_with(" bytes")) fuzz::Fail("an unexpected line told");
    const std::string_view count = line.substr(kCut.size(), line.size() - kCut.size() - 6);
    // A paste cut with nothing in it types nothing.
    sink.told = count == "0" ? "" : std::string(count);
  });
  emu::HostTime now{};
  std::size_t fed = 0;  // characters and keys
  std::size_t ctrl_backslashes = 0;

  const auto feed = [&](char32_t ch) {
    const std::size_t delivered = sink.delivered, breaks = sink.breaks;
    const Decoded decoded = decoder.Character(ch, now, sink);
    CheckOutcome(decoded, delivered, breaks, sink);
    ++fed;
    if (ch == 28) {
      ++ctrl_backslashes;
      if (decoded != Decoded::kBreak) fuzz::Fail("a Ctrl+\\ was lost");
      if (decoder.Deadline()) fuzz::Fail("a paste outlived a break");
    } else if (decoded == Decoded::kBreak) {
      fuzz::Fail("a break from a character other than Ctrl+\\");
    }
  };
  const auto feed_text = [&](std::u32string_view text) {
    for (const char32_t ch : text) feed(ch);
  };
  const auto idle = [&] {
    const std::size_t delivered = sink.delivered, breaks = sink.breaks;
    const auto deadline = decoder.Deadline();
    CheckOutcome(decoder.Idle(now, sink), delivered, breaks, sink);
    if (sink.breaks != breaks) fuzz::Fail("the input running dry broke");
    if (deadline && now >= *deadline && decoder.Deadline()) fuzz::Fail("a paste outlived its quiet time");
    if (!sink.told.empty()) fuzz::Fail("a cut paste was told of but not typed");
  };

  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t byte = data[i];
    const bool has_next = i + 1 < size;
    if (byte == 0xFF) {
      idle();
    } else if (byte == 0xFE && has_next) {
      now += std::chrono::milliseconds(10 * data[++i]);
    } else if (byte == 0xFD && has_next) {
      const std::uint8_t n = data[++i];
      const emu::TerminalKey key = n % 13 == 0
                                       ? emu::TerminalKey{}
                                       : emu::TerminalKey{emu::TerminalKey::Kind::kKey, platform::FunctionKey(n % 13)};
      const std::size_t delivered = sink.delivered, breaks = sink.breaks;
      CheckOutcome(decoder.Key(key, now, sink), delivered, breaks, sink);
      ++fed;
    } else if (byte == 0xFC && i + 2 < size) {
      feed(static_cast<char32_t>(data[i + 1]) << 8 | data[i + 2]);
      i += 2;
    } else if (byte == 0xFB) {
      feed_text(U"\033[200~");
    } else if (byte == 0xFA) {
      feed_text(U"\033[201~");
    } else {
      feed(byte);
    }
  }
  if (sink.breaks != ctrl_backslashes) fuzz::Fail("breaks are not one for each Ctrl+\\");
  if (sink.keys > fed) fuzz::Fail("more keys than characters and keys read");
  now += TerminalInputDecoder::kPasteQuiet;
  idle();
  if (decoder.Deadline()) fuzz::Fail("a paste outlived its quiet time at the end");
  return 0;
}
