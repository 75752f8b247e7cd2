// SPDX-License-Identifier: GPL-3.0-or-later
// The PC's memory that the program's records live in. A record defined with
// NEBULOR_PC_MEMORY is placed in one linker section, so that the host can
// keep and put back the whole of it at once, as it would a real PC's memory,
// without knowing the program's records.
#pragma once

#include <cstddef>
#include <span>

// The linker gathers the section between the symbols __start_ and __stop_
// of its name, which must therefore be a C identifier (ELF and wasm-ld).
#define NEBULOR_PC_MEMORY __attribute__((section("nebulor_pc_memory")))

namespace platform {

// Every record defined with NEBULOR_PC_MEMORY, as one block.
std::span<std::byte> ProgramMemory();

}  // namespace platform
