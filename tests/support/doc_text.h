// SPDX-License-Identifier: GPL-3.0-or-later
// The user's documents as the tests read them: the README (Markdown), the
// manual page's source (scdoc) and the bash completion, so that a test can
// hold what they say to what the program does.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// A file of the source tree, by its path from the root, whole.
std::string SourceFile(std::string_view path);

// The part of text from the line that is heading up to the next heading of
// the same level or above ("## Name" ends at the next "## " or "# "); empty
// when there is no such line.
std::string Section(std::string_view text, std::string_view heading);

// The rows of the first table in text whose header row begins with header:
// in Markdown ("| a | b |") or scdoc ("[[ a" and ": b" a line each, "|" a
// new row), each row its cells, trimmed, without the header.
std::vector<std::vector<std::string>> MarkdownTable(std::string_view text, std::string_view header);
std::vector<std::vector<std::string>> ScdocTable(std::string_view text, std::string_view header);

// scdoc text as it reads: backslash escapes resolved, the * and _ that mark
// bold and underline dropped.
std::string ScdocPlain(std::string_view text);

// Markdown text as it reads: backticks dropped, "\|" and other escapes
// resolved.
std::string MarkdownPlain(std::string_view text);

// The parts of text between separators: "a, b" at ", " is "a" and "b".
std::vector<std::string> Split(std::string_view text, std::string_view separator);

// Text with each run of blanks, tabs and line breaks as one space, as it
// reads.
std::string OneLine(std::string_view text);

}  // namespace test_support
