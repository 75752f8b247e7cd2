// SPDX-License-Identifier: GPL-3.0-or-later
// Prints a checksum of the whole simulation state after 1000 steps of a
// 1500-star encounter: built for the desktop and for node, the two must print
// the same, since both builds hold the same bits.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "display/globals.h"
#include "sim/state.h"

namespace {

// FNV-1a over the bits of each value.
void Mix(std::uint64_t& hash, double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  for (int shift = 0; shift < 64; shift += 8) hash = (hash ^ ((bits >> shift) & 0xFF)) * 0x100000001b3ull;
}

void Mix(std::uint64_t& hash, const Body& body) {
  for (const double value : {body.X, body.Y, body.Z, body.VX, body.VY, body.VZ, body.Mass}) Mix(hash, value);
}

}  // namespace

int main() {
  DisplayGeometry.MaxY = 479;
  GalaxyParams = {30, 50, 1500};
  Intruder = Body{-60, 25, 8, 0.4, -0.15, -0.05, 0.75};
  BuildGalaxy();
  for (int step = 0; step < 1000; ++step) AdvanceStep();
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const double* axis : {StarSet.X, StarSet.Y, StarSet.Z, StarSet.VX, StarSet.VY, StarSet.VZ})
    for (int k = 0; k <= MaxStars; ++k) Mix(hash, axis[k]);
  Mix(hash, Target);
  Mix(hash, Intruder);
  Mix(hash, Softening);
  std::printf("%016llx\n", static_cast<unsigned long long>(hash));
  return 0;
}
