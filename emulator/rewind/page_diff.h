// SPDX-License-Identifier: GPL-3.0-or-later
// A page of video memory kept as the runs in which it differs from a base
// page of the same size. An animation that redraws a few views over a
// screen drawn once differs from its first frame in few pixels, so a page
// of hundreds of thousands of pixels keeps in some thousands of bytes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace emu {

// The diff: for each run, the count of bytes equal to the base, the count
// that differ, and those bytes; counts are written seven bits a byte.
std::vector<std::uint8_t> DiffPage(std::span<const std::uint8_t> page, std::span<const std::uint8_t> base);

// Writes into page the page the diff was made from. Precondition: base and
// page have the size of the pages the diff was made of.
void UndiffPage(std::span<const std::uint8_t> diff, std::span<const std::uint8_t> base, std::span<std::uint8_t> page);

}  // namespace emu
