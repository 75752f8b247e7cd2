// SPDX-License-Identifier: GPL-3.0-or-later
// Recordings and pictures made by the headless host, checked against each
// other and decoded by Debian's ffmpeg.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <thread>

#include "tests/e2e/run_nebulor.h"
#include "tests/support/monitor.h"
#include "tests/support/read_back.h"
#include "tests/support/temp_folder.h"

namespace {

using Picture = std::vector<platform::Rgb>;

// Shots differ in size between adapters, so OnMonitor brings each to the 640 x 480 picture that
// the video holds before the two are compared.
TEST(Recordings, ALosslessVideoHoldsExactlyTheFramesThatShotsAfterTheSameStepsGive) {
  for (const char* adapter : {"vga", "ega", "cga"}) {
    SCOPED_TRACE(adapter);
    test_support::TempFolder folder;
    const std::string video = folder.Path("run.mkv");
    // A shot of the dialog as it first shows, then one of each of the first
    // animation frames.
    std::string keys = "<shot " + folder.Path("dialog.png") + "><Enter*9>";
    constexpr int kShots = 4;
    for (int i = 0; i < kShots; ++i) keys += "<shot " + folder.Path(std::to_string(i) + ".png") + "><wait 1>";
    const e2e::Outcome outcome = e2e::RunNebulor(
        {"--video=headless", std::string("--adapter=") + adapter, "--record=" + video, "--keys=" + keys});
    ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
    // The script has no Esc: running out of keys ends the run as a user break, still with exit
    // status 0.
    EXPECT_EQ(outcome.err, "nebulor: key script ended: user break\n");

    const std::vector<Picture> frames = test_support::DecodeVideo(video, 640, 480);
    test_support::IndexedPng png;
    ASSERT_TRUE(test_support::ReadIndexedPng(folder.Path("dialog.png"), png));
    ASSERT_FALSE(frames.empty());
    EXPECT_TRUE(frames[0] == test_support::OnMonitor(png)) << "the dialog";
    // The animation's shots follow one another from its first frame, and
    // the frame shown when the script ran out ends the video.
    std::vector<Picture> shots;
    for (int i = 0; i < kShots; ++i) {
      ASSERT_TRUE(test_support::ReadIndexedPng(folder.Path(std::to_string(i) + ".png"), png));
      shots.push_back(test_support::OnMonitor(png));
    }
    const auto first = std::find(frames.begin(), frames.end(), shots[0]);
    ASSERT_NE(first, frames.end()) << "no frame is the first shot";
    // Each of the 4 shots is followed by a wait of 1, so one more frame follows the last shot: 5
    // from the first match to the end. This also keeps first[i] below within the video.
    ASSERT_EQ(frames.end() - first, kShots + 1);
    for (int i = 0; i < kShots; ++i) EXPECT_TRUE(first[i] == shots[static_cast<std::size_t>(i)]) << "shot " << i;
  }
}

// Every write to /dev/full fails with ENOSPC. Both failures get a line of their own and share the
// closing one, while the text file written after them proves that the script went on.
TEST(Recordings, APictureThatCannotBeWrittenIsOneLineAndTheRunGoesOn) {
  test_support::TempFolder folder;
  const std::string text = folder.Path("after.txt");
  const e2e::Outcome outcome =
      e2e::RunNebulor({"--video=headless", "--keys=<shot /dev/full><text /dev/full><text " + text + "><Enter*9><Esc>"});
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_EQ(outcome.err,
            "nebulor: cannot write /dev/full: No space left on device\n"
            "nebulor: cannot write /dev/full: No space left on device\n"
            "nebulor: exit status 1: <shot /dev/full> and <text /dev/full> were not saved\n");
  EXPECT_NE(test_support::ReadWholeFile(text), "");
}

// The names in a folder.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  // A directory iterator gives names in no set order, so they are sorted to compare as a list.
  std::sort(names.begin(), names.end());
  return names;
}

// The frames ffmpeg decodes from a recording of the given extension.
std::size_t DecodedFrames(const std::string& path, const std::string& extension) {
  // MP4 and WebM recordings are decoded at twice the width and height, the others at 640 x 480.
  const bool doubled = extension == ".mp4" || extension == ".webm";
  return test_support::DecodeVideo(path, doubled ? 1280 : 640, doubled ? 960 : 480).size();
}

