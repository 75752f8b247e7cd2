// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pc_memory.h"

#include <cstdint>

extern "C" {
extern std::byte __start_nebulor_pc_memory[];
extern std::byte __stop_nebulor_pc_memory[];
}

namespace {

// The section exists, and its symbols with it, even in a build that links
// no program.
[[gnu::used]] NEBULOR_PC_MEMORY std::uint8_t section_anchor = 0;

}  // namespace

namespace platform {

std::span<std::byte> ProgramMemory() {
  return {__start_nebulor_pc_memory, static_cast<std::size_t>(__stop_nebulor_pc_memory - __start_nebulor_pc_memory)};
}

}  // namespace platform
