// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/number_syntax.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/number_text.h"

namespace {

// Gives a variable's starting text and turns the text of a numeric field back into a stored value.
// ReadNumber sends whole kinds through ParseWhole and KeptBits and reals through ParseReal, which
// rebuilds the text for DecimalToReal; StoreNumber then writes what was read. The parsers report 0
// for success or a 1-based position, where the field editor puts its cursor. Variables are reached
// through KindVariable, whose null makes a mismatch read as 0 or empty text and skips the store.
template <class T>
std::int32_t WholeValue(const FieldVariable& value, char kind) {
  const T* p = KindVariable<T>(value, kind);
  return p != nullptr ? static_cast<std::int32_t>(*p) : 0;
}

// The one place where decimal text becomes a real, correctly rounded.
bool DecimalToReal(std::string_view text, double& value) {
#ifdef __cpp_lib_to_chars
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops without an error at the first character it cannot use, so the end is checked
  // too.
  return ec == std::errc() && end == text.data() + text.size();
#else
  // A library without from_chars for doubles (emscripten's): its strtod
  // rounds correctly too, and its only locales read '.' as the decimal point.
  const std::string copy(text);
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success.
  errno = 0;
  value = std::strtod(copy.c_str(), &end);
  return errno != ERANGE && end == copy.c_str() + copy.size();
#endif
}

double PowerOfTen(int k) {
  // Stays 10 for k below 1, so PowerOfTen(0) is 10 and not 1.
  double result = 10.0;
  // The correctly rounded power, as the decimal text 1Ek reads.
  if (k >= 1) DecimalToReal("1e" + std::to_string(k), result);
  return result;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Unlike std::isdigit, also defined for characters whose char value is negative.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads an optionally signed decimal or $hexadecimal whole number that runs
// from text[start] to the end. Gives 0 with the 32-bit value, or the 1-based
// position of the first character that cannot be used.
int ParseWhole(std::string_view text, std::size_t start, std::int32_t& value) {
  const std::size_t n = text.size();
  // The position behind the last character, for text that stops too soon: a lone minus gives 2.
  const int ended_early = static_cast<int>(n) + 1;
  std::size_t i = start;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const bool hex = i < n && text[i] == '$';
  if (hex) ++i;
  if (i >= n) return ended_early;
  std::uint64_t magnitude = 0;
  for (; i < n; ++i) {
    const int digit = hex ? HexDigit(text[i]) : (IsDigit(text[i]) ? text[i] - '0' : -1);
    if (digit < 0) return static_cast<int>(i) + 1;
    magnitude = magnitude * (hex ? 16u : 10u) + static_cast<unsigned>(digit);
    // Checked at each digit, so magnitude cannot outgrow 64 bits. Decimal digits must stay below
    // 2^31 whatever the sign: -2147483648 is refused at position 11, while $80000000 gives that
    // value.
    if (hex ? magnitude > 0xFFFFFFFFu : magnitude >= 0x80000000u) return static_cast<int>(i) + 1;
  }
  std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
  // Negated as unsigned, where wrapping is defined: 5 becomes 0xFFFFFFFB, which reads as -5.
  // $FFFFFFFF gives -1 without a sign.
  if (negative) bits = 0u - bits;
  value = static_cast<std::int32_t>(bits);
  return 0;
}

// Reads a real: sign, mantissa with an optional point, optional exponent in
// -63..63. The value is the correctly rounded double of the decimal text.
int ParseReal(std::string_view text, double& value) {
  const std::size_t n = text.size();
  const int ended_early = static_cast<int>(n) + 1;
  std::size_t i = 0;
  // The number rewritten in a full form, with parts the user may omit filled in: -.5 becomes
  // -0.5e0, and a lone point 0.0e0.
  std::string normal;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    // A plus is dropped, since from_chars does not accept one.
    if (text[i] == '-') normal += '-';
    ++i;
  }
  const std::size_t whole_start = i;
  while (i < n && IsDigit(text[i])) ++i;
  const std::string_view whole = text.substr(whole_start, i - whole_start);
  std::string_view fraction;
  const bool point = i < n && text[i] == '.';
  if (point) {
    const std::size_t fraction_start = ++i;
    while (i < n && IsDigit(text[i])) ++i;
    fraction = text.substr(fraction_start, i - fraction_start);
  }
  if (whole.empty() && !point) return static_cast<int>(i) + 1;
  std::int32_t exponent = 0;
  if (i < n) {
    if (text[i] != 'E' && text[i] != 'e') return static_cast<int>(i) + 1;
    // Gets the whole text, so an error position counts from the field's start. The exponent may be
    // hexadecimal too: 1E$10 is 1e16.
    const int error = ParseWhole(text, i + 1, exponent);
    if (error != 0) return error;
    if (exponent < -63 || exponent > 63) return ended_early;
  }
  normal += whole.empty() ? std::string_view("0") : whole;
  normal += '.';
  normal += fraction.empty() ? std::string_view("0") : fraction;
  normal += 'e' + std::to_string(exponent);
  if (!DecimalToReal(normal, value) || std::isinf(value)) return ended_early;
  return 0;
}

// The kind's share of the parsed 32 bits, as the variable holds it.
std::int32_t KeptBits(char kind, std::int32_t whole) {
  switch (kind) {
    // A number too large for the kind wraps instead of being refused: 300 = 0x12C is kept as 0x2C
    // = 44 by "B", and -1 as 65535 by "W".
    case 'I': return static_cast<std::int16_t>(whole);
    case 'W': return static_cast<std::uint16_t>(whole);
    case 'B': return static_cast<std::uint8_t>(whole);
    case 'H': return static_cast<std::int8_t>(whole);
    default: return whole;
  }
}

template <class T>
void StoreWhole(const FieldVariable& value, char kind, std::int32_t whole) {
  if (T* p = KindVariable<T>(value, kind)) *p = static_cast<T>(whole);
}

}  // namespace

