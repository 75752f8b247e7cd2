// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/emulator.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <utility>

#include "emulator/capture/picture_paths.h"
#include "emulator/capture/png_file.h"
#include "emulator/capture/shown_picture.h"
#include "emulator/capture/text_dump.h"
#include "emulator/command_line/escaped_text.h"
#include "emulator/message.h"
#include "emulator/paste.h"
#include "emulator/rate_ladder.h"
#include "emulator/text/text_render.h"

namespace emu {

namespace {

// "1 character", "2 control characters".
std::string Characters(std::size_t count, const std::string& kind) {
  return std::to_string(count) + " " + kind + (count == 1 ? "character" : "characters");
}

}  // namespace

Emulator::Emulator(const Options& options, std::vector<ScriptItem> script, Backend& backend)
    : options_(options), script_(std::move(script)), backend_(backend), fps_(options.fps) {}

int Emulator::Run(void (*entry)()) {
  platform::Machine machine(options_.adapter, *this);
  platform::MachineScope scope(machine);
  machine_ = &machine;
  rate_meter_.Restart(backend_.Now());
  if (!options_.record.empty() && !StartRecording(options_.record)) unsaved_.push_back(AskedRecording());
  recording_asked_ = recording_.has_value();
  const int exit_code = platform::RunProgram(entry);
  if (recording_) StopRecording(true);
  backend_.Finish(machine.Text(), UpdateStatus());
  machine_ = nullptr;
  return exit_code;
}

bool Emulator::OnKeyPoll(platform::Machine&) {
  if (!AtMoment(Moment::kKeyPoll) || catch_up_to_) return IdlePoll();
  PollInput();
  if (!Steer(true)) return IdlePoll();
  if (pending_wait_ > 0) {
    --pending_wait_;
    CountIdlePoll();
    return false;
  }
  if (ScriptDone()) {
    ReleaseWaitingKeys();
    if (!backend_.Watched() && !machine_->Keys().Available()) EndUnwatchedRun();
  }
  if (!machine_->Keys().Available()) CountIdlePoll();
  return true;
}

void Emulator::OnKeyWait(platform::Machine&) {
  AtMoment(Moment::kKeyWait);
  // A program waiting for a key shows no frames: there is no rate to tell.
  rate_meter_.Hold();
  WaitForKey();
  rate_meter_.Release(backend_.Now());
}

void Emulator::WaitForKey() {
  // A program that waits for a key takes no polls: a wait in the script is
  // over once it waits.
  pending_wait_ = 0;
  while (!machine_->Keys().Available() && !machine_->BreakRequested()) {
    RunScript();
    pending_wait_ = 0;
    if (machine_->Keys().Available() || machine_->BreakRequested()) return;
    if (!ScriptDone()) continue;
    ReleaseWaitingKeys();
    if (machine_->Keys().Available()) return;
    if (!backend_.Watched()) {
      EndUnwatchedRun();
      return;
    }
    if (RecordsInRealTime()) {
      backend_.WaitInput(*this, recording_->NextSample());
      if (RecordsInRealTime() && !paused_ && backend_.Now() >= recording_->NextSample()) RecordSample();
    } else {
      backend_.WaitInput(*this, std::nullopt);
    }
    WaitWhilePaused();
  }
}

void Emulator::OnPageShown(platform::Machine&) {
  if (!AtMoment(Moment::kPageShown)) return;
  PollInput();
  Steer(false);
}

bool Emulator::IdlePoll() {
  CountIdlePoll();
  return false;
}

void Emulator::CountIdlePoll() {
  ++polls_since_frame_;
  if (uncounted_polls_ > 0)
    --uncounted_polls_;
  else
    ++idle_polls_;
}

bool Emulator::Steer(bool at_poll) {
  for (;;) {
    WaitWhilePaused();
    if (!move_to_ && at_poll) RunScript();
    if (move_to_) {
      if (!Go()) return false;
      continue;
    }
    if (!paused_ || machine_->BreakRequested()) return true;
  }
}

void Emulator::OnBell(platform::Machine&) { backend_.Bell(); }

// The one rule for when the program's screen becomes a frame. A program that
// flips pages has a whole frame only when it shows a page, so its frames are
// its flips; any other (the text screen, a graphics mode drawn in place) has
// finished drawing whenever it looks at the keyboard. A program waiting for a
// key shows what it has drawn whichever it is.
bool Emulator::AtMoment(Moment moment) {
  if (!machine_->Graphics().IsOpen()) flipping_ = false;
  if (moment == Moment::kPageShown) flipping_ = true;
  const bool shows = moment != Moment::kKeyPoll || !flipping_;
  if (shows && moment != Moment::kKeyWait && !AtAnimationFrame()) return false;
  if (shows) ShowFrame();
  return true;
}

// A frame of the animation is a picture the program drew: a poll that takes
// a key shows the same picture again and is no frame of its own. The
// history is kept at the moment the frame is shown, before any key of it.
bool Emulator::AtAnimationFrame() {
  const platform::GraphicsDevice& graphics = machine_->Graphics();
  if (!graphics.IsOpen()) {
    if (animation_mode_ != nullptr) history_.Clear();
    animation_mode_ = nullptr;
    frame_ = -1;
    return true;
  }
  if (graphics.Drawings() == drawings_seen_) return true;
  drawings_seen_ = graphics.Drawings();
  if (&graphics.Mode() != animation_mode_) {
    animation_mode_ = &graphics.Mode();
    history_.Start(*machine_);
    frame_ = -1;
  }
  history_.PollsFollowed(frame_, polls_since_frame_ > 0);
  polls_since_frame_ = 0;
  uncounted_polls_ = 0;
  ++frame_;
  if (catch_up_to_ && frame_ < *catch_up_to_) {
    history_.Pass(frame_, *machine_, replay_script_, idle_polls_);
    return false;
  }
  catch_up_to_.reset();
  if (frame_ > history_.Newest() || frame_ == 0) history_.Extend(frame_, *machine_, replay_script_, idle_polls_);
  return true;
}

bool Emulator::InAnimation() const { return animation_mode_ != nullptr && frame_ >= 0; }

void Emulator::MoveTo(long long frame) {
  if (!InAnimation()) return;
  const long long newest = history_.Newest();
  if (frame > newest) frame = frame_ < newest || !paused_ ? newest : newest + 1;
  frame = std::max(frame, history_.First());
  if (frame != frame_) move_to_ = frame;
}

// From the nearest moment kept at or before the frame, unless the frame
// shown is nearer; the program's own loop runs on from there.
bool Emulator::Go() {
  const long long target = *move_to_;
  move_to_.reset();
  if (target < history_.First()) return true;  // let go while the move waited
  const auto [kept, moment] = history_.Before(target);
  if (moment != nullptr && (target < frame_ || kept > frame_)) {
    history_.Restore(*moment, *machine_);
    replay_script_ = moment->replay;
    idle_polls_ = moment->idle_polls;
    // The program polls once before it goes on from where it is put back;
    // where it first went on without a poll, the replay script has none.
    uncounted_polls_ = moment->poll_follows ? 0 : 1;
    frame_ = kept;
    drawings_seen_ = machine_->Graphics().Drawings();
  }
  if (frame_ == target) {
    ShowFrame();
    return true;
  }
  catch_up_to_ = target;
  return false;
}

void Emulator::RunScript() {
  while (!ScriptDone() && pending_wait_ == 0 && !machine_->Keys().Available() && !machine_->BreakRequested() &&
         !move_to_) {
    const ScriptItem& item = script_[next_item_];
    if (const auto* keys = std::get_if<ScriptKeys>(&item)) {
      Deliver(keys->key);
      if (++script_repeats_done_ < keys->count) continue;
      script_repeats_done_ = 0;
    } else if (const auto* wait = std::get_if<ScriptWait>(&item)) {
      pending_wait_ = wait->polls;
    } else if (const auto* shot = std::get_if<ScriptShot>(&item)) {
      if (!TakeScreenshot(shot->path)) unsaved_.push_back("<shot " + EscapedText(shot->path) + ">");
    } else if (const auto* text = std::get_if<ScriptText>(&item)) {
      const std::string error = WriteTextFile(machine_->Text(), text->path);
      if (!error.empty()) {
        Warn(error);
        unsaved_.push_back("<text " + EscapedText(text->path) + ">");
      }
    } else if (const auto* move = std::get_if<ScriptMove>(&item)) {
      MoveBy(move->frames);
    } else if (std::holds_alternative<ScriptPause>(item)) {
      SetPaused(true);
      PresentAgain();  // with the status that says so
    } else {
      machine_->RequestBreak();
    }
    ++next_item_;
  }
}

void Emulator::Deliver(const platform::BiosKey& key) {
  // The program takes it from the frame shown, and runs on from there.
  if (InAnimation() && frame_ < history_.Newest()) history_.DropAfter(frame_);
  replay_script_.Wait(idle_polls_);
  idle_polls_ = 0;
  replay_script_.Key(key);
  if (key.code == 0)
    machine_->Keys().PushExtended(key.scan);
  else
    machine_->Keys().PushChar(key.code);
}

void Emulator::EndUnwatchedRun() {
  if (machine_->BreakRequested()) return;
  Warn("key script ended: user break");
  machine_->RequestBreak();
}

// Typed keys go to the keyboard as they come; a pasted key waits until the
// program has taken every key before it, as if typed by hand.
void Emulator::ReleaseWaitingKeys() {
  while (!keys_waiting_.empty()) {
    const WaitingKey waiting = keys_waiting_.front();
    if (waiting.pasted && machine_->Keys().Available()) return;
    Deliver(waiting.key);
    keys_waiting_.pop_front();
    if (waiting.pasted) return;
  }
}

void Emulator::Key(platform::BiosKey key) {
  keys_waiting_.push_back({key});
  if (ScriptDone()) ReleaseWaitingKeys();
}

void Emulator::Paste(std::string_view utf8) {
  const PastedKeys pasted = KeysOfPastedText(utf8);
  if (pasted.left_out > 0)
    Warn("left out of the paste: " + Characters(pasted.left_out, "") + " that code page 437 cannot show");
  if (pasted.controls > 0) Warn("left out of the paste: " + Characters(pasted.controls, "control "));
  for (const platform::BiosKey& key : pasted.keys) keys_waiting_.push_back({key, true});
  if (ScriptDone()) ReleaseWaitingKeys();
}

void Emulator::UserBreak() { machine_->RequestBreak(); }

void Emulator::Command(HostCommand command) {
  switch (command) {
    case HostCommand::kScreenshot: {
      SaveScreenshot();
      break;
    }
    case HostCommand::kToggleRecording:
      if (recording_) {
        StopRecording(false);
      } else {
        const std::string path = NewRecordingPath(RecordingExtension(options_.record_format));
        if (!path.empty()) StartRecording(path);
      }
      break;
    case HostCommand::kTogglePause:
      if (playing_back_) StopPlayingBack();
      SetPaused(!paused_);
      break;
    case HostCommand::kFrameBack: PausedMove(-1); break;
    case HostCommand::kFrameForward: PausedMove(1); break;
    case HostCommand::kSecondBack: PausedMove(-SecondOfFrames()); break;
    case HostCommand::kSecondForward: PausedMove(SecondOfFrames()); break;
    case HostCommand::kFirstFrame:
      if (InAnimation()) PausedMove(history_.First() - frame_);
      break;
    case HostCommand::kNewestFrame:
      if (InAnimation()) PausedMove(history_.Newest() - frame_);
      break;
    case HostCommand::kHoldBack:
      if (paused_ && !playing_back_)
        PausedMove(-1);
      else
        StartPlayingBack(true);
      break;
    case HostCommand::kReleaseBack:
      if (held_back_) StopPlayingBack();
      break;
    case HostCommand::kTogglePlayBack:
      if (playing_back_)
        StopPlayingBack();
      else
        StartPlayingBack(false);
      break;
    case HostCommand::kSlower:
      fps_ = RateStepDown(fps_);
      rate_meter_.Restart(backend_.Now());
      break;
    case HostCommand::kFaster:
      fps_ = RateStepUp(fps_);
      rate_meter_.Restart(backend_.Now());
      break;
    case HostCommand::kToggleFullscreen: break;  // the backend handles its own window
  }
  PresentAgain();  // with the status the command changed
}

void Emulator::GoToFrame(long long frame) {
  if (!InAnimation()) return;
  if (playing_back_) StopPlayingBack();
  SetPaused(true);
  MoveTo(std::min(frame, history_.Newest()));
}

// Unpaced, a second is the frames of the usual rate.
long long Emulator::SecondOfFrames() const { return fps_ > 0 ? fps_ : Options{}.fps; }

void Emulator::PausedMove(long long frames) {
  if (!InAnimation()) return;
  if (playing_back_) StopPlayingBack();
  // A move made from a running PC starts from the frame it shows.
  SetPaused(true);
  MoveBy(frames);
}

void Emulator::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  // A pause stops the emulated clock: no frames are made up after it, and
  // there is no rate to tell while it lasts.
  if (paused_) {
    rate_meter_.Hold();
  } else {
    next_frame_ = backend_.Now();
    if (recording_) recording_->ScheduleSample(next_frame_);
    rate_meter_.Release(backend_.Now());
  }
}

