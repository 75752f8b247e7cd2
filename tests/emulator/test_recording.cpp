// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "emulator/capture/recording.h"

namespace emu {
namespace {

// A frame of one pixel, which names it.
IndexedImage Frame(char name) { return {1, 1, {static_cast<std::uint8_t>(name)}, {}}; }

const MayWait kMayWait = [] { return true; };
const MayWait kMayNotWait = [] { return false; };

// A recorder whose file is the names of the frames it took. Once it holds
// room frames it is full, as the real one's queue: a frame that may not
// wait is still taken, and the recording stops there.
class NamesRecorder final : public Recorder {
 public:
  NamesRecorder(std::string& file, std::size_t room) : file_(file), room_(room) {}
  bool AddFrame(IndexedImage frame, const MayWait& may_wait) override {
    if (stopped_) return false;
    stopped_ = file_.size() >= room_ && !may_wait();
    file_ += static_cast<char>(frame.pixels[0]);
    return !stopped_;
  }
  std::string Close(const PictureMetadata& metadata) override {
    closed_with_ = metadata.keys;
    return stopped_ ? "fell behind" : "";
  }
  std::int64_t DroppedFrames() const override { return 0; }

  std::string closed_with_;

 private:
  std::string& file_;
  std::size_t room_;
  bool stopped_ = false;
};

struct Recorded {
  std::string file;
  std::unique_ptr<Recording> recording;
  NamesRecorder* recorder = nullptr;
};

void Open(Recorded& recorded, int video_fps, std::size_t room = 1000) {
  auto recorder = std::make_unique<NamesRecorder>(recorded.file, room);
  recorded.recorder = recorder.get();
  recorded.recording = std::make_unique<Recording>(std::move(recorder), "video.mkv", video_fps, HostTime{});
}

void AddAll(Recording& recording, const std::string& names, int shown_fps) {
  for (const char name : names) ASSERT_TRUE(recording.Add(Frame(name), shown_fps, kMayWait)) << name;
}

TEST(RecordingUnderWay, FramesShownAtAnotherRateAreRepeatedOrDroppedAndUnpacedOnesCountAtTheVideosRate) {
  const struct {
    int video_fps;
    int shown_fps;
    const char* file;
  } cases[] = {
      {60, 60, "abcd"}, {60, 30, "aabbccdd"}, {60, 120, "ac"}, {60, 0, "abcd"}, {25, 0, "abcd"}, {30, 60, "ac"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.shown_fps) + " fps shown, " + std::to_string(c.video_fps) + " fps video");
    Recorded recorded;
    Open(recorded, c.video_fps);
    AddAll(*recorded.recording, "abcd", c.shown_fps);
    EXPECT_EQ(recorded.file, c.file);
  }
}

// z is the screen shown now, which the emulator hands in at the stop.
TEST(RecordingUnderWay, TheFileEndsWithTheLastFrameShownOrTheScreenNotRecordedYet) {
  const struct {
    const char* name;
    int shown_fps;
    const char* shown;
    bool screen_now_unrecorded;
    const char* file;
  } cases[] = {
      {"the last frame is in the file", 120, "abc", false, "ac"},
      {"the last frame was dropped", 120, "ab", false, "ab"},
      {"the last of the frames dropped", 240, "abcd", false, "ad"},
      {"the screen changed since", 120, "ab", true, "az"},
      {"the screen changed since, at the video's rate", 60, "ab", true, "abz"},
      {"nothing recorded", 60, "", false, "z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Recorded recorded;
    Open(recorded, 60);
    AddAll(*recorded.recording, c.shown, c.shown_fps);
    EXPECT_EQ(recorded.recording->Close(Frame('z'), c.screen_now_unrecorded, {"o", "<Esc>"}), "");
    EXPECT_EQ(recorded.file, c.file);
    EXPECT_EQ(recorded.recorder->closed_with_, "<Esc>");
  }
}

TEST(RecordingUnderWay, AFrameDueIsTakenByTheNextAddEvenWhenItIsDropped) {
  Recorded recorded;
  Open(recorded, 60);
  Recording& recording = *recorded.recording;
  EXPECT_FALSE(recording.FrameDue());
  for (const char name : std::string("ab")) {
    recording.MarkFrameDue();
    EXPECT_TRUE(recording.FrameDue());
    ASSERT_TRUE(recording.Add(Frame(name), 120, kMayWait));
    EXPECT_FALSE(recording.FrameDue()) << name;
  }
  EXPECT_EQ(recorded.file, "a");
}

// With a full recorder the frame's may_wait decides: a paced run that may
// not wait stops, with the frame in the file and no copies after it.
TEST(RecordingUnderWay, AFullRecorderStopsARecordingWhoseFramesMayNotWait) {
  const struct {
    const char* name;
    const MayWait& may_wait;
    bool goes_on;
    const char* file;
    const char* error;
  } cases[] = {
      {"may wait", kMayWait, true, "aaabbb", ""},
      {"may not wait", kMayNotWait, false, "aaab", "fell behind"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Recorded recorded;
    Open(recorded, 60, 3);
    ASSERT_TRUE(recorded.recording->Add(Frame('a'), 20, c.may_wait));
    EXPECT_EQ(recorded.recording->Add(Frame('b'), 20, c.may_wait), c.goes_on);
    EXPECT_EQ(recorded.file, c.file);
    EXPECT_EQ(recorded.recording->Close(Frame('z'), false, {}), c.error);
    EXPECT_EQ(recorded.file, c.file) << "the file ends with the last frame added";
  }
}

// The frame that ends the file is never dropped: the recorder encodes
// what is queued before it finishes the file anyway.
TEST(RecordingUnderWay, TheFrameThatEndsTheFileWaitsForRoomThoughTheRunsFramesMayNot) {
  Recorded recorded;
  Open(recorded, 60, 1);
  ASSERT_TRUE(recorded.recording->Add(Frame('a'), 120, kMayNotWait));
  ASSERT_TRUE(recorded.recording->Add(Frame('b'), 120, kMayNotWait));
  EXPECT_EQ(recorded.recording->Close(Frame('z'), false, {}), "");
  EXPECT_EQ(recorded.file, "ab");
}

}  // namespace
}  // namespace emu
