// SPDX-License-Identifier: GPL-3.0-or-later
// Program control: start-up order, animation loop, key reader, exit handler
// and the start banner.
#pragma once

#include <cstdint>

extern bool StopRequested;
extern bool UpcaseKeys;

// The program's entry. It never returns: every end passes through
// ExitHandler, which ends the program with exit code 0.
[[noreturn]] void NebulorMain();
void ShowBanner();
std::uint8_t GetKey();
[[noreturn]] void ExitHandler();
// Registers ExitHandler, remembering the exit procedure registered before.
void InstallExitHandler();
