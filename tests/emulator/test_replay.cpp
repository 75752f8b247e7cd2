// SPDX-License-Identifier: GPL-3.0-or-later
// Recordings made on a watched host and stopped each way a user can stop
// them end with the frame their key script replays to on the headless host.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/driver.h"
#include "emulator/emulator.h"
#include "tests/emulator/fake_backend.h"
#include "tests/support/read_back.h"
#include "tests/support/temp_folder.h"

namespace emu {
namespace {

using std::chrono::milliseconds;
using test_support::FakeBackend;

void TypeAt(FakeBackend& backend, milliseconds at, platform::BiosKey key) {
  backend.At(at, [key](InputSink& sink) { sink.Key(key); });
}

// Ctrl+F7 in the dialog, then its nine fields taken as they are.
void RecordTheEncounter(FakeBackend& backend) {
  backend.CommandAt(milliseconds(50), HostCommand::kToggleRecording);
  for (int i = 0; i < 9; ++i) TypeAt(backend, milliseconds(100 + 20 * i), platform::CharKey(13));
}

struct Recorded {
  std::string path;
  std::string err;
};

// Runs the program on a watched host at 60 fps with the user's acts, where
// Ctrl+F7 records lossless video into folder.
Recorded RecordWatched(const test_support::TempFolder& folder, const std::function<void(FakeBackend&)>& acts) {
  FakeBackend backend(true);
  acts(backend);
  Options options;
  options.pictures = folder.Path("pictures");
  options.record_format = RecordingFormat::kMkv;
  Emulator emulator(options, {}, backend);
  ::testing::internal::CaptureStderr();
  emulator.Run(NebulorMain);
  Recorded recorded{"", ::testing::internal::GetCapturedStderr()};
  for (const auto& entry : std::filesystem::directory_iterator(options.pictures)) recorded.path = entry.path();
  return recorded;
}

// The key script the recording carries.
std::string KeysOf(const std::string& video) {
  const std::string comment = test_support::VideoComment(video);
  const std::string label = "nebulor-keys: ";
  const std::size_t at = comment.find(label);
  return at == std::string::npos ? "<no keys>" : comment.substr(at + label.size());
}

// Replays keys on the headless host, recording what it shows into path.
void ReplayHeadless(const std::string& keys, const std::string& path) {
  FakeBackend backend(false);
  ScriptParse script = ParseKeyScript(keys);
  ASSERT_EQ(script.error, "");
  Options options;
  options.video = Video::kHeadless;
  options.record = path;
  Emulator emulator(options, std::move(script.items), backend);
  emulator.Run(NebulorMain);
}

TEST(Replay, EveryWayOfStoppingEndsTheRecordingWithTheFrameItsScriptReplaysTo) {
  const milliseconds between_frames(1234);  // not a frame time at 60 fps
  const struct {
    const char* name;
    std::function<void(FakeBackend&)> acts;
  } cases[] = {
      {"Ctrl+F7 in the animation",
       [&](FakeBackend& b) {
         RecordTheEncounter(b);
         b.CommandAt(between_frames, HostCommand::kToggleRecording);
         b.BreakAt(milliseconds(1500));
       }},
      {"Esc",
       [&](FakeBackend& b) {
         RecordTheEncounter(b);
         TypeAt(b, between_frames, platform::CharKey(27));
       }},
      {"Ctrl+F7 while paused",
       [&](FakeBackend& b) {
         RecordTheEncounter(b);
         b.CommandAt(between_frames, HostCommand::kTogglePause);
         b.CommandAt(milliseconds(1400), HostCommand::kToggleRecording);
         b.CommandAt(milliseconds(1450), HostCommand::kTogglePause);
         b.BreakAt(milliseconds(1500));
       }},
      {"Ctrl+F7 after a faster rate drops frames",
       [&](FakeBackend& b) {
         RecordTheEncounter(b);
         b.CommandAt(milliseconds(700), HostCommand::kFaster);
         b.CommandAt(between_frames, HostCommand::kToggleRecording);
         b.BreakAt(milliseconds(1500));
       }},
      {"Ctrl+F7 after a slower rate repeats frames",
       [&](FakeBackend& b) {
         RecordTheEncounter(b);
         b.CommandAt(milliseconds(700), HostCommand::kSlower);
         b.CommandAt(between_frames, HostCommand::kToggleRecording);
         b.BreakAt(milliseconds(1500));
       }},
      {"Ctrl+F7 after going back while paused",
       [&](FakeBackend& b) {
         RecordTheEncounter(b);
         b.CommandAt(between_frames, HostCommand::kTogglePause);
         b.CommandAt(milliseconds(1300), HostCommand::kFrameBack);
         b.CommandAt(milliseconds(1350), HostCommand::kFrameBack);
         b.CommandAt(milliseconds(1400), HostCommand::kToggleRecording);
         b.BreakAt(milliseconds(1500));
       }},
      {"Ctrl+F7 while playing backwards",
       [&](FakeBackend& b) {
         RecordTheEncounter(b);
         b.CommandAt(milliseconds(1000), HostCommand::kTogglePlayBack);
         b.CommandAt(between_frames, HostCommand::kToggleRecording);
         b.BreakAt(milliseconds(1500));
       }},
      {"Ctrl+F7 in the dialog, just after typing",
       [&](FakeBackend& b) {
         b.CommandAt(milliseconds(50), HostCommand::kToggleRecording);
         TypeAt(b, milliseconds(100), platform::CharKey(13));
         // Between two samples of the screen; in the second quarter of a
         // half second, where the cursor blinks off, as on the headless host.
         TypeAt(b, milliseconds(1290), platform::CharKey('7'));
         b.CommandAt(milliseconds(1295), HostCommand::kToggleRecording);
         b.BreakAt(milliseconds(1500));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TempFolder folder;
    const Recorded recorded = RecordWatched(folder, c.acts);
    ASSERT_NE(recorded.path, "") << recorded.err;
    EXPECT_NE(recorded.err.find("recording saved to " + recorded.path), std::string::npos) << recorded.err;
    const std::string replay = folder.Path("replay.mkv");
    ReplayHeadless(KeysOf(recorded.path), replay);
    const auto frames = test_support::DecodeVideo(recorded.path, 640, 480);
    const auto replayed = test_support::DecodeVideo(replay, 640, 480);
    ASSERT_FALSE(frames.empty());
    ASSERT_FALSE(replayed.empty());
    EXPECT_TRUE(frames.back() == replayed.back()) << "keys: " << KeysOf(recorded.path);
  }
}

}  // namespace
}  // namespace emu
