// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/web/dom_keys.h"

#include <array>
#include <charconv>
#include <utility>

#include "platform/cp437.h"

namespace emu {

namespace {

// Turns a browser key name into actions in two steps. DomWindowKey tries this table, then function
// keys, the pause and print keys and letters, and TranslateKey applies the modifiers. Only when
// that yields no action does DomKeyActions consider the name as typed text.
constexpr std::array<std::pair<std::string_view, platform::PcKey>, 14> kDomPcKeys{{
    {"Enter", platform::PcKey::kEnter},
    {"Escape", platform::PcKey::kEsc},
    {"Tab", platform::PcKey::kTab},
    {"Backspace", platform::PcKey::kBackspace},
    {"ArrowLeft", platform::PcKey::kLeft},
    {"ArrowRight", platform::PcKey::kRight},
    {"ArrowUp", platform::PcKey::kUp},
    {"ArrowDown", platform::PcKey::kDown},
    {"Home", platform::PcKey::kHome},
    {"End", platform::PcKey::kEnd},
    {"PageUp", platform::PcKey::kPgUp},
    {"PageDown", platform::PcKey::kPgDn},
    {"Insert", platform::PcKey::kIns},
    {"Delete", platform::PcKey::kDel},
}};

// The first character must span the whole string: "é" passes with its two bytes, while a name such
// as "Shift" fails and is not typed out.
bool OneCharacter(std::string_view key) { return !key.empty() && platform::DecodeUtf8(key, 0).second == key.size(); }

}  // namespace

WindowKey DomWindowKey(std::string_view key) {
  for (const auto& [name, pc] : kDomPcKeys)
    if (name == key) return {WindowKey::Kind::kPc, pc};
  // A lone "F" is left to the letter case below; "F12" gives 12, while "F13" fails the range check
  // and ends as the empty result.
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
    int number = 0;
    const auto [end, error] = std::from_chars(key.data() + 1, key.data() + key.size(), number);
    if (error == std::errc() && end == key.data() + key.size() && number >= 1 && number <= 12)
      return {WindowKey::Kind::kFunction, {}, number};
  }
  // Chrome names Ctrl+Pause "Cancel".
  if (key == "Pause" || key == "Cancel") return {WindowKey::Kind::kPause};
  if (key == "PrintScreen") return {WindowKey::Kind::kPrintScreen};
  // Setting bit 0x20 folds case: "A" (0x41) and "a" (0x61) give the same key.
  if (key.size() == 1 && ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= 'A' && key[0] <= 'Z')))
    return {WindowKey::Kind::kLetter, {}, 0, static_cast<char>(key[0] | 0x20)};
  return {};
}

std::vector<KeyAction> DomKeyActions(std::string_view key, const WindowModifiers& modifiers) {
  const KeyAction action = TranslateKey(DomWindowKey(key), modifiers);
  if (action.kind != KeyAction::Kind::kNone) return {action};
  // A character typed with Ctrl or Alt alone is a shortcut, not text; with
  // both it is AltGr's.
  if (!OneCharacter(key) || modifiers.ctrl != modifiers.alt) return {};
  std::vector<KeyAction> typed;
  for (const std::uint8_t code : TextInputCodes(key))
    typed.push_back({KeyAction::Kind::kKey, platform::CharKey(code), {}});
  return typed;
}

}  // namespace emu
