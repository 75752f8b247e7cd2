// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog's examples in the README and the manual page, typed into the
// program: each row's keys, typed into its field, leave the field showing
// what the row says, in the field or past it as the row says.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/e2e/run_nebulor.h"
#include "tests/support/default_dialog.h"
#include "tests/support/doc_text.h"
#include "tests/support/read_back.h"
#include "tests/support/temp_folder.h"

namespace {

// A field of the dialog: the name the examples give it, its row among the
// dialog's fourteen and its width.
struct Field {
  const char* name;
  int row;
  int width;
};

constexpr Field kFields[] = {{"spokes", 1, 4}, {"stars/spoke", 2, 4}, {"mass", 3, 5}, {"X", 6, 7},  {"Y", 7, 7},
                             {"Z", 8, 7},      {"VX", 11, 7},         {"VY", 12, 7},  {"VZ", 13, 7}};

// The dialog starts on this line of the text screen, below the banner.
constexpr int kFirstDialogLine = 10;

struct Example {
  std::string field;  // its name
  std::string start;  // the text it shows at first
  std::string keys;   // typed into it, as a key script
  std::string shows;  // then, without the blanks a taken value is aligned with
  bool stays;         // true: the cursor is still in the field
};

// A row's cells: the field and its first text ("spokes, 10__"), the keys,
// what it shows, "stays" or "next field".
Example ExampleOf(const std::vector<std::string>& cells, std::string (*plain)(std::string_view)) {
  EXPECT_EQ(cells.size(), 4u);
  if (cells.size() != 4) return {};
  const std::string field = plain(cells[0]);
  const std::size_t comma = field.find(", ");
  return {field.substr(0, comma), comma == std::string::npos ? "" : field.substr(comma + 2), plain(cells[1]),
          plain(cells[2]), plain(cells[3]) == "stays"};
}

std::vector<Example> ReadmeExamples() {
  const std::string section = test_support::Section(test_support::SourceFile("README.md"), "## Using the dialog");
  std::vector<Example> examples;
  for (const auto& cells : test_support::MarkdownTable(section, "| Field, as it starts |"))
    examples.push_back(ExampleOf(cells, test_support::MarkdownPlain));
  return examples;
}

std::vector<Example> ManualExamples() {
  const std::string section =
      test_support::Section(test_support::SourceFile("dist/nebulor.6.scd"), "# USING THE DIALOG");
  std::vector<Example> examples;
  for (const auto& cells : test_support::ScdocTable(section, "*Field, as it starts*"))
    examples.push_back(ExampleOf(cells, test_support::ScdocPlain));
  return examples;
}

std::string WithoutLeadingBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? "" : text.substr(first);
}

// What the field shows on a saved text screen, and whether the dialog has
// gone past it (the next row is written once it is left).
struct Seen {
  std::string text;
  bool left = false;
};

// The characters from column on, at most count of them, of a line of UTF-8
// text.
std::string Columns(const std::string& line, std::size_t column, std::size_t count) {
  const auto starts_character = [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; };
  std::string text;
  std::size_t at = 0;
  for (const char byte : line) {
    if (starts_character(byte)) ++at;
    if (at > column + count) break;
    if (at > column) text += byte;
  }
  return text;
}

Seen FieldOn(const std::string& screen, const Field& field) {
  const std::vector<std::string> lines = e2e::Lines(screen);
  const std::size_t line = kFirstDialogLine + field.row;
  if (line + 1 >= lines.size()) return {"(no such line)", false};
  const std::size_t column = std::strlen(test_support::kDefaultDialogRows[field.row]) - field.width;
  return {WithoutLeadingBlanks(Columns(lines[line], column, field.width)), !lines[line + 1].empty()};
}

void TypeEachExample(const std::vector<Example>& examples) {
  ASSERT_FALSE(examples.empty()) << "no examples found";
  for (const Example& example : examples) {
    SCOPED_TRACE(example.field + ": " + example.keys);
    int before = 0;
    while (before < std::ssize(kFields) && example.field != kFields[before].name) ++before;
    ASSERT_LT(before, std::ssize(kFields)) << "no such field";
    const test_support::TempFolder folder;
    const std::string start = folder.Path("start.txt"), end = folder.Path("end.txt");
    const auto run = e2e::RunNebulor({"--video=headless", "--keys=<Enter*" + std::to_string(before) + "><text " +
                                                              start + ">" + example.keys + "<text " + end + ">"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const Seen at_start = FieldOn(test_support::ReadWholeFile(start), kFields[before]);
    EXPECT_EQ(at_start.text, example.start);
    const Seen after = FieldOn(test_support::ReadWholeFile(end), kFields[before]);
    EXPECT_EQ(after.text, example.shows);
    EXPECT_EQ(after.left, !example.stays) << (after.left ? "the field was left" : "the cursor is still in the field");
  }
}

TEST(DialogExamples, TheReadmesExamplesShowWhatTheProgramShows) { TypeEachExample(ReadmeExamples()); }

TEST(DialogExamples, TheManualPagesExamplesShowWhatTheProgramShows) { TypeEachExample(ManualExamples()); }

}  // namespace