// A file system of 200 KB of its own, unmounted at the end.
class TinyDisk {
 public:
  // A failed mount does not throw. Callers must check Mounted() before they write, or the files
  // land in the plain folder beneath, which has no such limit.
  explicit TinyDisk(std::string path) : path_(std::move(path)) {
    std::filesystem::create_directory(path_);
    mounted_ = mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=200k") == 0;
  }
  ~TinyDisk() {
    if (mounted_) umount(path_.c_str());
  }
  // A copy would unmount the same path a second time.
  TinyDisk(const TinyDisk&) = delete;
  TinyDisk& operator=(const TinyDisk&) = delete;
  bool Mounted() const { return mounted_; }

 private:
  std::string path_;
  bool mounted_ = false;
};

TEST(Recordings, AFullDiskLeavesAFileThatPlaysTheFramesItSaysItHolds) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system to fill takes root";
  for (const std::string extension : {".mp4", ".webm", ".mkv", ".gif"}) {
    SCOPED_TRACE(extension);
    test_support::TempFolder folder;
    // Declared after the folder, the disk is destroyed first, so it is unmounted before the folder
    // around it goes.
    const TinyDisk disk(folder.Path("disk"));
    ASSERT_TRUE(disk.Mounted()) << "cannot mount a tmpfs";
    const std::string video = folder.Path("disk/x") + extension;
    const e2e::Outcome outcome =
        e2e::RunNebulor({"--video=headless", "--record=" + video, "--keys=<Enter*9><wait 600><Esc>"});
    // The file asked for holds less than the run showed.
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_TRUE(outcome.err.ends_with("nebulor: exit status 1: --record=" + video + " was not saved\n")) << outcome.err;
    std::smatch said;
    ASSERT_TRUE(std::regex_search(outcome.err, said,
                                  std::regex("nebulor: recording cut short by a full disk: " + video +
                                             " holds the first ([0-9]+) frames \\(([0-9.]+) s\\)\n")))
        << outcome.err;
    // The match points into outcome.err, which therefore has to outlive it.
    const std::size_t frames = std::stoul(said[1]);
    EXPECT_GT(frames, 0u);
    const double seconds = static_cast<double>(frames) / 60;
    // The message gives rounded seconds: 130 frames last 2.167 s, and 2.2 is within the tolerance.
    EXPECT_NEAR(std::stod(said[2]), seconds, 0.05);
    EXPECT_EQ(FilesIn(folder.Path("disk")), std::vector<std::string>{"x" + extension}) << "nothing else is left";
    // Video formats must hold exactly the count reported. For a GIF, 120 frames are 2 s and so
    // about 100 pictures, give or take one.
    if (extension != ".gif") {
      EXPECT_EQ(DecodedFrames(video, extension), frames);
      continue;
    }
    // A GIF keeps 5 of every 6 frames at 60 fps.
    EXPECT_NEAR(static_cast<double>(DecodedFrames(video, extension)), seconds * 50, 1.0);
  }
}

// SIGKILL cannot be caught, so no closing code runs and the file must already play as it lies on
// the disk. The program is spawned here directly because the test needs its process id while it
// runs.
TEST(Recordings, AKilledRunLeavesAFileThatPlaysAndNothingElse) {
  for (const std::string extension : {".mp4", ".webm", ".mkv", ".gif"}) {
    SCOPED_TRACE(extension);
    test_support::TempFolder folder;
    const std::string video = folder.Path("x") + extension;
    const char* other = std::getenv("NEBULOR_EXE");
    std::string exe = other != nullptr ? other : NEBULOR_EXE;
    std::vector<std::string> args = {exe, "--video=headless", "--record=" + video,
                                     "--keys=<Enter*9><wait 100000><Esc>"};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must neither change nor go away before the
    // spawn. The list has to end in a null pointer.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), nullptr), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Killed once the file holds some three seconds of this scene, however
    // slow the machine: the bytes a second each format takes for it.
    const std::uintmax_t bytes = extension == ".mp4" ? 225'000 : extension == ".gif" ? 150'000 : 700'000;
    // The deadline only bounds the wait: the process is killed either way, and the checks below
    // judge what it left.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // With an error code, file_size does not throw if the file cannot be read at that moment.
    std::error_code ignored;
    while ((!std::filesystem::exists(video) || std::filesystem::file_size(video, ignored) < bytes) &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(pid, SIGKILL);
    int status = 0;
    // Once the process is reaped nothing writes to the folder any more, so its listing is final.
    waitpid(pid, &status, 0);
    // Ended by a signal, the run was still recording when it was killed and had not finished by
    // itself.
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(FilesIn(folder.path()), std::vector<std::string>{"x" + extension}) << "nothing else is left";
    // Three seconds would be about 180 frames, or 150 in a GIF, so the bound leaves room for a
    // tail that never reached the file.
    EXPECT_GT(DecodedFrames(video, extension), 60u) << "a second and more of video";
  }
}

}  // namespace
