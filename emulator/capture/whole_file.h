// SPDX-License-Identifier: GPL-3.0-or-later
// Files the host writes at once, such as pictures: a reader, a crash or a
// failure never finds one half written.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace emu {

// Writes bytes to a hidden temporary file beside path, syncs it and renames
// it to path, keeping the mode of a file it replaces; on failure path keeps
// what it held and no temporary file stays. A device, a pipe or a link is
// written through in place instead. Gives an empty text or what went wrong.
std::string WriteWholeFile(const std::string& path, std::string_view bytes);

// Writes bytes to a file that has no name, or a hidden one, and syncs it;
// then gives it the first of name(1), name(2) ... that no file has, never
// taking one that another process takes meanwhile. So the name a user sees
// only ever holds all of bytes, whenever the process is killed. Gives the
// name, or an empty text and what went wrong in error.
std::string WriteWholeNewFile(const std::function<std::string(int n)>& name, std::string_view bytes,
                              std::string& error);

}  // namespace emu
