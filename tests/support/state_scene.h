// SPDX-License-Identifier: GPL-3.0-or-later
// The simulation's current state as a scene for the reference drawing of the
// views.
#pragma once

#include <algorithm>
#include <cstddef>

#include "sim/state.h"
#include "tests/support/reference_views.h"

namespace test_support {

// Both bodies and the first TotalStars stars, the count held to the arrays.
inline ReferenceScene SceneOfState() {
  const auto n = static_cast<std::size_t>(std::clamp<int>(GalaxyParams.TotalStars, 0, MaxStars));
  const auto body = [](const Body& b) { return ReferenceBody{b.X, b.Y, b.Z, b.Mass}; };
  return {body(Target), body(Intruder), {{&StarSet.X[1], n}, {&StarSet.Y[1], n}, {&StarSet.Z[1], n}}};
}

}  // namespace test_support
