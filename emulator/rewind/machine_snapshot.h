// SPDX-License-Identifier: GPL-3.0-or-later
// A moment of the emulated PC, kept so that the run can be put back to it:
// the program's memory, the graphics device with both its pages, and the
// text screen. The keyboard buffer is left out: a key typed goes to the
// program from the frame shown, wherever that is.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/machine.h"

namespace emu {

// Both pages of a moment, in full; the pages every snapshot of a history is
// the difference from.
using FullPages = std::array<std::vector<std::uint8_t>, platform::GraphicsDevice::kPages>;

// Precondition: the graphics device is open.
FullPages CopyPages(const platform::GraphicsDevice& graphics);

class MachineSnapshot {
 public:
  // base: pages of the mode open now. text: the text screen now, shared
  // with other snapshots that hold the same.
  MachineSnapshot(const platform::Machine& machine, std::span<const std::byte> memory, const FullPages& base,
                  std::shared_ptr<const platform::TextScreen> text);

  // Precondition: memory has the size of the memory taken, base is the base
  // it was taken against.
  void Restore(platform::Machine& machine, std::span<std::byte> memory, const FullPages& base) const;

  const std::shared_ptr<const platform::TextScreen>& Text() const { return text_; }
  // The memory it takes, with the text screen counted in full.
  std::size_t Bytes() const;

 private:
  std::vector<std::byte> memory_;
  platform::GraphicsDevice::Registers registers_;
  std::array<std::vector<std::uint8_t>, platform::GraphicsDevice::kPages> page_diffs_;
  std::shared_ptr<const platform::TextScreen> text_;
};

}  // namespace emu
