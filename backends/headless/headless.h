// SPDX-License-Identifier: GPL-3.0-or-later
// The headless backend's factory: a run with no screen and no keyboard, for
// tests and scripted pictures and recordings.
#pragma once

#include <memory>

#include "emulator/backend.h"

namespace emu {

std::unique_ptr<Backend> MakeHeadlessBackend();

}  // namespace emu
