// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "input/number_syntax.h"
#include "tests/support/field_variables.h"

namespace {

using test_support::FieldVariables;

// Checks the path of a number through an input field: StartText turns a variable into the text the
// field opens with, ReadNumber turns typed text into a FieldNumber or an error position, and
// StoreNumber puts that number into a variable. A kind letter picks the variable type at each
// step, and FieldVariables supplies the variable to match. Tables cover both directions, and
// separate tests cover pointers whose type does not fit the kind. A number is stored only after
// ReadNumber has returned 0.
struct StartCase {
  const char* name;
  char kind;
  std::string value;
  int width;
  int decimals;
  std::string text;
};

// Width pads numbers on the left but never cuts them: "12345" stays whole in width 3. Text and
// characters are not padded, and "a b" stays whole in width 2. Negative decimals count as none, so
// -2.5 becomes "-3".
TEST(NumberSyntax, StartTextOfEveryKind) {
  const StartCase cases[] = {
      {"IntegerRightAligned", 'I', "-42", 5, 0, "  -42"},
      {"IntegerNeverCut", 'I', "12345", 3, 0, "12345"},
      {"UnsignedWord", 'W', "65535", 6, 0, " 65535"},
      {"Byte", 'B', "200", 4, 0, " 200"},
      {"ShortInt", 'H', "-128", 4, 0, "-128"},
      {"LongInt", 'L', "-2147483648", 11, 0, "-2147483648"},
      {"RealWithDecimals", 'R', "-1.5", 7, 2, "  -1.50"},
      {"RealRoundsHalfAwayFromZero", 'R', "0.125", 5, 2, " 0.13"},
      {"RealWithoutDecimalsIsWhole", 'R', "2.5", 4, 0, "   3"},
      {"RealNegativeDecimalsIsWhole", 'R', "-2.5", 4, -1, "  -3"},
      {"TextAsItIs", 'S', "a b", 2, 0, "a b"},
      {"TextCutToTheCapacity", 'S', std::string(81, 'x'), 80, 0, std::string(80, 'x')},
      {"CharacterAlone", 'C', "q", 5, 0, "q"},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    FieldVariables v;
    v.Set(c.kind, c.value);
    EXPECT_EQ(StartText(v.Of(c.kind), c.kind, c.width, c.decimals), c.text);
  }
}

TEST(NumberSyntax, AVariableThatDoesNotMatchStartsAsZeroOrEmpty) {
  FieldVariables v;
  v.r = 3.5;
  v.i = 7;
  v.s = "keep";
  v.c = 'q';
  EXPECT_EQ(StartText(&v.r, 'I', 4, 0), "   0");
  EXPECT_EQ(StartText(&v.i, 'R', 7, 2), "   0.00");
  // A null pointer of the right type counts as no match and must not be read.
  EXPECT_EQ(StartText(static_cast<std::int16_t*>(nullptr), 'I', 4, 0), "   0");
  EXPECT_EQ(StartText(&v.c, 'S', 4, 0), "");
  EXPECT_EQ(StartText(&v.s, 'C', 4, 0), "");
  EXPECT_EQ(StartText(&v.s, 'Z', 4, 0), "") << "an unknown kind";
}

// An error position counts from 1. Text that stops too early is refused one place behind its end,
// so "+" gives 2 and the empty text gives 1.
struct ReadCase {
  const char* name;
  char kind;
  const char* text;
  int width;
  int decimals;
  int error;           // 0: accepted
  std::string stored;  // when accepted, as FieldVariables::Text gives it (reals as strtod reads it)
};

class ReadNumberTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadNumberTest, GivesTheErrorPositionOrStoresTheValue) {
  const ReadCase& c = GetParam();
  FieldNumber number;
  ASSERT_EQ(ReadNumber(c.text, c.kind, c.width, c.decimals, number), c.error);
  // A refused text has nothing to store, so its row leaves the expected value empty.
  if (c.error != 0) return;
  FieldVariables v;
  StoreNumber(v.Of(c.kind), c.kind, number);
  if (c.kind == 'R') {
    // Compared exactly, with no tolerance: a real that is one rounding step off fails.
    EXPECT_EQ(v.r, std::strtod(c.stored.c_str(), nullptr));
    EXPECT_EQ(number.Real, v.r);
  } else {
    EXPECT_EQ(v.Text(c.kind), c.stored);
    // Whole must be cut to the kind as well, not just the variable: "300" for 'B' has to read 300
    // - 256 = 44 in both places.
    EXPECT_EQ(std::to_string(number.Whole), c.stored) << "the value is shown as the variable holds it";
  }
}