void Emulator::StartPlayingBack(bool held) {
  if (!InAnimation() || playing_back_) return;
  paused_before_playing_ = paused_;
  SetPaused(true);
  playing_back_ = true;
  held_back_ = held;
  next_frame_ = backend_.Now();
}

void Emulator::StopPlayingBack() {
  playing_back_ = false;
  held_back_ = false;
  SetPaused(paused_before_playing_);
}

void Emulator::PresentAgain() { backend_.Present(machine_->Shown(), UpdateStatus()); }

void Emulator::ShowFrame() {
  if (recording_) recording_->MarkFrameDue();
  if (backend_.Watched() && fps_ > 0) {
    while (backend_.Now() < next_frame_ && !machine_->BreakRequested()) backend_.WaitInput(*this, next_frame_);
    next_frame_ = NextFrameTime(next_frame_, fps_);
  }
  const platform::ShownScreen shown = machine_->Shown();
  rate_meter_.FrameShown(backend_.Now());
  backend_.Present(shown, UpdateStatus());
  if (RecordsInRealTime()) {
    if (backend_.Now() >= recording_->NextSample()) RecordSample();
  } else if (recording_) {
    Record(shown);
  }
}

HostTime Emulator::NextFrameTime(HostTime due, int fps) const {
  // A frame late by up to a tenth of a second is made up by those after it.
  return std::max(due, backend_.Now() - std::chrono::milliseconds(100)) + std::chrono::microseconds(1000000 / fps);
}

