// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "emulator/capture/whole_file.h"
#include "tests/support/child_process.h"
#include "tests/support/read_back.h"
#include "tests/support/temp_folder.h"
#include "tests/support/unprivileged.h"

namespace emu {
namespace {

namespace fs = std::filesystem;
using test_support::TempFolder;

unsigned ModeOf(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

TEST(WholeFile, TakesThePlaceOfTheFileBeforeWithItsModeAndLeavesNothingElse) {
  TempFolder folder;
  const std::string old_file = folder.Path("old.png"), new_file = folder.Path("new.png");
  std::ofstream(old_file) << "a longer text than the new one";
  ASSERT_EQ(chmod(old_file.c_str(), 0640), 0);
  EXPECT_EQ(WriteWholeFile(old_file, "new"), "");
  EXPECT_EQ(test_support::ReadWholeFile(old_file), "new");
  EXPECT_EQ(ModeOf(old_file), 0640u);
  // A new file gets the mode the user's umask gives any new file.
  EXPECT_EQ(test_support::RunInChild([&] {
              umask(027);
              return WriteWholeFile(new_file, "fresh");
            }),
            "");
  EXPECT_EQ(test_support::ReadWholeFile(new_file), "fresh");
  EXPECT_EQ(ModeOf(new_file), 0640u);
  EXPECT_EQ(test_support::NamesIn(folder.path()), (std::vector<std::string>{"new.png", "old.png"}));
}

// Writes in a process that may not make a file over 4 bytes: the write
// stops part way, as on a full disk.
std::string WriteCutShort(const std::string& path, const std::string& bytes) {
  return test_support::RunInChild([&] {
    const rlimit limit{4, 4};
    std::signal(SIGXFSZ, SIG_IGN);
    return setrlimit(RLIMIT_FSIZE, &limit) == 0 ? WriteWholeFile(path, bytes) : "no limit";
  });
}

TEST(WholeFile, AFailureKeepsWhatThePathHeldAndLeavesNoTemporaryFile) {
  TempFolder folder;
  ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
  const std::string locked = folder.Path("locked");
  ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
  // A file anyone may write, in a folder nobody but root may change.
  const std::string in_locked = locked + "/shot.png";
  std::ofstream(in_locked) << "before";
  ASSERT_EQ(chmod(in_locked.c_str(), 0666), 0);
  ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
  const std::string cut = folder.Path("cut.png"), cut_new = folder.Path("cut-new.png");
  std::ofstream(cut) << "before";
  struct Case {
    std::string path;
    std::string error;
    std::string outcome;
  };
  const Case cases[] = {
      {cut, WriteCutShort(cut, "longer than four bytes"), "File too large"},
      {cut_new, WriteCutShort(cut_new, "longer than four bytes"), "File too large"},
      {in_locked, test_support::RunUnprivileged([&] { return WriteWholeFile(in_locked, "after"); }),
       "Permission denied"},
      {folder.Path("missing/shot.png"), WriteWholeFile(folder.Path("missing/shot.png"), "after"),
       "No such file or directory"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.error, "cannot write " + c.path + ": " + c.outcome);
  EXPECT_EQ(test_support::ReadWholeFile(cut), "before");
  EXPECT_EQ(test_support::ReadWholeFile(in_locked), "before");
  EXPECT_EQ(test_support::NamesIn(folder.path()), (std::vector<std::string>{"cut.png", "locked"}));
  EXPECT_EQ(test_support::NamesIn(locked), std::vector<std::string>{"shot.png"});
}

TEST(WholeFile, LinksAndDevicesAreWrittenThroughWhereTheyLead) {
  TempFolder folder;
  const std::string target = folder.Path("target.txt"), link = folder.Path("link.txt");
  std::ofstream(target) << "before";
  fs::create_symlink(target, link);
  EXPECT_EQ(WriteWholeFile(link, "after"), "");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(test_support::ReadWholeFile(target), "after");
  EXPECT_EQ(WriteWholeFile("/dev/null", "nothing"), "");
  EXPECT_EQ(WriteWholeFile("/dev/full", "no room"), "cannot write /dev/full: No space left on device");
  EXPECT_EQ(test_support::NamesIn(folder.path()), (std::vector<std::string>{"link.txt", "target.txt"}));
}

}  // namespace
}  // namespace emu
