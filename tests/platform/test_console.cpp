// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/number_text.h"
#include "tests/support/test_machine.h"

using test_support::RunUntilHalt;
using test_support::TestMachine;

// Checks the text screen, the number formats, the keyboard and the user break through the free
// functions a program calls. Those functions act on the TestMachine that is alive at the moment,
// so each test that needs a screen or keys creates one first and then reads the result back from
// its rows, its cursor or its host. Number formatting needs no machine and is called directly.
// Columns and rows count from 1, on a screen of 80 by 25.
TEST(Console, WritesFromTheCursorAndEndsBehindTheText) {
  TestMachine pc;
  GotoXY(5, 3);
  WriteText("abc");
  EXPECT_EQ(pc.Row(3), "    abc");
  EXPECT_EQ(WhereX(), 8);
  EXPECT_EQ(WhereY(), 3);
  WriteChar('d');
  EXPECT_EQ(WhereX(), 9);
}

TEST(Console, WrapsAtColumn80AndScrollsOnTheLastRow) {
  TestMachine pc;
  GotoXY(79, 1);
  // The x and y take columns 79 and 80, and z goes on in column 1 of the next row.
  WriteText("xyz");
  EXPECT_EQ(pc.Row(1).substr(78), "xy");
  EXPECT_EQ(pc.Row(2), "z");
  EXPECT_EQ(WhereX(), 2);

  ClrScr();
  WriteText("top");
  GotoXY(1, 25);
  WriteText("bottom");
  // A line end on row 25 moves every row up by one: "bottom" goes to row 24 and row 1 is lost.
  WriteLineEnd();
  EXPECT_EQ(pc.Row(24), "bottom");
  EXPECT_EQ(pc.Row(25), "");
  EXPECT_EQ(WhereY(), 25);
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(pc.Row(1), "");  // "top" scrolled off

  GotoXY(80, 25);
  // The cursor wraps as soon as column 80 is written, not when the next character comes.
  WriteChar('w');  // the last cell wraps and scrolls too
  EXPECT_EQ(pc.Row(24).back(), 'w');
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 25);
}

TEST(Console, ControlCodes) {
  TestMachine pc;
  GotoXY(1, 2);
  // Backspace only moves the cursor; it is the c that replaces the b.
  WriteText("ab\bc");  // backspace then overwrite
  EXPECT_EQ(pc.Row(2), "ac");
  WriteText("\r");
  EXPECT_EQ(WhereX(), 1);
  WriteText("\b\b");  // never past column 1
  EXPECT_EQ(WhereX(), 1);
  WriteText("\a");  // bell shows nothing and tells the host
  EXPECT_EQ(pc.Row(2), "ac");
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(pc.host.bells, 1);
  // Bells take no cell, so x and y end up side by side. Two bells here and one from WriteChar
  // bring the count from 1 to 4.
  WriteText("x\a\ay");
  WriteChar('\a');
  EXPECT_EQ(pc.host.bells, 4);
  EXPECT_EQ(pc.Row(2), "xy");
  GotoXY(4, 2);
  WriteText("\n");  // line feed keeps the column
  EXPECT_EQ(WhereX(), 4);
  EXPECT_EQ(WhereY(), 3);
  GotoXY(1, 25);
  // On the last row a line feed scrolls, and the cursor stays on row 25.
  WriteText("last\n");
  EXPECT_EQ(pc.Row(24), "last");
  EXPECT_EQ(WhereY(), 25);
}

TEST(Console, ClearScreenAndCursorPositions) {
  TestMachine pc;
  WriteText("hello");
  GotoXY(10, 10);
  ClrScr();
  EXPECT_EQ(pc.Row(1), "");
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 1);
  const struct { int column, row; } off_screen[] = {{0, 5}, {81, 5}, {5, 0}, {5, 26}, {-1, -1}};
  GotoXY(7, 8);
  // A position is refused as a whole: {0, 5} must not move the cursor to row 5 although that row
  // exists.
  for (const auto& p : off_screen) {
    GotoXY(static_cast<std::int16_t>(p.column), static_cast<std::int16_t>(p.row));
    EXPECT_EQ(WhereX(), 7);
    EXPECT_EQ(WhereY(), 8);
  }
  GotoXY(80, 25);
  EXPECT_EQ(WhereX(), 80);
  EXPECT_EQ(WhereY(), 25);
}

