// SPDX-License-Identifier: GPL-3.0-or-later
// The formatted field editor.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

// The caller's variable, by reference; its type follows the kind letter:
// "I" int16, "W" uint16, "B" uint8, "H" int8, "L" int32, "R" double,
// "S" text of up to 80 characters, "C" one character.
using FieldVariable = std::variant<std::int16_t*, std::uint16_t*, std::uint8_t*, std::int8_t*, std::int32_t*, double*,
                                   std::string*, char*>;

inline constexpr int FieldCapacity = 80;

// A text of up to FieldCapacity characters at Chars[1..]; Chars[0] is never
// used. Positions behind Length keep whatever was last stored there.
struct FieldText {
  char Chars[FieldCapacity + 1];
  int Length;
};

// Editor state that outlives a call: the insert/overwrite mode and the text
// that Ctrl-P pastes (read over its whole capacity, not just its length).
extern bool InsertMode;
extern FieldText PasteBuffer;

// Edits one value in a field of width characters that begins at the cursor.
// A width outside 1..80 is taken as the nearest of 1 and 80, and decimals
// above 80 as 80. A variable whose type does not match the kind letter (or a
// null one) is neither read (the field starts as if it held 0, or an empty
// text) nor written; an unknown kind letter edits a text like "S" and stores
// nothing.
void EditField(FieldVariable value, char kind, std::int16_t width, std::int16_t decimals, std::int16_t& exit_code);

// Puts the editor's state that outlives a call into its start-of-program
// form: overwrite mode, and the paste buffer holding "No data available".
void InitFieldEditor();
