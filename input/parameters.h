// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter dialog, built on the field editor.
#pragma once

// Fills GalaxyParams and the INTRUDER's entered values.
void EnterParameters();
