// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "emulator/emulator.h"
#include "platform/console.h"
#include "platform/graph.h"
#include "tests/emulator/fake_backend.h"
#include "tests/support/read_back.h"
#include "tests/support/temp_folder.h"

using namespace emu;
using std::chrono::milliseconds;
using test_support::FakeBackend;

namespace {

std::string answers;  // what the program saw, one letter a poll or read

Options HeadlessOptions(const std::string& keys) {
  Options options;
  options.video = Video::kHeadless;
  options.keys = keys;
  return options;
}

int RunScript(const std::string& keys, void (*entry)(), FakeBackend& backend, int fps = 60) {
  answers.clear();
  ScriptParse parse = ParseKeyScript(keys);
  EXPECT_EQ(parse.error, "");
  Options options = HeadlessOptions(keys);
  options.fps = fps;
  Emulator emulator(options, std::move(parse.items), backend);
  return emulator.Run(entry);
}

void PollForever() {
  for (;;) {
    if (KeyPressed()) {
      answers += static_cast<char>(ReadKey());
    } else {
      answers += '.';
    }
  }
}

void ReadForever() {
  for (;;) answers += static_cast<char>(ReadKey());
}

// Programs that end as soon as they take Esc, the one by reading keys, the
// other by polling.
void ReadUntilEsc() {
  for (char key = 0; key != 27;) answers += key = static_cast<char>(ReadKey());
}

void PollUntilEsc() {
  for (char key = 0; key != 27;) answers += KeyPressed() ? key = static_cast<char>(ReadKey()) : '.';
}

}  // namespace

TEST(Emulator, WaitsAnswerPollsNoAndKeysComeOneAtATime) {
  FakeBackend backend(false);
  // The script ends in a user break, so the run ends with its code.
  EXPECT_EQ(RunScript("ab<wait 3>c", PollForever, backend), 255);
  EXPECT_EQ(answers, "ab...c");
  EXPECT_TRUE(backend.final_status.has_value());
}

TEST(Emulator, RepeatsComeOneKeyAPollAndTheShotNamesThemAsOneRepeat) {
  FakeBackend backend(false);
  const test_support::TempFolder folder;
  const std::string path = folder.Path("repeats.png");
  RunScript("<Enter*3>q<Enter*2><wait 1><shot " + path + ">", PollForever, backend);
  EXPECT_EQ(answers, "\r\r\rq\r\r.");
  test_support::IndexedPng shot;
  ASSERT_TRUE(test_support::ReadIndexedPng(path, shot));
  EXPECT_EQ(shot.texts["nebulor-keys"], "<Enter*3>q<Enter*2><wait 1>");
}

// Without a keyboard the end of the script is a user break, and the user is
// told why the run ended; a break the script asks for is no surprise.
TEST(Emulator, AnUnwatchedRunSaysWhenItsScriptEnds) {
  const struct {
    const char* script;
    void (*entry)();
    const char* err;
  } cases[] = {
      {"ab", PollForever, "nebulor: key script ended: user break\n"},
      {"ab", ReadForever, "nebulor: key script ended: user break\n"},
      {"ab<break>", ReadForever, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    FakeBackend backend(false);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunScript(c.script, c.entry, backend), 255);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.err);
    EXPECT_EQ(answers.substr(0, 2), "ab");
  }
}

