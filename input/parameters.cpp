// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/parameters.h"

#include <string_view>

#include "input/field_editor.h"
#include "input/parameters.h"
#include "platform/console.h"
#include "platform/pc_memory.h"
#include "sim/state.h"

namespace {

// Receives every field's exit code; the dialog goes on however a field is left.
NEBULOR_PC_MEMORY std::int16_t FieldExit;

void EditReal(std::string_view prompt, double& value, std::int16_t width) {
  WriteText(prompt);
  EditField(&value, 'R', width, 2, FieldExit);
  WriteLineEnd();
}

bool CountsFit(std::int16_t count, std::int16_t other) { return count >= 0 && other >= 0 && count * other <= MaxStars; }

// A count field that keeps the user in it, as the editor does with text that
// does not convert, until the counts fit the star arrays. A refused entry
// starts the field over with the last accepted value.
void EditCount(std::string_view prompt, std::int16_t& count, std::int16_t other) {
  WriteText(prompt);
  const std::int16_t column = WhereX();
  const std::int16_t row = WhereY();
  std::int16_t entered = count;
  for (;;) {
    GotoXY(column, row);
    EditField(&entered, 'I', 4, 0, FieldExit);
    if (CountsFit(entered, other)) break;
    entered = count;
  }
  count = entered;
  WriteLineEnd();
}

void Say(std::string_view text) {
  WriteText(text);
  WriteLineEnd();
}

}  // namespace

void EnterParameters() {
  GalaxyParams.Spokes = 10;
  GalaxyParams.StarsPerSpoke = 10;
  Intruder.Mass = 1.0;
  Intruder.X = 0.0;
  Intruder.Y = 0.0;
  Intruder.Z = 0.0;
  Intruder.VX = 0.0;
  Intruder.VY = 0.0;
  Intruder.VZ = 0.0;
  Say("(Number of spokes * stars/spoke must be less than 1500.)");
  // The product is checked once both counts are known; a partner of one lets
  // the spokes field refuse what no number of stars per spoke could fit.
  EditCount("Input the # of spokes in the TARGET galaxy: ", GalaxyParams.Spokes, 1);
  EditCount("Input the # of stars/spoke in the TARGET galaxy: ", GalaxyParams.StarsPerSpoke, GalaxyParams.Spokes);
  GalaxyParams.TotalStars = static_cast<std::int16_t>(GalaxyParams.StarsPerSpoke * GalaxyParams.Spokes);
  EditReal("Input mass fraction of INTRUDER in units of the TARGET galaxy mass ", Intruder.Mass, 5);
  Say("The TARGET galaxy is located at 0,0,0.");
  Say("Input the initial X,Y,Z coordinates of the INTRUDER galaxy:");
  EditReal("X=", Intruder.X, 7);
  EditReal("Y=", Intruder.Y, 7);
  EditReal("Z=", Intruder.Z, 7);
  Say("The TARGET galaxy is initially at rest.");
  Say("Input the initial X,Y,Z velocities of the INTRUDER galaxy:");
  EditReal("VX=", Intruder.VX, 7);
  EditReal("VY=", Intruder.VY, 7);
  EditReal("VZ=", Intruder.VZ, 7);
}
