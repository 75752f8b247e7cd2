// SPDX-License-Identifier: GPL-3.0-or-later
// One variable of every field kind, for tests that hand fields a variable.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "input/field_editor.h"

namespace test_support {

struct FieldVariables {
  std::int16_t i = 0;
  std::uint16_t w = 0;
  std::uint8_t b = 0;
  std::int8_t h = 0;
  std::int32_t l = 0;
  double r = 0.0;
  std::string s;
  char c = 0;

  // Sets the kind's variable from decimal text (reals as strtod reads them).
  void Set(char kind, const std::string& start) {
    switch (kind) {
      case 'I': i = static_cast<std::int16_t>(std::stol(start)); break;
      case 'W': w = static_cast<std::uint16_t>(std::stol(start)); break;
      case 'B': b = static_cast<std::uint8_t>(std::stol(start)); break;
      case 'H': h = static_cast<std::int8_t>(std::stol(start)); break;
      case 'L': l = static_cast<std::int32_t>(std::stol(start)); break;
      case 'R': r = std::strtod(start.c_str(), nullptr); break;
      case 'S': s = start; break;
      default: c = start.at(0); break;
    }
  }
  FieldVariable Of(char kind) {
    switch (kind) {
      case 'I': return &i;
      case 'W': return &w;
      case 'B': return &b;
      case 'H': return &h;
      case 'L': return &l;
      case 'R': return &r;
      case 'S': return &s;
      default: return &c;
    }
  }
  // Whole numbers and texts as text; reals are compared as numbers.
  std::string Text(char kind) const {
    switch (kind) {
      case 'I': return std::to_string(i);
      case 'W': return std::to_string(w);
      case 'B': return std::to_string(b);
      case 'H': return std::to_string(h);
      case 'L': return std::to_string(l);
      case 'S': return s;
      default: return std::string(1, c);
    }
  }
};

}  // namespace test_support
