// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/number_text.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace platform {

namespace {

std::string PadLeft(std::string text, int width) {
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

// Rounds the decimal digit string (no sign, no point) to keep digits,
// halves away from zero; may grow by one leading digit.
std::string RoundDigits(const std::string& digits, std::size_t keep) {
  std::string kept = digits.substr(0, keep);
  if (keep < digits.size() && digits[keep] >= '5') {
    std::size_t i = kept.size();
    while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
    if (i == 0)
      kept.insert(0, 1, '1');
    else
      ++kept[i - 1];
  }
  return kept;
}

}  // namespace

std::string FormatInteger(std::int32_t value, int width) { return PadLeft(std::to_string(value), width); }

std::string FormatReal(double value, int width, int decimals) {
  if (std::isnan(value)) return PadLeft("NAN", width);
  if (std::isinf(value)) return PadLeft(value < 0 ? "-INF" : "INF", width);
  // Every finite double has an exact decimal expansion of at most 1074
  // fractional digits, so this text is exact and the rounding below is too;
  // digits asked for beyond it are zeros.
  constexpr int kExactDigits = 1100;
  const int asked = decimals < 1 ? 0 : decimals;
  const int shown = asked < kExactDigits ? asked : kExactDigits;
  std::array<char, 1500> exact{};
  std::snprintf(exact.data(), exact.size(), "%.*f", kExactDigits, std::fabs(value));
  const std::string text(exact.data());
  const std::size_t point = text.find('.');
  const std::string digits = text.substr(0, point) + text.substr(point + 1);
  const std::string rounded = RoundDigits(digits, point + static_cast<std::size_t>(shown));
  const std::size_t whole = rounded.size() - static_cast<std::size_t>(shown);
  std::string result = rounded.substr(0, whole);
  if (shown > 0) result += "." + rounded.substr(whole) + std::string(static_cast<std::size_t>(asked - shown), '0');
  const bool zero = rounded.find_first_not_of('0') == std::string::npos;
  if (std::signbit(value) && !zero) result.insert(0, 1, '-');
  return PadLeft(result, width);
}

}  // namespace platform