// The backend learns at the end whether a user break ended the run: a window
// then closes at once rather than keep the last screen up.
TEST(Emulator, TheEndTellsWhetherAUserBreakEndedTheRun) {
  const struct {
    const char* script;
    bool break_from_backend;
    bool broken;
  } cases[] = {
      {"ab<Esc>", false, false},
      {"ab<break>", false, true},
      {"ab", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    FakeBackend backend(true);
    if (c.break_from_backend) backend.BreakAt(milliseconds(100));
    RunScript(c.script, ReadUntilEsc, backend);
    ASSERT_TRUE(backend.final_status.has_value());
    EXPECT_EQ(backend.final_status->broken, c.broken);
  }
}

TEST(Emulator, ReadingAKeyEndsAWaitAndBreakEndsTheRun) {
  FakeBackend backend(false);
  EXPECT_EQ(RunScript("x<wait 50>y<break>z", ReadForever, backend), 255);
  EXPECT_EQ(answers, "xy");
}

TEST(Emulator, DirectivesRunWhenTheProgramHasTakenTheKeysBeforeThem) {
  FakeBackend backend(false);
  const test_support::TempFolder folder;
  const std::string path = folder.Path("nebulor-emulator.txt");
  RunScript(
      "ab<text " + path + ">",
      [] {
        for (;;) {
          const std::uint8_t c = ReadKey();
          WriteChar(static_cast<char>(c));
        }
      },
      backend);
  EXPECT_EQ(test_support::ReadWholeFile(path).substr(0, 3), "ab\n");
}

TEST(Emulator, EveryBellReachesTheBackendWhenItIsWritten) {
  FakeBackend backend(false);
  RunScript(
      "x",
      [] {
        WriteText("a\ab");
        ReadKey();
        WriteChar('\a');
        ReadKey();
      },
      backend);
  // A frame at each key wait; the bells come as written, between them.
  EXPECT_EQ(backend.log, "BTBT");
}

TEST(Emulator, PastedTextIsTypedOneKeyAtATimeBeforeKeysTypedAfterIt) {
  FakeBackend backend(true);
  backend.At(milliseconds(10), [](InputSink& sink) {
    // ab CR LF, euro, e-acute, tab, smiley, ESC, x, BS
    sink.Paste("ab\r\n\xE2\x82\xAC\xC3\xA9\t\xE2\x98\xBA\x1Bx\b");
    sink.Key(platform::CharKey('z'));
  });
  ::testing::internal::CaptureStderr();
  RunScript(
      "s",
      [] {
        // '+' marks a key left waiting in the keyboard beside the one taken.
        for (;;) {
          answers += static_cast<char>(ReadKey());
          if (platform::CurrentMachine().Keys().Available()) answers += '+';
        }
      },
      backend, 0);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(answers, "sab\r\x82\tx\bz");
  EXPECT_EQ(err,
            "nebulor: left out of the paste: 2 characters that code page 437 cannot show\n"
            "nebulor: left out of the paste: 1 control character\n");
}

TEST(Emulator, ShotsCarryTheTypedKeysWithTheirIdleGaps) {
  FakeBackend backend(false);
  const test_support::TempFolder folder;
  const std::string path = folder.Path("nebulor-typed.png");
  RunScript("<Enter><wait 2><Up>q<wait 3><shot " + path + ">", PollForever, backend);
  // Enter at poll 1, two idle polls, Up (0 then 72) at polls 4 and 5, q at
  // 6, and three idle polls before the shot.
  test_support::IndexedPng shot;
  ASSERT_TRUE(test_support::ReadIndexedPng(path, shot));
  EXPECT_EQ(shot.texts["nebulor-keys"], "<Enter><wait 2><Up>q<wait 3>");
  // The frame shown at the shot's poll told the backend the same script.
  ASSERT_FALSE(backend.frames.empty());
  EXPECT_EQ(backend.frames.back().status.typed, "<Enter><wait 2><Up>q<wait 3>");
}

// A program that ends shows no frame after its last key: the backend learns
// the whole script only at the end, and that script must replay to the same
// end, whether the script or the user typed the last key.
TEST(Emulator, TheStatusAtTheEndHoldsEveryKeyTakenAndReplaysToTheSameEnd) {
  const struct {
    const char* script;
    void (*entry)();
    bool user_types_esc;
  } cases[] = {
      {"<Enter*9><wait 5><Esc>", ReadUntilEsc, false},
      {"<Enter*9><wait 5><Esc>", PollUntilEsc, false},
      {"ab", ReadUntilEsc, true},
      {"ab", PollUntilEsc, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    FakeBackend watched(true);
    if (c.user_types_esc) watched.At(milliseconds(100), [](InputSink& sink) { sink.Key(platform::CharKey(27)); });
    EXPECT_EQ(RunScript(c.script, c.entry, watched), 0);
    const std::string seen = answers;
    ASSERT_TRUE(watched.final_status.has_value());
    const std::string typed = watched.final_status->typed;
    EXPECT_TRUE(typed.ends_with("<Esc>")) << typed;

    FakeBackend replay(false);
    EXPECT_EQ(RunScript(typed, c.entry, replay), 0);
    EXPECT_EQ(answers, seen) << typed;
    ASSERT_TRUE(replay.final_status.has_value());
    EXPECT_EQ(replay.final_status->typed, typed);
  }
}

TEST(Emulator, ShotOfAGraphicsPageIsIndexedWithColourNumbersAndMetadata) {
  FakeBackend backend(false);
  const test_support::TempFolder folder;
  const std::string path = folder.Path("nebulor-shot.png");
  ScriptParse parse = ParseKeyScript("k<shot " + path + ">");
  Options options = HeadlessOptions("");
  options.adapter = platform::Adapter::kEga;
  Emulator emulator(options, std::move(parse.items), backend);
  emulator.Run([] {
    platform::Machine& machine = platform::CurrentMachine();
    machine.Graphics().Open(*platform::FindGraphicsMode(3, 1));
    machine.Graphics().PutPixel(5, 7, 14);
    for (;;) ReadKey();
  });
  // The pixels are colour numbers; the text chunks reproduce the shot.
  test_support::IndexedPng shot;
  ASSERT_TRUE(test_support::ReadIndexedPng(path, shot));
  EXPECT_EQ(shot.width, 640);
  EXPECT_EQ(shot.height, 350);
  EXPECT_EQ(shot.palette.size(), 16u);
  EXPECT_EQ(shot.At(5, 7), 14);
  EXPECT_EQ(shot.At(4, 7), 0);
  EXPECT_EQ(shot.texts["nebulor-options"], "--video=headless --adapter=ega --fps=60");
  EXPECT_EQ(shot.texts["nebulor-keys"], "k");
}

TEST(Emulator, FailedShotIsOneLineAndTheRunGoesOn) {
  FakeBackend backend(false);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunScript("<shot /nonexistent-dir/x.png>a<break>", ReadForever, backend), 255);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(answers, "a");
  EXPECT_EQ(err.rfind("nebulor: ", 0), 0u);
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

namespace {

FakeBackend* running_backend = nullptr;
std::vector<emu::HostTime> poll_times;

// Polls for ever, noting when each poll happens on the backend's clock.
void PollNotingTimes() {
  for (;;) {
    poll_times.push_back(running_backend->Now());
    KeyPressed();
  }
}

// Runs PollNotingTimes on a watched backend until the break at end.
void RunWatched(FakeBackend& backend, int fps, milliseconds end) {
  running_backend = &backend;
  poll_times.clear();
  backend.BreakAt(end);
  EXPECT_EQ(RunScript("", PollNotingTimes, backend, fps), 255);
}

}  // namespace

TEST(EmulatorClock, FpsShowsThatManyFramesEachEmulatedSecond) {
  for (const int fps : {1, 7, 25, 60, 960}) {
    FakeBackend backend(true);
    RunWatched(backend, fps, milliseconds(11000));
    // A frame lasts whole microseconds, so high rates run a hair fast.
    EXPECT_EQ(backend.FramesBetween(milliseconds(1000), milliseconds(11000)) / 10, fps) << fps << " fps";
    EXPECT_NEAR(backend.frames.back().status.reached_fps, fps, 1) << fps << " fps reached";
    EXPECT_EQ(backend.frames.front().status.reached_fps, -1) << "not measured in the first second";
  }
}

TEST(EmulatorClock, PauseStopsFramesAndStepsUntilItIsLifted) {
  FakeBackend backend(true);
  backend.CommandAt(milliseconds(1000), HostCommand::kTogglePause);
  backend.CommandAt(milliseconds(3000), HostCommand::kTogglePause);
  RunWatched(backend, 10, milliseconds(4000));
  const auto inside_pause = [](emu::HostTime at) {
    return at > emu::HostTime(milliseconds(1000)) && at < emu::HostTime(milliseconds(3000));
  };
  EXPECT_EQ(backend.FramesBetween(milliseconds(1001), milliseconds(3000)), 0);
  EXPECT_EQ(std::count_if(poll_times.begin(), poll_times.end(), inside_pause), 0);
  EXPECT_GE(backend.FramesBetween(milliseconds(3001), milliseconds(4000)), 9);
  const auto paused_shown = std::count_if(backend.frames.begin(), backend.frames.end(),
                                          [](const auto& frame) { return frame.status.paused; });
  EXPECT_GE(paused_shown, 1) << "the backend is told of the pause";
}

// A window seen again after it was hidden asks for the screen: it comes at
// once, with the status as it is, though paused nothing else is shown.
TEST(EmulatorClock, AScreenAskedForAgainComesAtOnceEvenInAPause) {
  FakeBackend backend(true);
  backend.CommandAt(milliseconds(1000), HostCommand::kTogglePause);
  backend.At(milliseconds(2000), [](emu::InputSink& sink) { sink.PresentAgain(); });
  RunWatched(backend, 10, milliseconds(3000));
  ASSERT_EQ(backend.FramesBetween(milliseconds(1001), milliseconds(3000)), 1);
  const auto again = std::find_if(backend.frames.begin(), backend.frames.end(),
                                  [](const auto& frame) { return frame.at == emu::HostTime(milliseconds(2000)); });
  ASSERT_NE(again, backend.frames.end());
  EXPECT_TRUE(again->status.paused);
}

TEST(EmulatorClock, RateKeysWalkOneLadderFromAnyRate) {
  constexpr HostCommand kDown = HostCommand::kSlower, kUp = HostCommand::kFaster;
  const struct {
    int fps;
    std::vector<HostCommand> commands;
    std::vector<int> rates;  // after each command; 0 is unpaced
  } cases[] = {
      {60, {kUp, kUp, kUp, kUp}, {75, 100, 120, 144}},
      {60, {kDown, kDown, kDown, kDown, kDown}, {50, 30, 25, 20, 15}},
      {10, {kDown, kDown, kDown, kDown, kUp}, {5, 2, 1, 1, 2}},
      {144, {kUp, kUp, kUp, kDown}, {240, 0, 0, 240}},
      {0, {kDown, kDown}, {240, 144}},
      {70, {kUp}, {75}},
      {70, {kDown}, {60}},
      {1000, {kDown}, {240}},
      {1000, {kUp, kDown}, {0, 240}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.fps) + " fps");
    FakeBackend backend(true);
    std::vector<int> rates;
    // All at the start: an unpaced run takes no time on this clock.
    for (const HostCommand command : c.commands)
      backend.At(milliseconds(0), [&backend, &rates, command](InputSink& sink) {
        sink.Command(command);
        rates.push_back(backend.frames.back().status.fps);
      });
    RunWatched(backend, c.fps, milliseconds(12000));
    EXPECT_EQ(rates, c.rates);
    EXPECT_EQ(backend.FramesBetween(milliseconds(1000), milliseconds(11000)) / 10, c.rates.back());
  }
}

TEST(EmulatorClock, ScriptWaitCountsPollsWhateverTheTimeTheyTake) {
  // Paced, the nine polls show nine frames: eight frame periods pass.
  const struct {
    int fps;
    milliseconds elapsed;
  } cases[] = {{0, milliseconds(0)}, {1, milliseconds(8000)}, {50, milliseconds(160)}};
  for (const auto& c : cases) {
    FakeBackend backend(true);
    RunScript(
        "a<wait 5>b",
        [] {
          for (int poll = 0; poll < 9; ++poll) answers += KeyPressed() ? static_cast<char>(ReadKey()) : '.';
        },
        backend, c.fps);
    EXPECT_EQ(answers, "a.....b..") << c.fps << " fps";
    EXPECT_EQ(backend.Now(), emu::HostTime(c.elapsed)) << c.fps << " fps";
  }
}

TEST(EmulatorFrames, FlippingProgramShowsFramesAtItsFlipsAndAnyOtherAtItsPolls) {
  FakeBackend backend(true);
  running_backend = &backend;
  // Unpaced, and the run ends when the program waits for a key.
  RunScript(
      "",
      [] {
        platform::Machine& machine = platform::CurrentMachine();
        FakeBackend& log = *running_backend;
        const auto poll = [&] {
          KeyPressed();
          log.log += 'p';
        };
        const auto flip = [&](std::uint16_t page) {
          SetVisualPage(page);
          log.log += 'f';
        };
        machine.Graphics().Open(*platform::FindGraphicsMode(3, 1));
        poll();
        poll();
        flip(1);
        poll();
        poll();
        flip(0);
        machine.Graphics().Close();
        poll();
        machine.Graphics().Open(*platform::FindGraphicsMode(3, 1));
        poll();
        flip(1);
        ReadKey();
      },
      backend, 0);
  // Until it first flips, a program is shown at its polls; closing graphics
  // ends the flipping, and a wait for a key always shows the screen.
  EXPECT_EQ(backend.log, "GpGpGfppGfTpGpGfG");
}

TEST(EmulatorPictures, ScreenshotsInOneSecondAreEachKeptInThePicturesFolder) {
  test_support::TempFolder folder;
  const std::string pictures = folder.Path("made/when/needed");
  FakeBackend backend(true);
  for (const int at : {100, 101, 102}) backend.CommandAt(milliseconds(at), HostCommand::kScreenshot);
  backend.BreakAt(milliseconds(5000));
  Options options = HeadlessOptions("");
  options.pictures = pictures;
  running_backend = &backend;
  Emulator emulator(options, {}, backend);
  ::testing::internal::CaptureStderr();
  emulator.Run(PollNotingTimes);
  const std::string err = ::testing::internal::GetCapturedStderr();
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(pictures)) {
    names.push_back(entry.path().filename().string());
    EXPECT_EQ(test_support::ReadWholeFile(entry.path().string()).substr(1, 3), "PNG") << names.back();
    EXPECT_NE(err.find("screenshot saved to " + entry.path().string() + "\n"), std::string::npos) << err;
  }
  EXPECT_EQ(names.size(), 3u);
  // The last path shows in the status for a few seconds, then goes.
  const auto notice_at = [&](milliseconds at) {
    for (const auto& frame : backend.frames)
      if (frame.at >= emu::HostTime(at)) return frame.status.notice;
    return std::string("no frame");
  };
  EXPECT_EQ(notice_at(milliseconds(3000)).rfind("screenshot saved to " + pictures + "/nebulor-", 0), 0u)
      << notice_at(milliseconds(3000));
  EXPECT_EQ(notice_at(milliseconds(4200)), "");
}

