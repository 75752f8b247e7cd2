// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "input/field_editor.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "tests/support/field_variables.h"
#include "tests/support/test_machine.h"

namespace {

using namespace std::string_literals;

using test_support::Ext;

// These strings are initialised at run time in the order they are defined, and kCases is built
// from them, so they have to stay above it.
const std::string kEnter = "\r";
const std::string kClear = "\x18";  // Ctrl-X
const std::string kPaste = "\x10";  // Ctrl-P
const std::string kRight = "\x12";  // Ctrl-R, right-justify
const std::string kLeft = Ext(platform::kScanLeft);
const std::string kRightArrow = Ext(platform::kScanRight);
const std::string kIns = Ext(platform::kScanIns);
// Ctrl-Right, not the End key. It puts the cursor just behind the text, or on the last position
// when the text fills the field.
const std::string kEnd = Ext(platform::kScanCtrlRight);

// The field begins at column 3 of row 2, behind a two-character label.
constexpr int kRow = 2;
constexpr int kColumn = 3;

// Start and stored values are written as text whatever the kind, and the test turns them into the
// variable's type. Rows that stay in the field have 0 and an empty string for exit_code and
// stored, which are not looked at then.
struct EditCase {
  const char* name;
  std::string start;
  char kind;
  int width;
  int decimals;
  std::string keys;
  bool leaves;         // false: the user is still kept in the field when the keys run out
  std::string row;     // the screen row afterwards
  int cursor;          // index in the field while kept there (0: not checked)
  int exit_code;       // when left
  std::string stored;  // when left; otherwise the start value must stand
};

// GoogleTest prints a failing parameter through this operator; without it the output would be a
// dump of the object's bytes.
std::ostream& operator<<(std::ostream& os, const EditCase& c) { return os << c.name; }

class FieldEditorTest : public ::testing::TestWithParam<EditCase> {
 protected:
  // InsertMode and PasteBuffer are globals that outlive a field. Without this reset, a case would
  // paste the result of the case before it instead of the initial "No data available".
  void SetUp() override { InitFieldEditor(); }
  test_support::TestMachine m;
};

// All keys are queued before the field opens. Either one of them makes EditField return, or they
// run out while the user is still inside and the run halts; halted has a value only in the second
// case. Both ends check the screen row and the variable, the rest depends on which one was
// expected.
TEST_P(FieldEditorTest, KeysGiveTextCursorExitCodeAndValue) {
  const EditCase& c = GetParam();
  test_support::FieldVariables v;
  v.Set(c.kind, c.start);
  m.Type(c.keys);
  // No row expects -1, so an exit code that was never written is noticed.
  std::int16_t exit_code = -1;
  const auto halted = test_support::RunUntilHalt([&] {
    GotoXY(1, kRow);
    WriteText("X=");
    EditField(v.Of(c.kind), c.kind, static_cast<std::int16_t>(c.width), static_cast<std::int16_t>(c.decimals),
              exit_code);
  });
  EXPECT_EQ(m.Row(kRow), c.row);
  EXPECT_EQ(m.machine.Text().CursorRow(), kRow);
  // A field that was not left must not have touched its variable, so the start value is expected
  // even when other text is on the screen.
  const std::string& value = c.leaves ? c.stored : c.start;
  // Reals are compared as numbers and exactly: 1.234 is stored in full although the field shows
  // 1.23.
  if (c.kind == 'R')
    EXPECT_EQ(v.r, std::strtod(value.c_str(), nullptr));
  else
    EXPECT_EQ(v.Text(c.kind), value);
  if (c.leaves) {
    EXPECT_FALSE(halted.has_value()) << "the field was not left";
    EXPECT_EQ(exit_code, c.exit_code);
    // Leaving puts the cursor back on the first position of the field and switches insert mode
    // off.
    EXPECT_EQ(m.machine.Text().CursorColumn(), kColumn);
    EXPECT_FALSE(InsertMode);
  } else {
    EXPECT_TRUE(halted.has_value()) << "the field was left";
    if (c.cursor != 0) {
      // Columns and field positions both count from 1, so column 5 is position 3 of a field that
      // begins in column 3.
      EXPECT_EQ(m.machine.Text().CursorColumn() - kColumn + 1, c.cursor);
    }
  }
}

// While a field is edited, unused positions and spaces show as fill marks; once it is left, a
// number stands right-justified behind spaces, as in "X=  10", and text stays on the left.
// Integers wrap to the size of their kind: $FFFF is 65535 - 65536 = -1 in 'I', and 200 is 200 -
// 256 = -56 in 'H'. A refused entry keeps the user in the field, and only the key that finally
// leaves sets the exit code. Literals are split after \x1b because a hex escape would swallow a
// following digit or a letter up to f.
const std::vector<EditCase> kCases = {
    // Initial display.
    {"IntegerStartsLeftAlignedWithFillMarks", "10", 'I', 4, 0, "", false, "X=10__", 1, 0, ""},
    {"RealStartsWithItsDecimals", "0", 'R', 7, 2, "", false, "X=0.00___", 1, 0, ""},
    {"LongInitialTextIsCut", "12345", 'I', 4, 0, kEnter, true, "X=1234", 0, 1, "1234"},
    {"TextSpacesShowAsFillMarks", "a b", 'S', 6, 0, "", false, "X=a_b___", 1, 0, ""},
    {"WholeRealShownRoundedWithoutPoint", "2.5", 'R', 6, 0, "", false, "X=3_____", 1, 0, ""},
    {"WidthBelowOneIsTakenAsOne", "12", 'I', 0, 0, "", false, "X=1", 1, 0, ""},
    // Leaving and exit codes.
    {"EnterKeepsValue", "10", 'I', 4, 0, kEnter, true, "X=  10", 0, 1, "10"},
    {"OverwriteKeepsOldTail", "10", 'I', 4, 0, "5" + kEnter, true, "X=  50", 0, 1, "50"},
    {"ClearThenType", "10", 'I', 4, 0, kClear + "5" + kEnter, true, "X=   5", 0, 1, "5"},
    {"FullFieldLeavesWithCode2", "10", 'I', 4, 0, "1234", true, "X=1234", 0, 2, "1234"},
    {"CtrlCLeavesWithCode3", "10", 'I', 4, 0, "\x03", true, "X=  10", 0, 3, "10"},
    {"UpLeavesWithItsScanCode", "10", 'I', 4, 0, Ext(platform::kScanUp), true, "X=  10", 0, 72, "10"},
    {"F1LeavesWithItsScanCode", "10", 'I', 4, 0, Ext(platform::kScanF1), true, "X=  10", 0, 59, "10"},
    {"CtrlNRestoresFirstText", "10", 'I', 4, 0, "99\x0e", true, "X=  10", 0, 1, "10"},
    {"CtrlQRestoresFirstText", "10", 'I', 4, 0, "99\x11", true, "X=  10", 0, 1, "10"},
    {"CtrlSRestoresAndGoesOn", "10", 'I', 4, 0, "99\x13", false, "X=10__", 1, 0, ""},
    {"CtrlSThenEnter", "10", 'I', 4, 0, "99\x13" + kEnter, true, "X=  10", 0, 1, "10"},
    {"CtrlCGoesThroughTheChecks", "10", 'I', 4, 0, "\x1b\x03", false,
     "X=\x1b"
     "0__",
     1, 0, ""},
    {"ExitCodeOfTheLastEndingKey", "10", 'I', 4, 0, "\x1b\x03" + kClear + "3" + Ext(platform::kScanPgDn), true,
     "X=   3", 0, 81, "3"},
    // Characters.
    {"EscIsEnteredAndRefused", "10", 'I', 4, 0, "\x1b" + kEnter, false,
     "X=\x1b"
     "0__",
     1, 0, ""},
    {"EscInTextIsStored", "ab", 'S', 4, 0, "\x1b" + kEnter, true,
     "X=\x1b"
     "b__",
     0, 1,
     "\x1b"
     "b"},
    {"SpaceMakesGap", "10", 'I', 4, 0, "1 3" + kEnter, false, "X=1_3_", 2, 0, ""},
    {"GapExampleCursorOnFillMark", "10", 'I', 4, 0, "12 3", false, "X=12_3", 3, 0, ""},
    {"LeadingFillMarksAreDropped", "10", 'I', 4, 0, kClear + kRightArrow + "7" + kEnter, true, "X=   7", 0, 1, "7"},
    {"InsertPushesLastCharacterOut", "1234", 'I', 4, 0, kIns + "5" + kEnter, true, "X=5123", 0, 1, "5123"},
    {"InsertFillingLastPositionLeaves", "12", 'I', 4, 0, kEnd + kIns + "34", true, "X=1234", 0, 2, "1234"},
    // Motion and deletion.
    {"LeftAtFirstPositionStays", "10", 'I', 4, 0, kLeft, false, "X=10__", 1, 0, ""},
    {"BackspaceAtFirstPositionStays", "10", 'I', 4, 0, "\x08", false, "X=10__", 1, 0, ""},
    {"RightAtLastPositionStays", "1234", 'I', 4, 0, kEnd + kRightArrow, false, "X=1234", 4, 0, ""},
    {"BackspaceDeletesBeforeCursor", "123", 'I', 4, 0, kEnd + "\x08", false, "X=12__", 3, 0, ""},
    {"DelDeletesAtCursor", "1234", 'I', 4, 0, kRightArrow + Ext(platform::kScanDel), false, "X=134_", 2, 0, ""},
    {"CtrlRightJustBehindText", "12", 'I', 4, 0, kEnd, false, "X=12__", 3, 0, ""},
    {"CtrlRightOnEmptyField", "10", 'I', 4, 0, kClear + kEnd, false, "X=____", 1, 0, ""},
    {"CtrlLeftToFirst", "12", 'I', 4, 0, kEnd + Ext(platform::kScanCtrlLeft), false, "X=12__", 1, 0, ""},
    {"TabToNextWord", "ab.cd", 'S', 8, 0, "\t", false, "X=ab.cd___", 4, 0, ""},
    {"TabStopsOnLastPosition", "ab.cd", 'S', 8, 0, "\t\t", false, "X=ab.cd___", 8, 0, ""},
    {"ShiftTabToWordStart", "ab.cd", 'S', 8, 0, kEnd + Ext(platform::kScanShiftTab), false, "X=ab.cd___", 4, 0, ""},
    {"ShiftTabToPreviousWord", "ab.cd", 'S', 8, 0, kEnd + Ext(15) + Ext(15), false, "X=ab.cd___", 1, 0, ""},
    {"ShiftTabAtFirstPositionStays", " ab", 'S', 8, 0, Ext(platform::kScanShiftTab), false, "X=_ab_____", 1, 0, ""},
    // Editing commands.
    {"CtrlRAllFillMarks", "10", 'I', 4, 0, kClear + kRight, false, "X=____", 4, 0, ""},
    {"CtrlROnShortText", "12", 'I', 4, 0, kRight, false, "X=__12", 3, 0, ""},
    {"CtrlRThenEnterLeftJustifies", "12", 'I', 4, 0, kRight + kEnter, true, "X=  12", 0, 1, "12"},
    {"CtrlLLeftJustifies", "10", 'I', 4, 0, kRight + kEnd + "\x0c", false, "X=10__", 1, 0, ""},
    {"CtrlDLowerCase", "AbC1", 'S', 6, 0, "\x04" + kEnter, true, "X=abc1__", 0, 1, "abc1"},
    {"CtrlUUpperCase", "aBc1", 'S', 6, 0, "\x15" + kEnter, true, "X=ABC1__", 0, 1, "ABC1"},
    {"CtrlECuts", "abc", 'S', 6, 0, kEnd + "\x05", false, "X=______", 1, 0, ""},
    {"CtrlEThenCtrlPPastes", "abc", 'S', 6, 0, "\x05" + kPaste + kEnter, true, "X=abc___", 0, 1, "abc"},
    {"CtrlFRepeatsCharacterBeforeCursor", "ab", 'S', 6, 0, kRightArrow + kRightArrow + "\x06", false, "X=abbbbb", 3, 0,
     ""},
    {"CtrlFAtFirstPosition", "ab", 'S', 6, 0, "\x06", false, "X=aaaaaa", 1, 0, ""},
    {"CtrlXClearsFromCursor", "1234", 'I', 4, 0, kRightArrow + kRightArrow + kClear, false, "X=12__", 3, 0, ""},
    {"FirstPasteBringsNoData", "10", 'I', 4, 0, kPaste, false, "X=No d", 1, 0, ""},
    {"NoDataRefusedAtFirstPosition", "10", 'I', 4, 0, kPaste + kRightArrow + kEnter, false, "X=No d", 1, 0, ""},
    {"NoDataFixedByClearing", "10", 'I', 4, 0, kPaste + kEnter + kClear + "7" + kEnter, true, "X=   7", 0, 1, "7"},
    // Text and character kinds.
    {"TextKeepsInnerSpacesDropsTrailing", "ab", 'S', 6, 0, kEnd + " c " + kEnter, true, "X=ab c__", 0, 1, "ab c"},
    {"EmptyTextIsStored", "ab", 'S', 4, 0, kClear + kEnter, true, "X=____", 0, 1, ""},
    {"CharacterFillsItsField", "x", 'C', 1, 0, "y", true, "X=y", 0, 2, "y"},
    {"CharacterSpaceStoredAsSpace", "x", 'C', 1, 0, " ", true, "X=_", 0, 2, " "},
    // Numbers as the field reads and shows them.
    {"LetterAfterDigits", "10", 'I', 4, 0, kClear + "12a" + kEnter, false, "X=12a_", 3, 0, ""},
    {"HexFFFFIsMinusOne", "0", 'I', 5, 0, kClear + "$FFFF", true, "X=   -1", 0, 2, "-1"},
    {"ShortIntKeepsLow8Bits", "0", 'H', 4, 0, kClear + "200" + kEnter, true, "X= -56", 0, 1, "-56"},
    {"NegativeTwoTo31Overflows", "0", 'L', 11, 0, kClear + "-2147483648", false, "X=-2147483648", 11, 0, ""},
    {"Real100Refused", "1", 'R', 5, 2, kClear + "100" + kEnter, false, "X=100__", 1, 0, ""},
    {"ThreeDecimalsStoredShownWithTwo", "1", 'R', 5, 2, kClear + "1.234", true, "X= 1.23", 0, 2, "1.234"},
    {"DecimalTextRoundsCorrectly", "0", 'R', 7, 2, kClear + "0.1" + kEnter, true, "X=   0.10", 0, 1, "0.1"},
    {"WholeRealStoredExactShownRounded", "0", 'R', 6, 0, kClear + "2.5" + kEnter, true, "X=     3", 0, 1, "2.5"},
};

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, FieldEditorTest, ::testing::ValuesIn(kCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// For what carries over from one field to the next: insert mode, cursor shape and paste buffer. A
// test may call Edit several times, and only SetUp resets the editor in between tests.
class FieldEditorState : public ::testing::Test {
 protected:
  void SetUp() override { InitFieldEditor(); }
  // Has a value when the keys ran out with the user still in the field and is empty when the field
  // was left. No label is written first, so the field begins in column 1 and Row gives its text
  // alone.
  std::optional<int> Edit(FieldVariable v, char kind, int width, int decimals = 0) {
    return test_support::RunUntilHalt([&] {
      GotoXY(1, kRow);
      EditField(v, kind, static_cast<std::int16_t>(width), static_cast<std::int16_t>(decimals), exit_code);
    });
  }
  test_support::TestMachine m;
  std::int16_t exit_code = -1;
};

TEST_F(FieldEditorState, InsertKeyTogglesModeAndCursorShape) {
  std::int16_t value = 12;
  // A shape the editor does not set itself, so any change to it would show.
  m.machine.Text().SetShape({0, 7});
  m.Type(kEnter);
  ASSERT_FALSE(Edit(&value, 'I', 4).has_value());
  EXPECT_EQ(m.machine.Text().Shape(), (platform::CursorShape{0, 7})) << "shape set without a mode change";

  // No Enter follows, because leaving would switch the mode off again before it could be checked.
  m.Type(kIns);
  ASSERT_TRUE(Edit(&value, 'I', 4).has_value());
  EXPECT_TRUE(InsertMode);
  EXPECT_EQ(m.machine.Text().Shape(), (platform::CursorShape{4, 7}));
}

// A gap sends the user back before the mode is reset; a parse error and
// leaving come after it.
TEST_F(FieldEditorState, InsertModeSurvivesAGapButNotAParseErrorOrLeaving) {
  // "1 3" has a gap and is refused with insert mode still on. The letter a has no gap but is no
  // number, so it is refused after the mode was reset. In the last row 3 is inserted before 12,
  // which stores 312.
  const struct {
    const char* name;
    std::string keys;
    bool left;
    bool insert_mode;
    std::int16_t value;
  } cases[] = {
      {"gap", kClear + kIns + "1 3" + kEnter, false, true, 12},
      {"parse error", kClear + kIns + "a" + kEnter, false, false, 12},
      {"leaving", kIns + "3" + kEnter, true, false, 312},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The gap row ends with insert mode on, which would make the Ins key of the next row switch it
    // off.
    InitFieldEditor();
    std::int16_t value = 12;
    m.Type(c.keys);
    EXPECT_EQ(Edit(&value, 'I', 4).has_value(), !c.left);
    EXPECT_EQ(InsertMode, c.insert_mode);
    EXPECT_EQ(m.machine.Text().Shape(), (platform::CursorShape{c.insert_mode ? std::uint8_t{4} : std::uint8_t{6}, 7}));
    EXPECT_EQ(value, c.value);
  }
}

TEST_F(FieldEditorState, PasteBufferStartsAsNoDataFollowedByZeros) {
  EXPECT_EQ(PasteBuffer.Length, 17);
  // Characters count from 1 in this buffer, and the length is kept apart from them.
  EXPECT_EQ(std::string(&PasteBuffer.Chars[1], 17), "No data available");
  for (int p = 18; p <= FieldCapacity; ++p) EXPECT_EQ(PasteBuffer.Chars[p], 0) << p;

  std::string text = "x";
  m.Type(kPaste);
  ASSERT_TRUE(Edit(&text, 'S', 20).has_value());
  // Paste fills the width of the field and does not stop at the length: 17 characters and 3 zeros
  // make up the 20. The s suffix is needed because a plain literal would end at the first zero.
  EXPECT_EQ(m.Row(kRow), "No data available\0\0\0"s) << "paste reads past the length";
}

TEST_F(FieldEditorState, LeftFieldResultIsPastedIntoTheNext) {
  std::int16_t first = 10;
  m.Type(kClear + "-5" + kEnter);
  ASSERT_FALSE(Edit(&first, 'I', 4).has_value());
  // The buffer takes the text without the spaces that right-justify it on the screen.
  EXPECT_EQ(PasteBuffer.Length, 2);
  EXPECT_EQ(std::string(&PasteBuffer.Chars[1], 2), "-5");

  double second = 0;
  m.Type(kPaste + kEnter);
  ASSERT_FALSE(Edit(&second, 'R', 7, 2).has_value());
  EXPECT_EQ(second, -5.0);
  EXPECT_EQ(m.Row(kRow), "  -5.00");
  // What is kept is the text as it was entered, not the -5.00 of the final display.
  EXPECT_EQ(std::string(&PasteBuffer.Chars[1], 3), "-5_") << "the result text, then fill marks";
}

TEST_F(FieldEditorState, CutTextPastesUntilTheFieldIsLeft) {
  std::string text = "abc";
  m.Type(
      "\x05"
      "xy" +
      kPaste + kEnter);
  ASSERT_FALSE(Edit(&text, 'S', 6).has_value());
  // The paste replaces the xy typed after the cut instead of joining it.
  EXPECT_EQ(text, "abc");
  EXPECT_EQ(PasteBuffer.Length, 3) << "replaced by the result when left";
}

TEST_F(FieldEditorState, LeavingKeepsPastePosition80) {
  // Fills all 80 positions of the buffer, so that whatever the second field leaves untouched can
  // be recognised by its x.
  std::string text(80, 'x');
  m.Type(kEnter);
  ASSERT_FALSE(Edit(&text, 'S', 80).has_value());
  text = "ab";
  m.Type(kEnter);
  ASSERT_FALSE(Edit(&text, 'S', 4).has_value());
  EXPECT_EQ(PasteBuffer.Length, 2);
  // The second field writes its two characters and fill marks up to position 79, so position 80
  // still holds the x of the first: 2 + 77 + 1 = 80.
  EXPECT_EQ(std::string(&PasteBuffer.Chars[1], 80), "ab" + std::string(77, '_') + "x");
}

TEST_F(FieldEditorState, CharacterFieldPastesWholeFieldText) {
  char c = 'q';
  m.Type(kEnter);
  ASSERT_FALSE(Edit(&c, 'C', 3).has_value());
  EXPECT_EQ(c, 'q');
  EXPECT_EQ(PasteBuffer.Length, 3);
  // Other kinds drop the fill marks at the end from the length; a character field counts its full
  // width of 3, though only the q goes into the variable.
  EXPECT_EQ(std::string(&PasteBuffer.Chars[1], 3), "q__");
  EXPECT_EQ(m.Row(kRow), "q__") << "no final display";
}

TEST_F(FieldEditorState, WidthAboveCapacityIsTakenAs80) {
  std::int16_t value = 7;
  m.Type(kEnd);
  ASSERT_TRUE(Edit(&value, 'I', 200).has_value());
  EXPECT_EQ(m.Row(kRow), "7" + std::string(79, '_'));
  // Nothing may run over into the next row, which a width of 200 would do if it were not cut to
  // 80.
  EXPECT_EQ(m.Row(kRow + 1), "");
  // One character of text puts Ctrl-Right on position 2, which is also column 2 without a label.
  EXPECT_EQ(m.machine.Text().CursorColumn(), 2);
}

TEST_F(FieldEditorState, MismatchedVariableIsNeitherReadNorWritten) {
  double real = 3.5;
  m.Type("5" + kEnter);
  ASSERT_FALSE(Edit(&real, 'I', 4).has_value());
  EXPECT_EQ(real, 3.5);
  // The field starts out empty instead of showing 3.5. The typed 5 is accepted and displayed as an
  // integer, but it does not reach the variable.
  EXPECT_EQ(m.Row(kRow), "   5");

  std::string text = "keep";
  m.Type("ab" + kEnter);
  // No kind has this letter; the field can still be edited and left, and the string keeps its
  // value.
  ASSERT_FALSE(Edit(&text, 'Z', 4).has_value());
  EXPECT_EQ(text, "keep");

  // A null pointer of the matching type is accepted as well: the field is left normally with
  // nowhere to store the 7.
  std::int16_t* none = nullptr;
  m.Type("7" + kEnter);
  EXPECT_FALSE(Edit(none, 'I', 4).has_value());
}

}  // namespace
