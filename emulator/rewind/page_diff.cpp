// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/rewind/page_diff.h"

#include <algorithm>
#include <cstring>

namespace emu {

namespace {

// Turns a page into runs against a base page and back. DiffPage walks both pages, writing for each
// run an equal count, a differing count and the differing bytes; UndiffPage copies the base and
// lays those bytes over it. PutCount and TakeCount must stay exact inverses: the low seven bits
// come first and the top bit says that more follow, so 300 is stored as AC 02.
void PutCount(std::vector<std::uint8_t>& out, std::size_t count) {
  for (; count >= 0x80; count >>= 7) out.push_back(static_cast<std::uint8_t>(count | 0x80));
  out.push_back(static_cast<std::uint8_t>(count));
}

// Moves at past the count, so that successive calls read successive fields.
std::size_t TakeCount(std::span<const std::uint8_t> diff, std::size_t& at) {
  std::size_t count = 0;
  for (int shift = 0;; shift += 7) {
    const std::uint8_t byte = diff[at++];
    count |= static_cast<std::size_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) return count;
  }
}

// Where the two first differ from at on, or their end. Most of a page is
// equal, so it is compared eight bytes at a time.
std::size_t FirstDifference(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b, std::size_t at) {
  for (; at + 8 <= a.size(); at += 8) {
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    std::memcpy(&x, a.data() + at, 8);
    std::memcpy(&y, b.data() + at, 8);
    if (x != y) break;
  }
  while (at < a.size() && a[at] == b[at]) ++at;
  return at;
}

}  // namespace

std::vector<std::uint8_t> DiffPage(std::span<const std::uint8_t> page, std::span<const std::uint8_t> base) {
  std::vector<std::uint8_t> diff;
  for (std::size_t at = 0; at < page.size();) {
    const std::size_t differs = FirstDifference(page, base, at);
    std::size_t same = differs;
    while (same < page.size() && page[same] != base[same]) ++same;
    // Eight bytes that differ only at 3 and 4 give 3, 2, the two bytes, then 3, 0: an equal tail
    // is written too.
    PutCount(diff, differs - at);
    PutCount(diff, same - differs);
    diff.insert(diff.end(), page.begin() + static_cast<std::ptrdiff_t>(differs),
                page.begin() + static_cast<std::ptrdiff_t>(same));
    at = same;
  }
  return diff;
}

void UndiffPage(std::span<const std::uint8_t> diff, std::span<const std::uint8_t> base, std::span<std::uint8_t> page) {
  // Equal runs are only skipped below, so the base must be in place first.
  std::copy(base.begin(), base.end(), page.begin());
  std::size_t to = 0;
  for (std::size_t at = 0; at < diff.size();) {
    to += TakeCount(diff, at);
    const std::size_t count = TakeCount(diff, at);
    std::memcpy(page.data() + to, diff.data() + at, count);
    at += count;
    to += count;
  }
}

}  // namespace emu
