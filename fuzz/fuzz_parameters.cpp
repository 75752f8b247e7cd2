// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary keys into the whole parameter dialog, started on any row where it
// fits. Checks that the cursor is always inside one of the nine fields, that
// every accepted value keeps its field's limits and the counts fit the star
// arrays, and that the prompts stand unchanged on their rows.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_host.h"
#include "input/field_editor.h"
#include "input/parameters.h"
#include "platform/console.h"
#include "sim/state.h"

namespace {

struct Prompt {
  int row;  // of the dialog, from 1
  const char* text;
};

const std::vector<Prompt> kPrompts = {
    {1, "(Number of spokes * stars/spoke must be less than 1500.)"},
    {2, "Input the # of spokes in the TARGET galaxy: "},
    {3, "Input the # of stars/spoke in the TARGET galaxy: "},
    {4, "Input mass fraction of INTRUDER in units of the TARGET galaxy mass "},
    {5, "The TARGET galaxy is located at 0,0,0."},
    {6, "Input the initial X,Y,Z coordinates of the INTRUDER galaxy:"},
    {7, "X="},
    {8, "Y="},
    {9, "Z="},
    {10, "The TARGET galaxy is initially at rest."},
    {11, "Input the initial X,Y,Z velocities of the INTRUDER galaxy:"},
    {12, "VX="},
    {13, "VY="},
    {14, "VZ="},
};

bool Inside(double v, double low, double high) { return v > low && v < high; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The dialog's last row stays above the bottom row, so nothing scrolls.
  const int first = data[0] % 11 + 1;
  fuzz::KeyFeeder host(data + 1, size - 1, 9);
  host.fields = {{45, first + 1, 4}, {50, first + 2, 4}, {68, first + 3, 5}, {3, first + 6, 7}, {3, first + 7, 7},
                 {3, first + 8, 7},  {4, first + 11, 7}, {4, first + 12, 7}, {4, first + 13, 7}};
  platform::Machine machine(platform::Adapter::kVga, host);
  platform::MachineScope scope(machine);
  InitFieldEditor();
  Target = {1, 2, 3, 4, 5, 6, 7};
  const Body target = Target;

  GotoXY(1, static_cast<std::int16_t>(first));
  EnterParameters();

  const GalaxyCounts& g = GalaxyParams;
  if (g.Spokes < 0 || g.StarsPerSpoke < 0 || g.Spokes * g.StarsPerSpoke > MaxStars ||
      g.TotalStars != g.Spokes * g.StarsPerSpoke)
    fuzz::Fail("counts outside the star arrays");
  if (!Inside(Intruder.Mass, -10, 100)) fuzz::Fail("mass fraction outside its bounds");
  for (const double v : {Intruder.X, Intruder.Y, Intruder.Z, Intruder.VX, Intruder.VY, Intruder.VZ})
    if (!Inside(v, -1000, 10000)) fuzz::Fail("position or velocity outside its bounds");
  if (std::memcmp(&Target, &target, sizeof target) != 0) fuzz::Fail("TARGET changed");
  if (WhereX() != 1 || WhereY() != first + 14) fuzz::Fail("cursor not below the dialog");
  if (InsertMode) fuzz::Fail("insert mode survives the dialog");
  // A line feed typed into a field moves the rest of its text to the next
  // row when the field is shown again; only then may a prompt be overwritten.
  if (std::memchr(data + 1, '\n', size - 1) == nullptr) {
    for (const Prompt& p : kPrompts) {
      const std::string text = p.text;
      for (std::size_t i = 0; i < text.size(); ++i)
        if (machine.Text().At(static_cast<int>(i) + 1, first + p.row - 1) != static_cast<std::uint8_t>(text[i]))
          fuzz::Fail("prompt changed");
    }
  }
  return 0;
}
