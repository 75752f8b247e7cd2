// The formatted field editor and the parameter dialog built on it.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

// The caller's variable, by reference; its type follows the kind letter:
// "I" int16, "W" uint16, "B" uint8, "H" int8, "L" int32, "R" double,
// "S" text of up to 80 characters, "C" one character.
using FieldVariable = std::variant<std::int16_t*, std::uint16_t*, std::uint8_t*, std::int8_t*,
                                   std::int32_t*, double*, std::string*, char*>;

// Edits one value in a field of width characters that begins at the cursor.
void EditField(FieldVariable value, char kind, std::int16_t width, std::int16_t decimals,
               std::int16_t& exit_code);

// Puts the editor's state that outlives a call into its start-of-program
// form: overwrite mode, and the paste buffer holding "No data available".
void InitFieldEditor();

// The parameter dialog: fills GalaxyParams and the INTRUDER's entered values.
void EnterParameters();