TEST(EmulatorPictures, WhatTheCommandLineAskedForAndWasNotSavedIsNamedAsAsked) {
  if (!NEBULOR_TEST_VIDEO) GTEST_SKIP() << "this build records no videos";
  test_support::TempFolder folder;
  const std::string missing = folder.Path("missing/x"), full = folder.Path("full.mkv");
  std::filesystem::create_symlink("/dev/full", full);  // the recording is cut short
  struct Case {
    std::string record;
    std::string keys;
    std::vector<std::string> unsaved;
  };
  const Case cases[] = {
      {missing + ".mkv", "", {"--record=" + missing + ".mkv"}},
      {full, "", {"--record=" + full}},
      {folder.Path("run.mkv"),
       "<shot " + missing + ".png><text " + missing + ".txt><text " + folder.Path("t.txt") + ">",
       {"<shot " + missing + ".png>", "<text " + missing + ".txt>"}},
      {"", "<shot " + folder.Path("shot.png") + ">", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record + " " + c.keys);
    FakeBackend backend(true);
    // The screenshot key fails too, where the user sees it fail: no file
    // the command line asked for.
    backend.CommandAt(milliseconds(100), HostCommand::kScreenshot);
    backend.BreakAt(milliseconds(500));
    Options options = HeadlessOptions(c.keys);
    options.record = c.record;
    options.pictures = "/dev/null/pictures";
    ScriptParse parse = ParseKeyScript(c.keys);
    running_backend = &backend;
    Emulator emulator(options, std::move(parse.items), backend);
    ::testing::internal::CaptureStderr();
    emulator.Run(PollNotingTimes);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(emulator.Unsaved(), c.unsaved) << err;
  }
}

