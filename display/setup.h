// SPDX-License-Identifier: GPL-3.0-or-later
// Display setup: the graphics mode, the screen's measures and the view frames.
#pragma once

// Sets AspectFactor, MaxX and MaxY from the open graphics mode.
void MeasureScreen();
// Detects the adapter, opens its graphics mode (or refuses the adapter and
// ends the program), measures the screen and draws the two view frames.
void SetupDisplay();
