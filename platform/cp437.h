// SPDX-License-Identifier: GPL-3.0-or-later
// Code page 437, the PC's character set, and its Unicode counterparts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// The Unicode character a code's screen glyph shows; code 0 shows as a space.
char32_t Cp437ToUnicode(std::uint8_t code);
// The code whose glyph is this character, when code page 437 has one.
std::optional<std::uint8_t> UnicodeToCp437(char32_t ch);
// Appends ch to text as UTF-8.
void AppendUtf8(std::string& text, char32_t ch);
// The UTF-8 character at text[at] and its length in bytes; the length is 0
// for a malformed, overlong or cut-off sequence, and for a surrogate or a
// code point past U+10FFFF. Precondition: at < text.size().
std::pair<char32_t, std::size_t> DecodeUtf8(std::string_view text, std::size_t at);

}  // namespace platform
