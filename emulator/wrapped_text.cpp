// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/wrapped_text.h"

#include <algorithm>
#include <cstddef>

namespace emu {

namespace {

// Breaks UTF-8 text into lines by counting characters while cutting at byte positions.
// WrappedLines takes one word at a time, adds it to the line if it fits and starts a new line if
// not. A character is counted at each byte that is not a continuation byte (10xxxxxx), so BytesOf
// does not cut inside one.
bool StartsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

std::size_t Characters(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), StartsCharacter));
}

// The bytes of text's first count characters.
std::size_t BytesOf(std::string_view text, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t seen = 0; at < text.size(); ++at)
    if (StartsCharacter(text[at]) && seen++ == count) break;
  return at;
}

}  // namespace

std::vector<std::string> WrappedLines(std::string_view text, int width) {
  // At least 1, or the loop that cuts long words would never shorten them.
  const std::size_t room = static_cast<std::size_t>(std::max(width, 1));
  std::vector<std::string> lines;
  std::string line;
  std::size_t line_characters = 0;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    std::string_view word = text.substr(0, space);
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    // Leading, trailing and doubled spaces give empty words and vanish.
    if (word.empty()) continue;
    std::size_t word_characters = Characters(word);
    if (line_characters > 0 && line_characters + 1 + word_characters > room) {
      lines.push_back(std::move(line));
      line.clear();
      line_characters = 0;
    }
    if (line_characters > 0) {
      line += ' ';
      ++line_characters;
    }
    // What of a word no line can hold fills lines of its own.
    while (line_characters + word_characters > room) {
      // At width 5 a word of 12 characters gives two lines of 5, and 2 stay for the line after.
      const std::size_t cut = BytesOf(word, room - line_characters);
      line.append(word.substr(0, cut));
      lines.push_back(std::move(line));
      line.clear();
      line_characters = 0;
      word.remove_prefix(cut);
      word_characters = Characters(word);
    }
    line.append(word);
    line_characters += word_characters;
  }
  if (line_characters > 0) lines.push_back(std::move(line));
  return lines;
}

}  // namespace emu
