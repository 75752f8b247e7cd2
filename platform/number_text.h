// SPDX-License-Identifier: GPL-3.0-or-later
// Number formats of the console's write integer and write real, shared by
// every caller that needs the same text without writing it.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Decimal digits, minus sign in front when negative, left-padded with spaces
// up to width and never cut.
std::string FormatInteger(std::int32_t value, int width);

// Fixed point with decimals digits, rounded from the exact binary value with
// halves away from zero, left-padded to width. A value that rounds to zero
// carries no minus sign. With decimals below 1 the value is rounded to a
// whole number and written without a point.
std::string FormatReal(double value, int width, int decimals);

}  // namespace platform
