// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/window/scaled_frame.h"

#include <algorithm>
#include <cstring>

namespace emu {

ColourTable PaletteColours(const IndexedImage& image) {
  ColourTable colours{};
  for (std::size_t i = 0; i < image.palette.size() && i < colours.size(); ++i) {
    const platform::Rgb c = image.palette[i];
    colours[i] = (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | std::uint32_t{c.b};
  }
  return colours;
}

int WholeScale(const PixelRect& area, int picture_w, int picture_h) {
  if (picture_w <= 0 || picture_h <= 0) return 0;
  const int scale = area.w / picture_w;
  return scale >= 1 && area.w == scale * picture_w && area.h == scale * picture_h ? scale : 0;
}

namespace {

// One row of pixels, each repeated scale times. A fixed scale lets the
// compiler unroll the repeats, which run for millions of pixels a second.
template <int kScale>
void WriteRow(const std::uint8_t* source, std::size_t width, const ColourTable& colours, std::uint32_t* out) {
  for (std::size_t x = 0; x < width; ++x) {
    const std::uint32_t c = colours[source[x]];
    for (int k = 0; k < kScale; ++k) out[x * kScale + k] = c;
  }
}

void WriteRow(const std::uint8_t* source, std::size_t width, const ColourTable& colours, int scale,
              std::uint32_t* out) {
  switch (scale) {
    case 1: WriteRow<1>(source, width, colours, out); return;
    case 2: WriteRow<2>(source, width, colours, out); return;
    case 3: WriteRow<3>(source, width, colours, out); return;
    case 4: WriteRow<4>(source, width, colours, out); return;
    default:
      for (std::size_t x = 0; x < width; ++x) out = std::fill_n(out, scale, colours[source[x]]);
  }
}

// Writes count pixels of row, from x on, into out_row, each as a block of
// scale by scale.
void WriteBlock(const std::uint8_t* row, std::size_t x, std::size_t count, const ColourTable& colours, int scale,
                std::uint8_t* out_row, int pitch) {
  auto* const first = reinterpret_cast<std::uint32_t*>(out_row) + x * static_cast<std::size_t>(scale);
  WriteRow(row + x, count, colours, scale, first);
  // The other rows of the pixel's block repeat the first.
  const std::size_t bytes = count * static_cast<std::size_t>(scale) * sizeof(std::uint32_t);
  for (int r = 1; r < scale; ++r)
    std::memcpy(reinterpret_cast<std::uint8_t*>(first) + static_cast<std::ptrdiff_t>(r) * pitch, first, bytes);
}

// Pixels compared at a time: a star changes one of them, a span this wide
// costs little more to write than one pixel.
constexpr std::size_t kSpan = 32;

}  // namespace

void WriteScaled(const IndexedImage& image, const ColourTable& colours, int scale, std::uint8_t* out, int pitch) {
  const auto width = static_cast<std::size_t>(image.width);
  for (int y = 0; y < image.height; ++y)
    WriteBlock(image.pixels.data() + static_cast<std::size_t>(y) * width, 0, width, colours, scale,
               out + static_cast<std::ptrdiff_t>(y) * scale * pitch, pitch);
}

void WriteScaledChanges(const IndexedImage& before, const IndexedImage& image, const ColourTable& colours, int scale,
                        std::uint8_t* out, int pitch) {
  const auto width = static_cast<std::size_t>(image.width);
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* const row = image.pixels.data() + static_cast<std::size_t>(y) * width;
    const std::uint8_t* const old = before.pixels.data() + static_cast<std::size_t>(y) * width;
    if (std::memcmp(row, old, width) == 0) continue;
    std::uint8_t* const out_row = out + static_cast<std::ptrdiff_t>(y) * scale * pitch;
    for (std::size_t x = 0; x < width; x += kSpan) {
      const std::size_t count = std::min(kSpan, width - x);
      if (std::memcmp(row + x, old + x, count) != 0) WriteBlock(row, x, count, colours, scale, out_row, pitch);
    }
  }
}

}  // namespace emu
