// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/rewind/machine_snapshot.h"

#include <algorithm>

#include "emulator/rewind/page_diff.h"

namespace emu {

// Captures a machine's state and puts it back: program memory is copied whole, graphics pages are
// held as differences from a base set, and the text screen is shared through a pointer. CopyPages
// makes such a base. The constructor and Restore must be given the same base contents, since the
// differences only make sense against them.
FullPages CopyPages(const platform::GraphicsDevice& graphics) {
  FullPages pages;
  for (int p = 0; p < platform::GraphicsDevice::kPages; ++p) {
    const std::span<const std::uint8_t> page = graphics.Page(p);
    pages[static_cast<std::size_t>(p)].assign(page.begin(), page.end());
  }
  return pages;
}

MachineSnapshot::MachineSnapshot(const platform::Machine& machine, std::span<const std::byte> memory,
                                 const FullPages& base, std::shared_ptr<const platform::TextScreen> text)
    : memory_(memory.begin(), memory.end()), registers_(machine.Graphics().SavedRegisters()), text_(std::move(text)) {
  for (int p = 0; p < platform::GraphicsDevice::kPages; ++p)
    page_diffs_[static_cast<std::size_t>(p)] = DiffPage(machine.Graphics().Page(p), base[static_cast<std::size_t>(p)]);
}

void MachineSnapshot::Restore(platform::Machine& machine, std::span<std::byte> memory, const FullPages& base) const {
  // The target must be at least as long as the memory captured, because the copy does not check
  // its size.
  std::copy(memory_.begin(), memory_.end(), memory.begin());
  platform::GraphicsDevice& graphics = machine.Graphics();
  graphics.RestoreRegisters(registers_);
  for (int p = 0; p < platform::GraphicsDevice::kPages; ++p)
    UndiffPage(page_diffs_[static_cast<std::size_t>(p)], base[static_cast<std::size_t>(p)], graphics.VideoMemory(p));
  // The screen is copied into the machine, so later drawing leaves the shared one unchanged for
  // other snapshots.
  machine.Text() = *text_;
}

std::size_t MachineSnapshot::Bytes() const {
  // The text screen counts in full even when shared, so a snapshot's figure does not depend on its
  // neighbours and History can subtract the amount it added.
  std::size_t bytes = sizeof *this + memory_.capacity() + sizeof(platform::TextScreen);
  for (const auto& diff : page_diffs_) bytes += diff.capacity();
  return bytes;
}

}  // namespace emu