bool Emulator::RecordsInRealTime() const { return recording_ && backend_.Watched() && !machine_->Shown().graphics; }

void Emulator::RecordSample() {
  recording_->ScheduleSample(NextFrameTime(recording_->NextSample(), recording_->CountedFps(fps_)));
  Record(machine_->Shown());
}

void Emulator::RecordedPicture(const platform::ShownScreen& shown, IndexedImage& frame) const {
  ShownPicture(shown, frame);
  // The user sees the cursor blink over the text screen; the headless host
  // has no time to blink in, and records the screen as its shots show it.
  if (!shown.graphics && backend_.Watched() && CursorBlinkShown(backend_.Now())) DrawTextCursor(*shown.text, frame);
}

void Emulator::Record(const platform::ShownScreen& shown) {
  IndexedImage frame;
  RecordedPicture(shown, frame);
  if (!recording_->Add(std::move(frame), fps_, FrameMayWait())) StopRecording(false);
}

MayWait Emulator::FrameMayWait() const {
  // Paused, no frame is due: a frame a move shows may wait for the encoder.
  return [this] {
    return !backend_.Watched() || fps_ == 0 || paused_ ||
           backend_.Now() < std::max(next_frame_, recording_->NextSample());
  };
}

void Emulator::PollInput() { backend_.WaitInput(*this, backend_.Now()); }