bool IsNumericKind(char kind) {
  return kind == 'I' || kind == 'W' || kind == 'B' || kind == 'H' || kind == 'L' || kind == 'R';
}

std::string StartText(const FieldVariable& value, char kind, int width, int decimals) {
  switch (kind) {
    // Type and letter must name the same alternative of FieldVariable; otherwise KindVariable
    // gives null and the field would start at 0.
    case 'I': return platform::FormatInteger(WholeValue<std::int16_t>(value, 'I'), width);
    case 'W': return platform::FormatInteger(WholeValue<std::uint16_t>(value, 'W'), width);
    case 'B': return platform::FormatInteger(WholeValue<std::uint8_t>(value, 'B'), width);
    case 'H': return platform::FormatInteger(WholeValue<std::int8_t>(value, 'H'), width);
    case 'L': return platform::FormatInteger(WholeValue<std::int32_t>(value, 'L'), width);
    case 'R': {
      const double* real = KindVariable<double>(value, 'R');
      return platform::FormatReal(real != nullptr ? *real : 0.0, width, decimals);
    }
    case 'S': {
      const std::string* text = KindVariable<std::string>(value, 'S');
      return text != nullptr ? text->substr(0, FieldCapacity) : std::string();
    }
    case 'C': {
      const char* c = KindVariable<char>(value, 'C');
      return c != nullptr ? std::string(1, *c) : std::string();
    }
    default: return std::string();
  }
}

int ReadNumber(std::string_view text, char kind, int width, int decimals, FieldNumber& number) {
  if (kind != 'R') {
    std::int32_t whole = 0;
    const int error = ParseWhole(text, 0, whole);
    if (error == 0) number.Whole = KeptBits(kind, whole);
    return error;
  }
  double real = 0.0;
  const int error = ParseReal(text, real);
  if (error != 0) return error;
  if (decimals > 0) {
    const int n = width - decimals;
    // Leaves room for the point and a minus sign: width 7 with 2 decimals gives n = 5, so a real
    // must lie below 10^4 and above -10^3, as 9999.99 and -999.99 do. A refusal points to position
    // 1.
    if (!(real < PowerOfTen(n - 1) && real > -PowerOfTen(n - 2))) return 1;
  }
  number.Real = real;
  return 0;
}

void StoreNumber(const FieldVariable& value, char kind, const FieldNumber& number) {
  switch (kind) {
    case 'I': StoreWhole<std::int16_t>(value, kind, number.Whole); break;
    case 'W': StoreWhole<std::uint16_t>(value, kind, number.Whole); break;
    case 'B': StoreWhole<std::uint8_t>(value, kind, number.Whole); break;
    case 'H': StoreWhole<std::int8_t>(value, kind, number.Whole); break;
    case 'L': StoreWhole<std::int32_t>(value, kind, number.Whole); break;
    case 'R':
      if (double* p = KindVariable<double>(value, kind)) *p = number.Real;
      break;
    default: break;
  }
}
