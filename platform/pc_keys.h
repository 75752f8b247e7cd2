// SPDX-License-Identifier: GPL-3.0-or-later
// The keys of the PC keyboard as the BIOS delivers them, with the names key
// scripts give them: the one table that the key scripts and every backend
// map onto.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/keyboard.h"

namespace platform {

// One key as the keyboard delivers it: a character code, or an extended key
// (code 0 followed by its scan code).
struct BiosKey {
  std::uint8_t code = 0;
  std::uint8_t scan = 0;  // meaningful when code is 0
  bool operator==(const BiosKey&) const = default;
};

constexpr BiosKey CharKey(std::uint8_t code) { return {code, 0}; }
constexpr BiosKey ExtendedKey(std::uint8_t scan) { return {0, scan}; }

// The keys that type no printable character.
enum class PcKey : std::uint8_t {
  kEnter,
  kEsc,
  kTab,
  kBackspace,
  kShiftTab,
  kLeft,
  kRight,
  kUp,
  kDown,
  kHome,
  kEnd,
  kPgUp,
  kPgDn,
  kIns,
  kDel,
  kCtrlLeft,
  kCtrlRight,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
};

struct PcKeyName {
  PcKey key;
  std::string_view name;
  BiosKey bios;
};

// Every PcKey in its order, with its name and what the BIOS delivers for it.
inline constexpr std::array<PcKeyName, 29> kPcKeys{{
    {PcKey::kEnter, "Enter", CharKey(13)},
    {PcKey::kEsc, "Esc", CharKey(27)},
    {PcKey::kTab, "Tab", CharKey(9)},
    {PcKey::kBackspace, "BS", CharKey(8)},
    {PcKey::kShiftTab, "S-Tab", ExtendedKey(kScanShiftTab)},
    {PcKey::kLeft, "Left", ExtendedKey(kScanLeft)},
    {PcKey::kRight, "Right", ExtendedKey(kScanRight)},
    {PcKey::kUp, "Up", ExtendedKey(kScanUp)},
    {PcKey::kDown, "Down", ExtendedKey(kScanDown)},
    {PcKey::kHome, "Home", ExtendedKey(kScanHome)},
    {PcKey::kEnd, "End", ExtendedKey(kScanEnd)},
    {PcKey::kPgUp, "PgUp", ExtendedKey(kScanPgUp)},
    {PcKey::kPgDn, "PgDn", ExtendedKey(kScanPgDn)},
    {PcKey::kIns, "Ins", ExtendedKey(kScanIns)},
    {PcKey::kDel, "Del", ExtendedKey(kScanDel)},
    {PcKey::kCtrlLeft, "C-Left", ExtendedKey(kScanCtrlLeft)},
    {PcKey::kCtrlRight, "C-Right", ExtendedKey(kScanCtrlRight)},
    {PcKey::kF1, "F1", ExtendedKey(kScanF1)},
    {PcKey::kF2, "F2", ExtendedKey(kScanF1 + 1)},
    {PcKey::kF3, "F3", ExtendedKey(kScanF1 + 2)},
    {PcKey::kF4, "F4", ExtendedKey(kScanF1 + 3)},
    {PcKey::kF5, "F5", ExtendedKey(kScanF1 + 4)},
    {PcKey::kF6, "F6", ExtendedKey(kScanF1 + 5)},
    {PcKey::kF7, "F7", ExtendedKey(kScanF1 + 6)},
    {PcKey::kF8, "F8", ExtendedKey(kScanF1 + 7)},
    {PcKey::kF9, "F9", ExtendedKey(kScanF1 + 8)},
    {PcKey::kF10, "F10", ExtendedKey(kScanF10)},
    {PcKey::kF11, "F11", ExtendedKey(kScanF11)},
    {PcKey::kF12, "F12", ExtendedKey(kScanF12)},
}};

static_assert([] {
  for (std::size_t i = 0; i < kPcKeys.size(); ++i)
    if (static_cast<std::size_t>(kPcKeys[i].key) != i) return false;
  return true;
}());

constexpr BiosKey Bios(PcKey key) { return kPcKeys[static_cast<std::size_t>(key)].bios; }
// Function key F<number>, 1 to 12.
constexpr BiosKey FunctionKey(int number) {
  return Bios(static_cast<PcKey>(static_cast<int>(PcKey::kF1) + number - 1));
}
// Ctrl with a letter, 'a' to 'z': the codes 1 to 26.
constexpr BiosKey CtrlLetter(char letter) { return CharKey(static_cast<std::uint8_t>(letter - 'a' + 1)); }

// Alt with a letter or a digit is an extended key: code 0, then the scan
// code of the key, which follows the keyboard's rows for the letters; Alt
// with the digits 1 to 9 and 0 has codes of its own, 120 to 129. Zero for
// any other character.
constexpr std::uint8_t AltScan(char key) {
  if (key >= '1' && key <= '9') return static_cast<std::uint8_t>(120 + key - '1');
  if (key == '0') return 129;
  constexpr struct {
    std::string_view keys;
    std::uint8_t first_scan;
  } kRows[] = {{"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}};
  for (const auto& row : kRows)
    if (const std::size_t at = row.keys.find(key); at != std::string_view::npos)
      return static_cast<std::uint8_t>(row.first_scan + at);
  return 0;
}
// 'a' to 'z' or '0' to '9'.
constexpr BiosKey AltKey(char key) { return ExtendedKey(AltScan(key)); }
// The letter or digit whose Alt key has this scan code, or 0.
constexpr char AltKeyOf(std::uint8_t scan) {
  for (const std::string_view keys : {"abcdefghijklmnopqrstuvwxyz", "0123456789"})
    for (const char key : keys)
      if (AltScan(key) == scan) return key;
  return 0;
}

}  // namespace platform
