// SPDX-License-Identifier: GPL-3.0-or-later
// The fourteen dialog rows as a run that keeps every default leaves them.
#pragma once

namespace test_support {

inline constexpr const char* kDefaultDialogRows[14] = {
    "(Number of spokes * stars/spoke must be less than 1500.)",
    "Input the # of spokes in the TARGET galaxy:   10",
    "Input the # of stars/spoke in the TARGET galaxy:   10",
    "Input mass fraction of INTRUDER in units of the TARGET galaxy mass  1.00",
    "The TARGET galaxy is located at 0,0,0.",
    "Input the initial X,Y,Z coordinates of the INTRUDER galaxy:",
    "X=   0.00",
    "Y=   0.00",
    "Z=   0.00",
    "The TARGET galaxy is initially at rest.",
    "Input the initial X,Y,Z velocities of the INTRUDER galaxy:",
    "VX=   0.00",
    "VY=   0.00",
    "VZ=   0.00",
};

}  // namespace test_support
