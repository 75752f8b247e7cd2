// SPDX-License-Identifier: GPL-3.0-or-later
// A machine host for the editor fuzz targets. It hands the fuzzer's keys to
// the program one key at a time, and at every key wait checks that the
// cursor stands inside one of the fields that may be edited. When the keys
// run out it types, over and over, a fix that every field must accept:
// Ctrl-Left, Ctrl-X, "0", Enter. A field that is still asking for keys once
// the allowed number of fixes has been typed did not end: that aborts.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/keyboard.h"
#include "platform/machine.h"

namespace fuzz {

struct FieldArea {
  int column;
  int row;
  int width;
};

[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

class KeyFeeder : public platform::MachineHost {
 public:
  KeyFeeder(const std::uint8_t* keys, std::size_t size, int fixes_allowed)
      : keys_(keys), size_(size), fixes_allowed_(fixes_allowed) {}

  std::vector<FieldArea> fields;

  bool KeysLeft() const { return next_ < size_; }

  bool OnKeyPoll(platform::Machine&) override { return true; }
  void OnPageShown(platform::Machine&) override {}

  void OnKeyWait(platform::Machine& machine) override {
    CheckCursor(machine.Text());
    platform::Keyboard& keys = machine.Keys();
    // A trailing lone 0 would leave an extended key without its scan code.
    if (next_ + 1 == size_ && keys_[next_] == 0) ++next_;
    if (next_ < size_) {
      const std::uint8_t code = keys_[next_++];
      if (code == 0)
        keys.PushExtended(keys_[next_++]);
      else
        keys.PushChar(code);
      return;
    }
    if (fix_step_ == 0 && fixes_typed_ == fixes_allowed_) Fail("a field did not end on valid text and Enter");
    switch (fix_step_) {
      case 0: keys.PushExtended(platform::kScanCtrlLeft); break;
      case 1: keys.PushChar(0x18); break;
      case 2: keys.PushChar('0'); break;
      default:
        keys.PushChar('\r');
        ++fixes_typed_;
        break;
    }
    fix_step_ = (fix_step_ + 1) % 4;
  }

 private:
  void CheckCursor(const platform::TextScreen& text) const {
    for (const FieldArea& f : fields)
      if (text.CursorRow() == f.row && text.CursorColumn() >= f.column && text.CursorColumn() < f.column + f.width)
        return;
    Fail("cursor outside the field while editing");
  }

  const std::uint8_t* keys_;
  std::size_t size_;
  std::size_t next_ = 0;
  int fixes_allowed_;
  int fixes_typed_ = 0;
  int fix_step_ = 0;
};

}  // namespace fuzz