// Decimal digits are checked before the sign applies, so -2147483648 fails at its last digit,
// position 11, though the value would fit; hexadecimal may use all 32 bits. With decimals, the
// rows for reals fit an upper bound of 10^(width - decimals - 1) and a lower one of -10^(width -
// decimals - 2), both excluded and neither nearer to zero than ten. Width 5 with 2 decimals thus
// takes values between -10 and 100. A value out of bounds is refused at position 1, a syntax error
// where it occurs.
const ReadCase kReadCases[] = {
    // Whole numbers: decimal or $hexadecimal, 32 bits, cut to the kind.
    {"Decimal", 'I', "12", 4, 0, 0, "12"},
    {"PlusSign", 'I', "+7", 4, 0, 0, "7"},
    {"EmptyRefusedAtOne", 'I', "", 4, 0, 1, ""},
    {"SignAloneEndsEarly", 'I', "+", 4, 0, 2, ""},
    {"LetterAfterDigits", 'I', "12a", 4, 0, 3, ""},
    {"Hex", 'I', "$A", 4, 0, 0, "10"},
    {"HexLowerCase", 'L', "$ff", 4, 0, 0, "255"},
    {"HexWithoutDigits", 'I', "-$", 4, 0, 3, ""},
    {"BadHexDigit", 'I', "$1G", 4, 0, 3, ""},
    {"HexFFFFIsMinusOne", 'I', "$FFFF", 5, 0, 0, "-1"},
    {"UnsignedKeepsLow16Bits", 'W', "-$1", 5, 0, 0, "65535"},
    {"ByteKeepsLow8Bits", 'B', "300", 4, 0, 0, "44"},
    {"ShortIntKeepsLow8Bits", 'H', "200", 4, 0, 0, "-56"},
    {"LargestLong", 'L', "2147483647", 11, 0, 0, "2147483647"},
    {"DecimalOverflowAtItsDigit", 'L', "2147483648", 11, 0, 10, ""},
    {"NegativeTwoTo31Overflows", 'L', "-2147483648", 11, 0, 11, ""},
    {"SignAppliesToHexBits", 'L', "-$80000000", 11, 0, 0, "-2147483648"},
    {"HexAllOnesIsMinusOne", 'L', "$FFFFFFFF", 10, 0, 0, "-1"},
    {"HexOver32BitsAtItsDigit", 'L', "$100000000", 10, 0, 10, ""},
    {"NoPointInWholeNumbers", 'I', "1.5", 4, 0, 2, ""},
    // Reals: the bounds follow width and decimals.
    {"RealBelow100Accepted", 'R', "99.99", 5, 2, 0, "99.99"},
    {"Real100Refused", 'R', "100", 5, 2, 1, ""},
    {"RealAboveMinus10Accepted", 'R', "-9.99", 5, 2, 0, "-9.99"},
    {"RealMinus10Refused", 'R', "-10", 5, 2, 1, ""},
    {"RealBelow10000Accepted", 'R', "9999.99", 7, 2, 0, "9999.99"},
    {"Real10000Refused", 'R', "10000", 7, 2, 1, ""},
    {"RealAboveMinus1000Accepted", 'R', "-999.99", 7, 2, 0, "-999.99"},
    {"RealMinus1000Refused", 'R', "-1000", 7, 2, 1, ""},
    {"NarrowFieldBoundsAreTen", 'R', "9.5", 3, 2, 0, "9.5"},
    {"NarrowFieldRefusesTen", 'R', "-10", 3, 2, 1, ""},
    {"NoBoundsWithoutDecimals", 'R', "1e30", 4, 0, 0, "1e30"},
    // Reals: the syntax, correctly rounded.
    {"ThreeDecimalsStoredInFull", 'R', "1.234", 5, 2, 0, "1.234"},
    {"DecimalTextRoundsCorrectly", 'R', "0.1", 7, 2, 0, "0.1"},
    {"ExponentReads", 'R', "1e3", 7, 2, 0, "1000"},
    {"UpperCaseExponentAndSign", 'R', "-2.5E+1", 7, 2, 0, "-25"},
    {"PointAloneIsZero", 'R', ".", 5, 2, 0, "0"},
    {"PointWithoutWholePart", 'R', "-.5", 5, 2, 0, "-0.5"},
    {"SmallestExponent", 'R', "1e-63", 7, 2, 0, "1e-63"},
    {"LargestExponent", 'R', "1e63", 7, 0, 0, "1e63"},
    {"ExponentOutOfRangeBehindIt", 'R', "1e64", 7, 2, 5, ""},
    {"ExponentMissing", 'R', "1e", 7, 2, 3, ""},
    {"SecondPoint", 'R', "1.2.3", 7, 2, 4, ""},
    {"NoMantissa", 'R', "e5", 7, 2, 1, ""},
    {"SignAloneIsNoMantissa", 'R', "-", 7, 2, 2, ""},
    {"HexExponent", 'R', "1e$A", 12, 0, 0, "1e10"},
    {"WholeRealStoredExact", 'R', "2.5", 6, 0, 0, "2.5"},
};

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ReadNumberTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(NumberSyntax, RealsRoundOnceFromTheWholeDecimalText) {
  // 2^53 + 1 lies halfway between two reals and goes to the even one; any
  // digit behind it tips it up, which a digit-by-digit sum in doubles misses.
  FieldNumber number;
  // Zero decimals switch the bounds off, so a value this large is not refused. The reals around it
  // are 2 apart: ...992 and ...994.
  ASSERT_EQ(ReadNumber("9007199254740993", 'R', 20, 0, number), 0);
  EXPECT_EQ(number.Real, 9007199254740992.0);
  ASSERT_EQ(ReadNumber("9007199254740993.0000000001", 'R', 30, 0, number), 0);
  EXPECT_EQ(number.Real, 9007199254740994.0);
}

// Whole and Real get different values, both unlike the variables' own, so a store through the
// wrong type would change what is compared below.
TEST(NumberSyntax, StoreNumberLeavesAVariableThatDoesNotMatch) {
  FieldVariables v;
  v.r = 3.5;
  v.i = 7;
  FieldNumber number;
  number.Whole = 5;
  number.Real = 9.0;
  StoreNumber(&v.r, 'I', number);
  StoreNumber(&v.i, 'R', number);
  StoreNumber(static_cast<std::int16_t*>(nullptr), 'I', number);
  EXPECT_EQ(v.r, 3.5);
  EXPECT_EQ(v.i, 7);
}

}  // namespace