// The key script goes on while paused, up to its next wait; a run no one
// watches has no one to resume it, so a wait there ends it. Playing
// backwards, each frame asks for the one before it, paced by ShowFrame.
void Emulator::WaitWhilePaused() {
  while (paused_ && !machine_->BreakRequested() && !move_to_) {
    RunScript();
    if (!paused_ || move_to_) return;
    if (playing_back_) {
      if (frame_ <= history_.First()) {
        playing_back_ = false;
        held_back_ = false;
        continue;
      }
      MoveBy(-1);
      return;
    }
    if (!backend_.Watched() && (ScriptDone() || pending_wait_ > 0)) {
      EndUnwatchedRun();
      return;
    }
    backend_.WaitInput(*this, std::nullopt);
  }
}

std::string Emulator::PicturesFolder() const {
  if (!options_.pictures.empty()) return options_.pictures;
  return UserPicturesFolder(std::getenv("HOME"), std::getenv("XDG_CONFIG_HOME"), std::getenv("XDG_PICTURES_DIR")) +
         "/Nebulor";
}

std::string Emulator::NewRecordingPath(const char* extension) {
  std::string error;
  const std::string path = ReserveTimestampedFile(PicturesFolder(), std::time(nullptr), extension, error);
  if (path.empty()) Warn(error);
  return path;
}

void Emulator::SaveScreenshot() {
  IndexedImage image;
  ShownPicture(machine_->Shown(), image);
  std::string error;
  const std::string path =
      SaveTimestampedFile(PicturesFolder(), std::time(nullptr), ".png", PngFileBytes(image, Reproduction()), error);
  if (path.empty())
    Warn(error);
  else if (backend_.Watched())
    Tell("screenshot saved to " + path);  // named in the status too, where the user pressed the key
}

