// SPDX-License-Identifier: GPL-3.0-or-later
// The syntax of a field's value, by kind letter: the text a variable starts
// its field with, and the reading of a numeric field's text into a number and
// from there into the variable. The keys that edit the text are the field
// editor's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "input/field_editor.h"

// "I", "W", "B", "H", "L" and "R".
bool IsNumericKind(char kind);

// The variable's pointer when its type is the one the kind letter names;
// null for any other type, an unknown letter or a null variable.
template <class T>
T* KindVariable(const FieldVariable& value, char kind) {
  static constexpr std::string_view kKinds = "IWBHLRSC";
  if (kKinds.find(kind) != value.index()) return nullptr;
  T* const* p = std::get_if<T*>(&value);
  return p != nullptr ? *p : nullptr;
}

// The variable as a field of this kind first shows it: a whole number as
// write integer gives it in width, a real as write real gives it with
// decimals, a text cut to FieldCapacity, a character alone. A variable that
// does not match the kind counts as 0, or as an empty text.
std::string StartText(const FieldVariable& value, char kind, int width, int decimals);

// A number read from a field. Whole holds the bits the kind's variable keeps
// (its low 16 or 8 bits, signed or not as its type); Real is that of "R".
struct FieldNumber {
  std::int32_t Whole = 0;
  double Real = 0.0;
};

// Reads a numeric field's text, which holds no fill marks. Whole kinds take
// an optionally signed decimal or $hexadecimal number of 32 bits. "R" takes
// sign, digits with an optional point and an optional exponent in -63..63,
// rounded correctly; with decimals above 0 it must also lie below
// 10^(width - decimals - 1) and above -10^(width - decimals - 2), each power
// taken as at least 10. Gives 0 with the number, or the 1-based position at
// which the user is sent back into the field.
int ReadNumber(std::string_view text, char kind, int width, int decimals, FieldNumber& number);

// Stores a number that ReadNumber gave into the variable, when it matches the
// kind.
void StoreNumber(const FieldVariable& value, char kind, const FieldNumber& number);
