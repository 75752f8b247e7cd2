// The parameter dialog, built on the field editor.
#pragma once

// Fills GalaxyParams and the INTRUDER's entered values.
void EnterParameters();
