// SPDX-License-Identifier: GPL-3.0-or-later
// Where the emulator keys put screenshots and recordings, under names that
// never overwrite a picture taken before.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace emu {

// The pictures folder of the user's desktop: XDG_PICTURES_DIR as
// user-dirs.dirs (in config_home, else home/.config) sets it, else as the
// environment sets it, else home/Pictures. Null arguments count as unset.
std::string UserPicturesFolder(const char* home, const char* config_home, const char* pictures_env);

// The value a user-dirs.dirs file's text gives XDG_PICTURES_DIR: a quoted
// absolute path or one that starts with $HOME (home put in its place), as
// xdg-user-dirs writes it. The last such line counts.
std::optional<std::string> PicturesInUserDirsText(const std::string& text, const std::string& home);

// Makes a new, empty file in folder (made with its parents when missing),
// named nebulor-YYYYMMDD-HHMMSS after the local time now and then the
// extension, or with -2, -3 ... before the extension when that name is
// taken. Gives its path, or an empty text and the error.
std::string ReserveTimestampedFile(const std::string& folder, std::time_t now, const char* extension,
                                   std::string& error);

// Writes bytes whole to a new file in folder, named as
// ReserveTimestampedFile names it, but only once they are all in it
// (WriteWholeNewFile): no kill leaves an empty picture there. Gives its
// path, or an empty text and the error.
std::string SaveTimestampedFile(const std::string& folder, std::time_t now, const char* extension,
                                std::string_view bytes, std::string& error);

}  // namespace emu
