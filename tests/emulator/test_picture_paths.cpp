// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "emulator/capture/picture_paths.h"
#include "tests/support/temp_folder.h"

namespace emu {
namespace {

using test_support::TempFolder;

// Checks where pictures go and what they are called. The first test sets up home folders with and
// without a user-dirs.dirs file and asks UserPicturesFolder for the folder; the second calls
// ReserveTimestampedFile repeatedly with one fixed time, so its steps depend on the files left by
// those before.
TEST(PicturesFolder, UserDirsThenTheEnvironmentThenPicturesInHome) {
  TempFolder home;
  const std::string config = home.Path(".config");
  const std::string other_config = home.Path("elsewhere");
  std::filesystem::create_directories(config);
  std::filesystem::create_directories(other_config);
  std::ofstream(config + "/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                               "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                               "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  std::ofstream(other_config + "/user-dirs.dirs") << "XDG_PICTURES_DIR=\"/srv/shots\"\n";
  // This home has no user-dirs.dirs, so its rows reach the environment value and then the
  // fallback.
  const std::string empty_home = home.Path("nobody");
  std::filesystem::create_directories(empty_home);
  struct Case {
    std::string home;
    // Null stands for an unset variable. The last row passes empty strings and expects the same
    // folder as null does.
    const char* config_home;
    const char* env;
    std::string expected;
  };
  const Case cases[] = {
      {home.path(), nullptr, nullptr, home.Path("Bilder")},
      {home.path(), nullptr, "/from/env", home.Path("Bilder")},  // the file wins, as for xdg-user-dir
      {home.path(), other_config.c_str(), nullptr, "/srv/shots"},
      {empty_home, nullptr, "/from/env", "/from/env"},
      {empty_home, nullptr, nullptr, empty_home + "/Pictures"},
      {empty_home, "", "", empty_home + "/Pictures"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.home + " " + (c.config_home ? c.config_home : "-") + " " + (c.env ? c.env : "-"));
    EXPECT_EQ(UserPicturesFolder(c.home.c_str(), c.config_home, c.env), c.expected);
  }
}

TEST(PicturesFolder, PicturesInOneSecondGetNumberedNamesAndTheFolderIsMadeWhenNeeded) {
  TempFolder root;
  const std::string folder = root.Path("Pictures/Nebulor");
  // 2026-03-04 05:06:07 in the local time zone.
  std::tm local{};
  // tm_year counts from 1900 and tm_mon from 0, so 126 and 2 mean March 2026.
  local.tm_year = 126;
  local.tm_mon = 2;
  local.tm_mday = 4;
  local.tm_hour = 5;
  local.tm_min = 6;
  local.tm_sec = 7;
  // A negative value lets mktime work out whether daylight saving applies.
  local.tm_isdst = -1;
  const std::time_t now = std::mktime(&local);
  std::string error;
  const std::string stem = folder + "/nebulor-20260304-050607";
  EXPECT_EQ(ReserveTimestampedFile(folder, now, ".png", error), stem + ".png");
  // The number depends on the names already taken with the same ending: the .mp4 below gets none,
  // and the next .png gets -3.
  EXPECT_EQ(ReserveTimestampedFile(folder, now, ".png", error), stem + "-2.png");
  EXPECT_EQ(ReserveTimestampedFile(folder, now, ".mp4", error), stem + ".mp4");
  EXPECT_EQ(ReserveTimestampedFile(folder, now, ".png", error), stem + "-3.png");
  EXPECT_EQ(error, "");

  const std::string blocked = root.Path("file");
  std::ofstream(blocked) << "x";
  // A regular file stands where a parent folder is needed, so an empty name comes back and the
  // reason is in error.
  EXPECT_EQ(ReserveTimestampedFile(blocked + "/sub", now, ".png", error), "");
  EXPECT_EQ(error, "cannot make " + blocked + "/sub: Not a directory");
}

}  // namespace
}  // namespace emu
