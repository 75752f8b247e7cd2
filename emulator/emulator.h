// SPDX-License-Identifier: GPL-3.0-or-later
// The emulator: runs the program on an emulated PC, types the key script,
// paces and shows frames through a backend, and takes pictures.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "emulator/backend.h"
#include "emulator/capture/indexed_image.h"
#include "emulator/capture/picture_metadata.h"
#include "emulator/capture/recorder.h"
#include "emulator/capture/recording.h"
#include "emulator/command_line/key_script.h"
#include "emulator/command_line/options.h"
#include "emulator/rate_meter.h"
#include "emulator/rewind/history.h"
#include "platform/machine.h"

namespace emu {

class Emulator final : public platform::MachineHost, private InputSink {
 public:
  Emulator(const Options& options, std::vector<ScriptItem> script, Backend& backend);
  // Runs entry on a new machine until it ends; gives its exit code.
  int Run(void (*entry)());
  // The files the command line asked for that were not saved, each as it
  // asked for it: "<shot FILE>", "<text FILE>", "--record=FILE".
  const std::vector<std::string>& Unsaved() const { return unsaved_; }

 private:
  bool OnKeyPoll(platform::Machine& machine) override;
  void OnKeyWait(platform::Machine& machine) override;
  void WaitForKey();
  void OnPageShown(platform::Machine& machine) override;
  void OnBell(platform::Machine& machine) override;

  void Key(platform::BiosKey key) override;
  void UserBreak() override;
  void Paste(std::string_view utf8) override;
  void Command(HostCommand command) override;
  void GoToFrame(long long frame) override;
  void PresentAgain() override;

  // A poll the program makes while it runs on unseen, or one a move leaves
  // unanswered: it answers no, and counts as idle in the replay script.
  bool IdlePoll();
  // A poll answered no, for the replay script.
  void CountIdlePoll();
  // Lets the pause, the key script and the moves through the frames have
  // their say at a moment of the program; at a poll the script runs on.
  // False when a move leaves the program to run on unseen to its frame.
  bool Steer(bool at_poll);
  // Counts the animation's frames and keeps the history; false while the
  // program runs on unseen to the frame a move asked for.
  bool AtAnimationFrame();
  bool InAnimation() const;
  // Asks for the animation's frame of that number, kept within what can be
  // reached: past the newest only while paused there, as one frame on.
  void MoveTo(long long frame);
  void MoveBy(long long frames) { MoveTo(frame_ + frames); }
  // Makes the move asked for. False when the program must run on to it.
  bool Go();
  void SetPaused(bool paused);
  void StartPlayingBack(bool held);
  void StopPlayingBack();
  // Pauses for a move of the user's, which is made at the next moment.
  void PausedMove(long long frames);
  long long SecondOfFrames() const;

  // Runs script items while the program has taken every key delivered.
  void RunScript();
  bool ScriptDone() const { return next_item_ >= script_.size(); }
  void Deliver(const platform::BiosKey& key);
  // A run without keyboard ends with its key script, as a user break.
  void EndUnwatchedRun();
  void ReleaseWaitingKeys();
  // The moments at which the program's screen may become a frame.
  enum class Moment { kKeyPoll, kKeyWait, kPageShown };
  // False while the program runs on unseen to the frame a move asked for.
  bool AtMoment(Moment moment);
  void ShowFrame();
  // The time a frame due at due is followed by the next at fps.
  HostTime NextFrameTime(HostTime due, int fps) const;
  // A watched text screen is recorded as sampled at the frame rate in real
  // time, so that the cursor's blink and typing show as the user saw them.
  bool RecordsInRealTime() const;
  // Adds a sample of the text screen recorded in real time.
  void RecordSample();
  // The screen shown as the recording holds it.
  void RecordedPicture(const platform::ShownScreen& shown, IndexedImage& frame) const;
  // Adds the screen shown to the recording; stops it when it cannot go on.
  void Record(const platform::ShownScreen& shown);
  // Where real time runs on, a frame may wait for the encoder only until
  // the next one is due; paused, none is.
  MayWait FrameMayWait() const;
  void PollInput();
  void WaitWhilePaused();
  // Where the pictures the user asks for by key go.
  std::string PicturesFolder() const;
  // A new file for a recording the user asks for, in the pictures folder;
  // empty (and a warning given) when none can be made.
  std::string NewRecordingPath(const char* extension);
  // The screenshot the user asks for by key, in the pictures folder.
  void SaveScreenshot();
  // False when the shot was not saved.
  bool TakeScreenshot(const std::string& path);
  // False when the recording could not start.
  bool StartRecording(const std::string& path);
  void StopRecording(bool program_ended);
  // The --record option, as Unsaved names it.
  std::string AskedRecording() const;
  void Warn(const std::string& message) const;
  // Brings status_ up to date for a frame and gives it; kept from frame to
  // frame so that a frame builds no text.
  const HostStatus& UpdateStatus();
  // The frame shown and the history's bounds, and their words while the
  // frame is not the newest running.
  void UpdatePosition();
  // Says where a picture went, on standard error and for a few seconds in
  // the status the backend shows.
  void Tell(const std::string& message);
  // The key script that replays the run: the keys delivered so far, with
  // the idle polls up to now.
  std::string ReplayKeys() const;
  // The options and the key script typed so far, up to now, that reproduce
  // the run on the headless host.
  PictureMetadata Reproduction() const;

  Options options_;
  std::vector<ScriptItem> script_;
  Backend& backend_;
  platform::Machine* machine_ = nullptr;

  std::size_t next_item_ = 0;
  int script_repeats_done_ = 0;  // of the current item, when it repeats a key
  int pending_wait_ = 0;
  // Real keys that arrive while the script types or a paste is typed.
  struct WaitingKey {
    platform::BiosKey key;
    bool pasted = false;
  };
  std::deque<WaitingKey> keys_waiting_;

  KeyScriptWriter replay_script_;  // the keys delivered so far, with the waits between them
  long long idle_polls_ = 0;       // polls answered no since the last key

  int fps_ = 60;
  bool flipping_ = false;  // the program shows its frames with SetVisualPage
  bool paused_ = false;

  // The animation: the frames shown while a graphics mode is open, counted
  // from the first picture it shows.
  History history_;
  const platform::GraphicsMode* animation_mode_ = nullptr;
  std::uint64_t drawings_seen_ = 0;
  long long frame_ = -1;                  // the frame shown
  long long polls_since_frame_ = 0;       // idle polls since it was shown
  int uncounted_polls_ = 0;               // polls a put-back run makes that the first made not
  std::optional<long long> move_to_;      // asked for, made at the next moment
  std::optional<long long> catch_up_to_;  // the program runs on to it unseen
  bool playing_back_ = false;
  bool held_back_ = false;              // the playing backwards lasts while a key is held
  bool paused_before_playing_ = false;  // what the end of the playing backwards goes back to
  HostTime next_frame_{};
  HostStatus status_;
  RateMeter rate_meter_;
  std::string notice_;
  HostTime notice_until_{};
  std::optional<Recording> recording_;
  bool recording_asked_ = false;  // the recording under way is the one --record asked for
  std::vector<std::string> unsaved_;
};

}  // namespace emu
