// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/doc_text.h"

#include "tests/support/read_back.h"

namespace test_support {

namespace {

// Cuts documents into sections, table rows and plain text that can be compared. Section and the
// two table readers walk the lines from LinesOf with a flag that turns on at the heading or header
// line, and they stop at the first line that ends the part. Those lines are views into the
// caller's text, which must outlive them, while the results handed out are copies.
std::vector<std::string_view> LinesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    // A line break at the very end adds no empty line: "a\nb\n" gives "a" and "b", and a blank
    // line between others stays as an empty view.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  // Only blanks are trimmed; tabs stay.
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// The level of a heading line: its leading '#'s before a space; 0 for any
// other line.
std::size_t HeadingLevel(std::string_view line) {
  const std::size_t hashes = line.find_first_not_of('#');
  // "## Name" gives 2, while "#Name" and a line of nothing but '#' give 0.
  return hashes != std::string_view::npos && hashes > 0 && line[hashes] == ' ' ? hashes : 0;
}

// The cells of a Markdown row, split at the '|' that no backslash escapes.
std::vector<std::string> MarkdownCells(std::string_view row) {
  std::vector<std::string> cells;
  std::string cell;
  // Starts past the opening '|'. A cell is stored when its closing '|' comes, so "| a \| b | c |"
  // gives "a | b" and "c", and text after the last '|' is dropped.
  for (std::size_t i = 1; i < row.size(); ++i) {
    if (row[i] == '\\' && i + 1 < row.size() && row[i + 1] == '|') {
      cell += row[++i];
    } else if (row[i] == '|') {
      cells.push_back(Trimmed(cell));
      cell.clear();
    } else {
      cell += row[i];
    }
  }
  return cells;
}

}  // namespace

std::vector<std::string> Split(std::string_view text, std::string_view separator) {
  std::vector<std::string> parts;
  // The separator must not be empty, because an empty one is found at 0 each time and the text
  // would never shrink.
  for (std::size_t end; (end = text.find(separator)) != std::string_view::npos;
       text.remove_prefix(end + separator.size()))
    parts.emplace_back(text.substr(0, end));
  // The rest is added even when empty, so the result has one part more than there are separators.
  parts.emplace_back(text);
  return parts;
}

std::string OneLine(std::string_view text) {
  std::string line;
  for (const char c : text) {
    // A run at the start adds nothing, as line is still empty; a run at the end leaves one space.
    if (c != ' ' && c != '\t' && c != '\n')
      line += c;
    else if (!line.empty() && line.back() != ' ')
      line += ' ';
  }
  return line;
}

std::string SourceFile(std::string_view path) { return ReadWholeFile(NEBULOR_SOURCE_DIR "/" + std::string(path)); }

std::string Section(std::string_view text, std::string_view heading) {
  const std::size_t level = HeadingLevel(heading);
  std::string section;
  bool inside = false;
  for (const std::string_view line : LinesOf(text)) {
    // Tested before inside is set, or the wanted heading would end its own section at once.
    if (inside && HeadingLevel(line) != 0 && HeadingLevel(line) <= level) break;
    if (line == heading) inside = true;
    if (inside) section.append(line).append("\n");
  }
  return section;
}

std::vector<std::vector<std::string>> MarkdownTable(std::string_view text, std::string_view header) {
  std::vector<std::vector<std::string>> rows;
  bool inside = false;
  for (const std::string_view line : LinesOf(text)) {
    if (!inside) {
      inside = line.starts_with(header);
      continue;
    }
    if (!line.starts_with('|')) break;
    if (!line.starts_with("|---")) rows.push_back(MarkdownCells(line));
  }
  return rows;
}

std::vector<std::vector<std::string>> ScdocTable(std::string_view text, std::string_view header) {
  std::vector<std::vector<std::string>> rows;
  bool inside = false, in_header = false;
  for (const std::string_view line : LinesOf(text)) {
    if (!inside) {
      // A cell's text starts after its two marker characters, such as "[[" or ": ".
      inside = in_header = line.size() > 2 && Trimmed(line.substr(2)).starts_with(header);
      continue;
    }
    if (line.empty()) break;
    if (line[0] == '|') {
      in_header = false;
      rows.emplace_back();
    }
    // The other header cells are skipped until a line starting with '|' opens the first row, so
    // rows.back() has a row to refer to.
    if (!in_header && line.size() >= 2) rows.back().push_back(Trimmed(line.substr(2)));
  }
  return rows;
}

std::string ScdocPlain(std::string_view text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An escaped character is copied without the test below, so "\_" leaves "_" where a bare "_"
    // vanishes.
    if (text[i] == '\\' && i + 1 < text.size())
      plain += text[++i];
    else if (text[i] != '*' && text[i] != '_')
      plain += text[i];
  }
  return plain;
}

std::string MarkdownPlain(std::string_view text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash before a character not in this list is kept as text.
    if (text[i] == '\\' && i + 1 < text.size() &&
        std::string_view("\\`*_|<>[]").find(text[i + 1]) != std::string_view::npos)
      plain += text[++i];
    else if (text[i] != '`')
      plain += text[i];
  }
  return plain;
}

}  // namespace test_support
