#include "input/field_editor.h"

void EditField(FieldVariable, char, std::int16_t, std::int16_t, std::int16_t& exit_code) { exit_code = 1; }

void InitFieldEditor() {}