// Width is a minimum, so 12345 is written in full in width 3. The smallest value is spelled as a
// difference because 2147483648 does not fit a 32-bit int.
TEST(NumberText, Integers) {
  const struct {
    std::int32_t value;
    int width;
    const char* text;
  } cases[] = {
      {10, 4, "  10"}, {-5, 4, "  -5"}, {12345, 3, "12345"}, {0, 0, "0"}, {-2147483647 - 1, 1, "-2147483648"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::FormatInteger(c.value, c.width), c.text) << c.value;
}

// Sending ties to even would give 0.12 for 0.125 and 2 for 2.5, so these rows pin the other rule.
// Large values are written out in full, without an exponent.
TEST(NumberText, RealsRoundFromTheExactValueHalvesAwayFromZero) {
  const struct {
    double value;
    int width, decimals;
    const char* text;
  } cases[] = {
      {1.0, 5, 2, " 1.00"},     {0.0, 7, 2, "   0.00"},
      {0.125, 0, 2, "0.13"},                                // an exact tie
      {-0.125, 0, 2, "-0.13"},  {2.675, 0, 2, "2.67"},      // stored just below 2.675
      {1.005, 0, 2, "1.00"},                                // stored just below 1.005
      {99.995, 6, 2, "100.00"},                             // stored just above 99.995
      {-0.001, 0, 2, "0.00"},                               // rounds to zero: no minus sign
      {-0.0, 5, 2, " 0.00"},    {12.3456, 5, 3, "12.346"},  // never cut
      {2.5, 0, 0, "3"},                                     // no decimals: whole number, no point
      {-2.5, 3, 0, " -3"},      {1e20, 0, 1, "100000000000000000000.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::FormatReal(c.value, c.width, c.decimals), c.text) << c.value;
}

TEST(NumberText, DecimalsBeyondTheExactExpansionAreZeros) {
  const std::string text = platform::FormatReal(0.5, 0, 3000);
  // "0." and 3000 decimals make 3002 characters.
  EXPECT_EQ(text.size(), 3002u);
  EXPECT_EQ(text.substr(0, 4), "0.50");
  EXPECT_EQ(text.find_first_not_of('0', 3), std::string::npos);
  const std::string tiny = platform::FormatReal(5e-324, 0, 1200);
  // The smallest double, 2^-1074, is 4.94...e-324 and ends in a 5 at the
  // 1074th decimal.
  ASSERT_EQ(tiny.size(), 1202u);
  // Decimal n stands at index 2 + n - 1, behind the "0.". The first digit that is not zero is
  // decimal 324, at index 2 + 323.
  EXPECT_EQ(tiny.substr(2 + 323, 3), "494");
  EXPECT_EQ(tiny[2 + 1073], '5');
  EXPECT_EQ(tiny.find_first_not_of('0', 2 + 1074), std::string::npos);
}

TEST(Console, WriteIntegerAndRealUseTheSharedFormats) {
  TestMachine pc;
  WriteInteger(-42, 6);
  WriteReal(3.14159, 7, 2);
  EXPECT_EQ(pc.Row(1), "   -42   3.14");
}

// An extended key is read as 0 followed by its scan code, so a reader that gets 0 must read once
// more.
TEST(Keyboard, KeyAvailableConsumesNothingAndExtendedKeysComeInTwoReads) {
  TestMachine pc;
  EXPECT_FALSE(KeyPressed());
  pc.Type("a");
  pc.TypeExtended(72);
  EXPECT_TRUE(KeyPressed());
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_TRUE(KeyPressed());  // the scan code counts as waiting
  EXPECT_EQ(ReadKey(), 72);
  EXPECT_FALSE(KeyPressed());
}

TEST(Keyboard, UpCaseChangesOnlyTheLettersAToZ) {
  // The neighbours of both letter ranges, and code page 437 letters above 127.
  const struct {
    std::uint8_t in, out;
  } cases[] = {{'a', 'A'}, {'z', 'Z'}, {'m', 'M'}, {'`', '`'}, {'{', '{'}, {'A', 'A'}, {'Z', 'Z'},
               {'@', '@'}, {'[', '['}, {0, 0},     {27, 27},   {132, 132}, {148, 148}, {255, 255}};
  // The braces turn the byte into an int, so a failure prints its number and not a raw character.
  for (const auto& c : cases) EXPECT_EQ(UpCase(c.in), c.out) << int{c.in};
}

TEST(UserBreak, EndsTheProgramAtTheNextReadPollOrWrite) {
  const struct {
    const char* name;
    void (*operation)();
  } operations[] = {
      {"read key", [] { ReadKey(); }},
      {"key available", [] { KeyPressed(); }},
      {"write text", [] { WriteText("x"); }},
      {"write line end", [] { WriteLineEnd(); }},
  };
  for (const auto& op : operations) {
    // A break ends the program, so each operation gets a machine of its own.
    TestMachine pc;
    // With a key waiting, ReadKey could return at once; the break must still win.
    pc.Type("k");
    pc.machine.RequestBreak();
    EXPECT_EQ(RunUntilHalt(op.operation), 255) << op.name;
    EXPECT_EQ(pc.Row(1), "") << op.name;
  }
}

// No break is requested here: the host raises it when ReadKey would wait for a key that never
// comes. This keeps a test that types too few keys from hanging.
TEST(UserBreak, ReadKeyWithNothingTypedEndsWhenTheHostBreaks) {
  TestMachine pc;
  EXPECT_EQ(RunUntilHalt([] { ReadKey(); }), 255);
}
