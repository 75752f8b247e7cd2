// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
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

// Checks that a file is written whole or not at all, under a given name or the first free one of a
// series. Each test works in a temporary folder and afterwards compares contents, modes and the
// full list of names, so a leftover temporary file counts as a failure. Writes that need another
// umask, a file size limit or fewer rights run in a child process, which keeps those settings out
// of the test process. The last test kills a writer at many moments and inspects what it left.
unsigned ModeOf(const std::string& path) {
  struct stat status {};
  // The mask drops the file type bits. A failed stat gives 0, which matches none of the modes
  // expected here.
  return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

TEST(WholeFile, TakesThePlaceOfTheFileBeforeWithItsModeAndLeavesNothingElse) {
  TempFolder folder;
  const std::string old_file = folder.Path("old.png"), new_file = folder.Path("new.png");
  // The old text is longer, so writing over it without cutting it would leave a tail behind "new".
  std::ofstream(old_file) << "a longer text than the new one";
  ASSERT_EQ(chmod(old_file.c_str(), 0640), 0);
  EXPECT_EQ(WriteWholeFile(old_file, "new"), "");
  EXPECT_EQ(test_support::ReadWholeFile(old_file), "new");
  EXPECT_EQ(ModeOf(old_file), 0640u);
  // A new file gets the mode the user's umask gives any new file.
  EXPECT_EQ(test_support::RunInChild([&] {
              // The umask belongs to the whole process, hence the child. 0666 without the bits of
              // 027 is 0640.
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
    // The default action of SIGXFSZ ends the process; ignored, the write fails with EFBIG instead
    // and the error can be reported.
    std::signal(SIGXFSZ, SIG_IGN);
    return setrlimit(RLIMIT_FSIZE, &limit) == 0 ? WriteWholeFile(path, bytes) : "no limit";
  });
}

TEST(WholeFile, AFailureKeepsWhatThePathHeldAndLeavesNoTemporaryFile) {
  TempFolder folder;
  // Lets the unprivileged child pass through this folder to reach the locked one.
  ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
  const std::string locked = folder.Path("locked");
  ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
  // A file anyone may write, in a folder nobody but root may change.
  const std::string in_locked = locked + "/shot.png";
  std::ofstream(in_locked) << "before";
  // The file itself may be written by anyone, so writing in place would succeed; the expected
  // refusal comes from the folder, where no new file can be made.
  ASSERT_EQ(chmod(in_locked.c_str(), 0666), 0);
  ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
  const std::string cut = folder.Path("cut.png"), cut_new = folder.Path("cut-new.png");
  std::ofstream(cut) << "before";
  struct Case {
    std::string path;
    std::string error;
    std::string outcome;
  };
  // The writes run here, in order, while the table is filled; the loop below only compares their
  // messages.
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
  // cut-new.png is absent: a failed first write must not leave even an empty file.
  EXPECT_EQ(test_support::NamesIn(folder.path()), (std::vector<std::string>{"cut.png", "locked"}));
  EXPECT_EQ(test_support::NamesIn(locked), std::vector<std::string>{"shot.png"});
}

TEST(WholeFile, LinksAndDevicesAreWrittenThroughWhereTheyLead) {
  TempFolder folder;
  const std::string target = folder.Path("target.txt"), link = folder.Path("link.txt");
  std::ofstream(target) << "before";
  fs::create_symlink(target, link);
  EXPECT_EQ(WriteWholeFile(link, "after"), "");
  // Renaming a new file over the path would have replaced the link itself and left the target at
  // "before".
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(test_support::ReadWholeFile(target), "after");
  EXPECT_EQ(WriteWholeFile("/dev/null", "nothing"), "");
  // Linux fails every write to /dev/full with ENOSPC, which gives a full disk without filling one.
  EXPECT_EQ(WriteWholeFile("/dev/full", "no room"), "cannot write /dev/full: No space left on device");
  EXPECT_EQ(test_support::NamesIn(folder.path()), (std::vector<std::string>{"link.txt", "target.txt"}));
}

// The names a run gives its new files: shot.png, shot-2.png ...
std::string ShotName(const std::string& folder, int n) {
  return folder + "/shot" + (n == 1 ? "" : "-" + std::to_string(n)) + ".png";
}

TEST(WholeNewFile, TakesTheFirstFreeNameKeepsTheFilesThereAndLeavesNothingElse) {
  TempFolder folder;
  const auto name = [&](int n) { return ShotName(folder.path(), n); };
  std::ofstream(name(1)) << "first";
  // Leaves a gap at 2, so the first write must fill it and the next must step over 3 to reach 4.
  std::ofstream(name(3)) << "third";
  std::string error;
  EXPECT_EQ(WriteWholeNewFile(name, "second", error), name(2));
  EXPECT_EQ(WriteWholeNewFile(name, "fourth", error), name(4));
  EXPECT_EQ(error, "");
  const std::string held[] = {"first", "second", "third", "fourth"};
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(test_support::ReadWholeFile(name(n)), held[n - 1]) << n;
  EXPECT_EQ(test_support::NamesIn(folder.path()),
            (std::vector<std::string>{"shot-2.png", "shot-3.png", "shot-4.png", "shot.png"}));
  // A new file gets the mode the user's umask gives any new file.
  EXPECT_EQ(test_support::RunInChild([&] {
              umask(027);
              std::string failure;
              // The failure text is appended after the call has run, so any error would make the
              // result differ from the bare name.
              return WriteWholeNewFile(name, "fifth", failure) + failure;
            }),
            name(5));
  EXPECT_EQ(ModeOf(name(5)), 0640u);

  const std::string missing = folder.Path("missing");
  // A failure returns an empty name, and the message carries the first name tried. A missing
  // folder must end the search, since no later number could succeed.
  EXPECT_EQ(WriteWholeNewFile([&](int n) { return ShotName(missing, n); }, "lost", error), "");
  EXPECT_EQ(error, "cannot write " + missing + "/shot.png: No such file or directory");
  // Cut short, as on a full disk: no name is taken.
  const std::string cut = folder.Path("cut");
  ASSERT_EQ(mkdir(cut.c_str(), 0755), 0);
  EXPECT_EQ(test_support::RunInChild([&] {
              const rlimit limit{4, 4};
              std::signal(SIGXFSZ, SIG_IGN);
              std::string failure;
              if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("no limit");
              return WriteWholeNewFile([&](int n) { return ShotName(cut, n); }, "longer than four bytes", failure) +
                     failure;
            }),
            "cannot write " + cut + "/shot.png: File too large");
  EXPECT_EQ(test_support::NamesIn(cut), std::vector<std::string>{});
}

// A process that writes new files one after another is killed at moments
// spread over its writes: every name it left holds a whole file.
TEST(WholeNewFile, AKillAtAnyMomentLeavesNoNamedFileThatIsNotWhole) {
  // 4 MiB takes long enough to write that kills can land inside a write. Random contents from a
  // fixed seed make a short or zero-filled file differ.
  std::string bytes(4 << 20, '\0');
  std::mt19937 random(19);
  for (char& byte : bytes) byte = static_cast<char>(random());
  int files = 0;
  for (int round = 0; round < 20; ++round) {
    TempFolder folder;
    const auto name = [&](int n) { return ShotName(folder.path(), n); };
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      // The child never leaves this loop, so it runs neither the checks below nor the folder's
      // cleanup.
      for (std::string error;;) WriteWholeNewFile(name, bytes, error);
    }
    // The delay grows from 2 ms in the first round to 30.5 ms in the last.
    usleep(static_cast<useconds_t>(2000 + 1500 * round));
    kill(writer, SIGKILL);
    int status = 0;
    // The writer must be gone before the folder is listed, or files could still appear during the
    // check.
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    for (const std::string& file : test_support::NamesIn(folder.path())) {
      if (file.starts_with(".")) continue;  // a hidden file, where the folder makes no unnamed ones
      ++files;
      // Compared inside EXPECT_TRUE so that a failure does not print megabytes of bytes.
      EXPECT_TRUE(test_support::ReadWholeFile(folder.Path(file)) == bytes) << "round " << round << ": " << file;
    }
  }
  // Without a single finished file, the loop above would have passed with nothing checked.
  EXPECT_GT(files, 0) << "no write ended before its kill";
}

}  // namespace
}  // namespace emu
