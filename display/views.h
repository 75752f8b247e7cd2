// SPDX-License-Identifier: GPL-3.0-or-later
// View rendering: the top view and the side view of the simulation state.
#pragma once

// Draws the top view and the side view of the current state.
void DrawViews();
