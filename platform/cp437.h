// Code page 437, the PC's character set, and its Unicode counterparts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// The Unicode character a code's screen glyph shows; code 0 shows as a space.
char32_t Cp437ToUnicode(std::uint8_t code);
// The code whose glyph is this character, when code page 437 has one.
std::optional<std::uint8_t> UnicodeToCp437(char32_t ch);
// Appends ch to text as UTF-8.
void AppendUtf8(std::string& text, char32_t ch);

}  // namespace platform