TEST(EmulatorRecording, AWatchedTextScreenIsSampledAtTheFrameRateWithTheCursorBlinkingAndTheTyping) {
  if (!NEBULOR_TEST_VIDEO) GTEST_SKIP() << "this build records no videos";
  test_support::TempFolder folder;
  FakeBackend backend(true);
  // Started and stopped while the program waits for a key, and so shows no
  // frame of its own.
  backend.CommandAt(milliseconds(0), HostCommand::kToggleRecording);
  backend.At(milliseconds(500), [](InputSink& sink) { sink.Key(platform::CharKey('x')); });
  backend.CommandAt(milliseconds(1000), HostCommand::kToggleRecording);
  Options options = HeadlessOptions("");
  options.pictures = folder.Path("pictures");
  options.record_format = RecordingFormat::kMkv;
  Emulator emulator(options, {}, backend);
  ::testing::internal::CaptureStderr();
  emulator.Run([] {
    WriteText("hello");
    for (;;) WriteChar(static_cast<char>(ReadKey()));
  });
  const std::string err = ::testing::internal::GetCapturedStderr();
  std::string video;
  for (const auto& entry : std::filesystem::directory_iterator(options.pictures)) video = entry.path();
  ASSERT_NE(video, "") << err;
  const std::vector<std::vector<platform::Rgb>> frames = test_support::DecodeVideo(video, 640, 480);
  // A second at 60 frames a second, and the screen as it was at the stop.
  EXPECT_NEAR(static_cast<double>(frames.size()), 61, 1);
  ASSERT_GE(frames.size(), 60u);
  // Frame k is the screen at k / 60 s: the cursor shows in the first
  // quarter of each half second (frames 0-15, 31-45), and the x from
  // half a second on (frame 31).
  EXPECT_FALSE(frames[5] == frames[20]) << "the cursor blinks";
  EXPECT_TRUE(frames[20] == frames[29]);
  EXPECT_FALSE(frames[5] == frames[35]) << "the x typed at 0.5 s";
  EXPECT_FALSE(frames[20] == frames[50]) << "the x typed at 0.5 s";
  EXPECT_TRUE(frames[35] == frames[44]);
  EXPECT_FALSE(frames[35] == frames[50]) << "the cursor blinks after the x too";
  // The stop, a second into the wait for a key, tells no rate reached.
  EXPECT_EQ(backend.frames.back().status.reached_fps, -1);
}
