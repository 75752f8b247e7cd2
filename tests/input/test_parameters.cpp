// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/field_editor.h"
#include "input/parameters.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "sim/state.h"
#include "tests/support/default_dialog.h"
#include "tests/support/test_machine.h"

namespace {

using test_support::Ext;

// Runs the whole parameter dialog on a simulated machine and checks the screen, the cursor and the
// global GalaxyParams and Intruder. A test queues its keys first and then calls Run, which gives
// no value when the dialog returns and an exit code when the keys run out in the middle of it.
// Tests that want to look at a field still open therefore type too few keys on purpose. Rows are
// counted from the top of the dialog, not of the screen.
const std::string kEnter = "\r";
// Empties the field so that the typed value replaces the default. Without it, typing overwrites in
// place: a "2" turns the mass 1.00 into 2.00.
const std::string kClear = "\x18";

// The dialog begins under the banner, at column 1 of row 11.
constexpr int kFirstRow = 11;

class ParameterDialog : public ::testing::Test {
 protected:
  // The globals outlive a single test, so they get values the dialog would not leave by itself. A
  // default seen later must then have been set by EnterParameters.
  void SetUp() override {
    InitFieldEditor();
    GalaxyParams = {-1, -1, -1};
    Intruder = {9, 9, 9, 9, 9, 9, 9};
  }
  // The cursor is placed first because the dialog writes from wherever it stands.
  std::optional<int> Run() {
    return test_support::RunUntilHalt([] {
      GotoXY(1, kFirstRow);
      EnterParameters();
    });
  }
  // Field row r of the dialog (1 = the first row).
  std::string Row(int r) const { return m.Row(kFirstRow + r - 1); }
  // Each test gets a new fixture object, and with it an empty screen and no keys left over from
  // the test before.
  test_support::TestMachine m;
};

TEST_F(ParameterDialog, EnterInEveryFieldKeepsTheDefaults) {
  // Nine fields: two counts, the mass, three coordinates and three velocities.
  for (int field = 0; field < 9; ++field) m.Type(kEnter);
  ASSERT_FALSE(Run().has_value());
  for (int r = 1; r <= 14; ++r) EXPECT_EQ(Row(r), test_support::kDefaultDialogRows[r - 1]) << "row " << r;
  EXPECT_EQ(Row(15), "");
  EXPECT_EQ(m.Row(kFirstRow - 1), "");
  // The 14 rows fill screen rows 11 to 24, so the cursor ends on row 25 and nothing scrolls.
  EXPECT_EQ(m.machine.Text().CursorRow(), kFirstRow + 14);
  EXPECT_EQ(m.machine.Text().CursorColumn(), 1);
  EXPECT_EQ(GalaxyParams.Spokes, 10);
  EXPECT_EQ(GalaxyParams.StarsPerSpoke, 10);
  EXPECT_EQ(GalaxyParams.TotalStars, 100);
  EXPECT_EQ(Intruder.Mass, 1.0);
  for (double v : {Intruder.X, Intruder.Y, Intruder.Z, Intruder.VX, Intruder.VY, Intruder.VZ}) EXPECT_EQ(v, 0.0);
}

// No key is typed, so the program ends at the first read and the screen stays as the open field
// drew it: text at the left, free cells as underscores.
TEST_F(ParameterDialog, FirstFieldShowsTheDefaultAtColumn45) {
  EXPECT_TRUE(Run().has_value());
  EXPECT_EQ(Row(2), "Input the # of spokes in the TARGET galaxy: 10__");
  EXPECT_EQ(m.machine.Text().At(45, kFirstRow + 1), '1');
  EXPECT_EQ(m.machine.Text().CursorColumn(), 45);
  EXPECT_EQ(m.machine.Text().CursorRow(), kFirstRow + 1);
  EXPECT_EQ(GalaxyParams.Spokes, 10) << "defaults set before the first prompt";
  EXPECT_EQ(Intruder.VZ, 0.0);
}

TEST_F(ParameterDialog, FieldsBeginWhereTheirPromptsEnd) {
  // Each row's field is typed into at its first column: a character there
  // proves the cursor stood on it.
  m.Type(kEnter + kEnter + "2");
  EXPECT_TRUE(Run().has_value());
  EXPECT_EQ(Row(4), "Input mass fraction of INTRUDER in units of the TARGET galaxy mass 2.00_");
  EXPECT_EQ(m.machine.Text().At(68, kFirstRow + 3), '2');
  EXPECT_EQ(m.machine.Text().CursorColumn(), 69);
}

// After a field is left, its value is shown right-aligned in the field's format, so 2.5 reads "
// 2.50".
TEST_F(ParameterDialog, TypedValuesLandInTheState) {
  m.Type(kClear + "30" + kEnter);
  m.Type(kClear + "50" + kEnter);
  m.Type(kClear + "2.5" + kEnter);
  m.Type(kClear + "-100" + kEnter);
  m.Type(kClear + "50" + kEnter);
  m.Type(kClear + "1e2" + kEnter);
  m.Type(kClear + "-1.5" + kEnter);
  m.Type(kClear + ".25" + kEnter);
  // No Enter here: the seventh character fills the field, and that alone ends it.
  m.Type(kClear + "9999.99");
  ASSERT_FALSE(Run().has_value());
  EXPECT_EQ(GalaxyParams.Spokes, 30);
  EXPECT_EQ(GalaxyParams.StarsPerSpoke, 50);
  EXPECT_EQ(GalaxyParams.TotalStars, 1500) << "a product of exactly MaxStars fits";
  EXPECT_EQ(Intruder.Mass, 2.5);
  EXPECT_EQ(Intruder.X, -100.0);
  EXPECT_EQ(Intruder.Y, 50.0);
  EXPECT_EQ(Intruder.Z, 100.0);
  EXPECT_EQ(Intruder.VX, -1.5);
  EXPECT_EQ(Intruder.VY, 0.25);
  EXPECT_EQ(Intruder.VZ, 9999.99);
  EXPECT_EQ(Row(2), "Input the # of spokes in the TARGET galaxy:   30");
  EXPECT_EQ(Row(4), "Input mass fraction of INTRUDER in units of the TARGET galaxy mass  2.50");
  EXPECT_EQ(Row(7), "X=-100.00");
  EXPECT_EQ(Row(14), "VZ=9999.99");
}

// Zero is a valid count, unlike a negative one; the total is simply 0 * 1 = 0.
TEST_F(ParameterDialog, ZeroCountGivesNoStars) {
  m.Type(kClear + "0" + kEnter);
  m.Type(kClear + "1" + kEnter);
  for (int field = 0; field < 7; ++field) m.Type(kEnter);
  ASSERT_FALSE(Run().has_value());
  EXPECT_EQ(GalaxyParams.Spokes, 0);
  EXPECT_EQ(GalaxyParams.StarsPerSpoke, 1);
  EXPECT_EQ(GalaxyParams.TotalStars, 0);
}

// The last two members are the counts expected in GalaxyParams once the keys have run out.
struct Refusal {
  const char* name;
  std::string keys;  // run out while the user is kept in a count field
  int row;           // dialog row of that field
  int column;        // its first column
  std::int16_t spokes;
  std::int16_t stars_per_spoke;
};

// Lets the test framework print a case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const Refusal& r) { return os << r.name; }

// ParameterDialog is already a Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class CountRefusal : public ParameterDialog, public ::testing::WithParamInterface<Refusal> {};

TEST_P(CountRefusal, KeepsTheUserInTheFieldWithTheLastAcceptedValue) {
  const Refusal& r = GetParam();
  m.Type(r.keys);
  EXPECT_TRUE(Run().has_value());
  EXPECT_EQ(m.machine.Text().CursorRow(), kFirstRow + r.row - 1);
  EXPECT_EQ(m.machine.Text().CursorColumn(), r.column);
  const std::string shown = std::to_string(r.row == 2 ? r.spokes : r.stars_per_spoke);
  // The open field is four cells wide: 10 must show as "10__", while 1500 leaves no underscore.
  EXPECT_EQ(Row(r.row).substr(static_cast<std::size_t>(r.column - 1)), (shown + "____").substr(0, 4));
  EXPECT_EQ(GalaxyParams.Spokes, r.spokes);
  EXPECT_EQ(GalaxyParams.StarsPerSpoke, r.stars_per_spoke);
}

// A refusal undoes only the field it happens in: 100 spokes are kept when 16 stars each would make
// 1600, above the limit of 1500. Four digits fill a count field, so "1501" and "1500" need no
// Enter.
INSTANTIATE_TEST_SUITE_P(
    Counts, CountRefusal,
    ::testing::Values(
        Refusal{"NegativeSpokes", kClear + "-5" + kEnter, 2, 45, 10, 10},
        Refusal{"NegativeStarsPerSpoke", kEnter + kClear + "-1" + kEnter, 3, 50, 10, 10},
        Refusal{"ProductAboveMaxStars", kClear + "100" + kEnter + kClear + "16" + kEnter, 3, 50, 100, 10},
        Refusal{"SpokesAboveMaxStars", kClear + "1501", 2, 45, 10, 10},
        Refusal{"MaxStarsSpokesTakeOneStarEach", kClear + "1500" + kClear + "2" + kEnter, 3, 50, 1500, 10},
        Refusal{"RefusedAgainAfterRefusal", kClear + "-5" + kEnter + kClear + "-7" + kEnter, 2, 45, 10, 10}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Each count is refused once and then accepted: -5 gives way to 100, and 16 to 15, as 100 * 15 is
// exactly 1500.
TEST_F(ParameterDialog, RefusedCountCanBeCorrected) {
  m.Type(kClear + "-5" + kEnter + kClear + "100" + kEnter);
  m.Type(kClear + "16" + kEnter + kClear + "15" + kEnter);
  for (int field = 0; field < 7; ++field) m.Type(kEnter);
  ASSERT_FALSE(Run().has_value());
  EXPECT_EQ(GalaxyParams.Spokes, 100);
  EXPECT_EQ(GalaxyParams.StarsPerSpoke, 15);
  EXPECT_EQ(GalaxyParams.TotalStars, 1500);
  EXPECT_EQ(Row(2), "Input the # of spokes in the TARGET galaxy:  100");
  EXPECT_EQ(Row(3), "Input the # of stars/spoke in the TARGET galaxy:   15");
}

// One ending key for each of the nine fields. Up and PgUp do not lead back to an earlier field,
// and neither \x03 nor a function key abandons the dialog.
TEST_F(ParameterDialog, AnyEndingKeyGoesOnLikeEnter) {
  m.Type(Ext(platform::kScanUp));
  m.Type(Ext(platform::kScanPgUp));
  m.Type(Ext(platform::kScanF1));
  m.Type("\x03");
  m.Type(Ext(platform::kScanHome));
  m.Type(Ext(platform::kScanF10));
  m.Type(Ext(platform::kScanDown));
  m.Type(Ext(platform::kScanEnd));
  // The typed value counts whichever key ends the field, so F12 stores 12.5 just as Enter would.
  m.Type(kClear + "12.5" + Ext(platform::kScanF12));
  ASSERT_FALSE(Run().has_value());
  EXPECT_EQ(GalaxyParams.TotalStars, 100);
  EXPECT_EQ(Intruder.Mass, 1.0);
  EXPECT_EQ(Intruder.VZ, 12.5);
  EXPECT_EQ(Row(13), "VY=   0.00");
  EXPECT_EQ(Row(14), "VZ=  12.50");
}

}  // namespace
