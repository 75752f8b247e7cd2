// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary pasted text. Checks that every character (or stray byte) ends
// up as exactly one key or one count, a CR LF pair as one Enter, that no key
// typed is a control key other than Enter, Tab and Backspace, and that
// printable ASCII is typed as it is.
#include <cstdint>
#include <string_view>

#include "emulator/paste.h"
#include "fuzz/fuzz_host.h"
#include "platform/cp437.h"

namespace {

// The characters of text as the paste reads them: a malformed byte is one,
// and so is a CR LF pair.
std::size_t Characters(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) {
    const std::size_t length = platform::DecodeUtf8(text, i).second;
    const bool crlf = text.substr(i).starts_with("\r\n");
    i += crlf ? 2 : length == 0 ? 1 : length;
  }
  return count;
}

bool PrintableAscii(std::string_view text) {
  for (const char c : text)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

bool ControlKeyAllowed(const platform::BiosKey& key) {
  return key == platform::Bios(platform::PcKey::kEnter) || key == platform::Bios(platform::PcKey::kTab) ||
         key == platform::Bios(platform::PcKey::kBackspace);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const emu::PastedKeys pasted = emu::KeysOfPastedText(text);
  if (pasted.keys.size() + pasted.left_out + pasted.controls != Characters(text))
    fuzz::Fail("the keys and the counts are not one for each character pasted");
  for (const platform::BiosKey& key : pasted.keys)
    if ((key.code < 0x20 || key.code == 0x7F) && !ControlKeyAllowed(key))
      fuzz::Fail("a paste typed a control key other than Enter, Tab or Backspace");
  if (PrintableAscii(text)) {
    if (pasted.keys.size() != text.size()) fuzz::Fail("printable ASCII was not typed whole");
    for (std::size_t i = 0; i < text.size(); ++i)
      if (pasted.keys[i] != platform::CharKey(static_cast<std::uint8_t>(text[i])))
        fuzz::Fail("printable ASCII was typed as other keys");
  }
  return 0;
}
