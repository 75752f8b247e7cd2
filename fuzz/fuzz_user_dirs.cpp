// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary user-dirs.dirs text. Checks that a pictures folder read from it
// is absolute or under home and holds no line break, that reading stops at
// nothing a line may hold, and that a line added at the end wins.
#include <cstdint>
#include <optional>
#include <string>

#include "emulator/capture/picture_paths.h"
#include "fuzz/fuzz_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string home = "/home/fuzz";
  const std::optional<std::string> folder = emu::PicturesInUserDirsText(text, home);
  if (folder) {
    if (!folder->starts_with('/')) fuzz::Fail("a pictures folder that is not absolute");
    if (folder->find('\n') != std::string::npos) fuzz::Fail("a pictures folder holds a line break");
    if (text.find("XDG_PICTURES_DIR=") == std::string::npos) fuzz::Fail("a pictures folder from no such line");
  }
  const std::optional<std::string> last =
      emu::PicturesInUserDirsText(text + "\nXDG_PICTURES_DIR=\"$HOME/last\"\n", home);
  if (last != home + "/last") fuzz::Fail("the last XDG_PICTURES_DIR line did not count");
  // A line that sets something else changes nothing.
  if (emu::PicturesInUserDirsText(text + "\nXDG_MUSIC_DIR=\"/music\"\n", home) != folder)
    fuzz::Fail("another folder's line changed the pictures folder");
  return 0;
}
