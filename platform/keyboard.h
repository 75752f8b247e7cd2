// SPDX-License-Identifier: GPL-3.0-or-later
// The BIOS keyboard buffer: 8-bit codes in the order typed; an extended key
// is queued as 0 followed by its scan code.
#pragma once

#include <cstdint>
#include <deque>

namespace platform {

// Scan codes of the extended keys the program and the hosts use.
enum ScanCode : std::uint8_t {
  kScanShiftTab = 15,
  kScanF1 = 59,
  kScanF10 = 68,
  kScanHome = 71,
  kScanUp = 72,
  kScanPgUp = 73,
  kScanLeft = 75,
  kScanRight = 77,
  kScanEnd = 79,
  kScanDown = 80,
  kScanPgDn = 81,
  kScanIns = 82,
  kScanDel = 83,
  kScanCtrlLeft = 115,
  kScanCtrlRight = 116,
  kScanF11 = 133,
  kScanF12 = 134,
};

class Keyboard {
 public:
  void PushChar(std::uint8_t code) { codes_.push_back(code); }
  void PushExtended(std::uint8_t scan) {
    codes_.push_back(0);
    codes_.push_back(scan);
  }
  bool Available() const { return !codes_.empty(); }
  // Precondition: Available().
  std::uint8_t Take() {
    const std::uint8_t c = codes_.front();
    codes_.pop_front();
    return c;
  }

 private:
  std::deque<std::uint8_t> codes_;
};

}  // namespace platform
