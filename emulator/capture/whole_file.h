// SPDX-License-Identifier: GPL-3.0-or-later
// Files the host writes at once, such as pictures: a reader, a crash or a
// failure never finds one half written.
#pragma once

#include <string>
#include <string_view>

namespace emu {

// Writes bytes to a hidden temporary file beside path, syncs it and renames
// it to path, keeping the mode of a file it replaces; on failure path keeps
// what it held and no temporary file stays. A device, a pipe or a link is
// written through in place instead. Gives an empty text or what went wrong.
std::string WriteWholeFile(const std::string& path, std::string_view bytes);

}  // namespace emu
