#include "input/field_editor.h"

void EnterParameters() {}