bool Emulator::TakeScreenshot(const std::string& path) {
  IndexedImage image;
  ShownPicture(machine_->Shown(), image);
  const std::string error = WritePng(image, path, Reproduction());
  if (!error.empty())
    Warn(error);
  else if (backend_.Watched())
    Warn("screenshot saved to " + path);
  return error.empty();
}

bool Emulator::StartRecording(const std::string& path) {
  const int video_fps = fps_ > 0 ? fps_ : 60;
  std::string error;
  std::unique_ptr<Recorder> recorder = OpenRecorder(path, video_fps, error);
  if (!recorder) {
    Warn(error);
    return false;
  }
  recording_.emplace(std::move(recorder), path, video_fps, backend_.Now());
  if (backend_.Watched()) Tell("recording to " + path);
  return true;
}

namespace {

std::string DroppedFramesText(std::int64_t dropped) {
  return "the encoder fell behind: " + std::to_string(dropped) + (dropped == 1 ? " frame shows" : " frames show") +
         " the one before";
}

}  // namespace

void Emulator::StopRecording(bool program_ended) {
  // The file ends with the frame the key script reproduces. While the
  // program runs, that is the screen shown now when it is not recorded yet:
  // the next frame waits for its time, or the text screen changed since its
  // last sample.
  IndexedImage now;
  RecordedPicture(machine_->Shown(), now);
  const bool now_unrecorded = !program_ended && (recording_->FrameDue() || RecordsInRealTime());
  const std::string error = recording_->Close(std::move(now), now_unrecorded, Reproduction());
  const std::string path = recording_->Path();
  const std::int64_t dropped = recording_->DroppedFrames();
  recording_.reset();
  if (!error.empty()) {
    Warn(error);
    if (recording_asked_) unsaved_.push_back(AskedRecording());
  }
  recording_asked_ = false;
  const std::string drops = dropped == 0 ? "" : DroppedFramesText(dropped);
  if (error.empty() && (backend_.Watched() || !drops.empty()))
    Tell("recording saved to " + path + (drops.empty() ? "" : "; " + drops));
  else if (!drops.empty())
    Tell(drops);
}

std::string Emulator::AskedRecording() const { return "--record=" + EscapedText(options_.record); }

void Emulator::Warn(const std::string& message) const { WriteMessage(message); }

const HostStatus& Emulator::UpdateStatus() {
  status_.paused = paused_;
  status_.recording = recording_.has_value();
  status_.fps = fps_;
  status_.broken = machine_->BreakRequested() || machine_->EndedByBreak();
  replay_script_.WriteWithWait(idle_polls_, status_.typed);
  if (backend_.Now() < notice_until_)
    status_.notice.assign(notice_);
  else
    status_.notice.clear();
  status_.reached_fps = rate_meter_.Reached(backend_.Now());
  UpdatePosition();
  return status_;
}

void Emulator::UpdatePosition() {
  const bool in_animation = InAnimation();
  status_.frame = in_animation ? frame_ : -1;
  status_.first_frame = in_animation ? history_.First() : -1;
  status_.newest_frame = in_animation ? history_.Newest() : -1;
  std::string& text = status_.position;
  text.clear();
  if (!in_animation || !(paused_ || frame_ < history_.Newest())) return;
  const auto append = [&text](long long number) {
    std::array<char, 24> digits{};
    text.append(digits.data(), std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr);
  };
  text += "frame ";
  append(frame_);
  text += " of ";
  append(history_.Newest());
  if (history_.First() > 0) {
    text += " from frame ";
    append(history_.First());
  }
  if (playing_back_) text += ", playing backwards";
}

void Emulator::Tell(const std::string& message) {
  WriteMessage(message);
  notice_ = message;
  notice_until_ = backend_.Now() + std::chrono::seconds(4);
}

std::string Emulator::ReplayKeys() const {
  std::string keys;
  replay_script_.WriteWithWait(idle_polls_, keys);
  return keys;
}

PictureMetadata Emulator::Reproduction() const {
  PictureMetadata metadata;
  // The frame rate times recorded frames; the headless host runs unpaced
  // whatever it is, so it changes no picture.
  metadata.options =
      std::string("--video=headless --adapter=") + AdapterName(options_.adapter) + " --fps=" + std::to_string(fps_);
  metadata.keys = ReplayKeys();
  return metadata;
}

}  // namespace emu
