// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/reference_views.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace test_support {

namespace {

constexpr std::uint8_t kTargetColour = 15;
constexpr std::uint8_t kIntruderColour = 12;
constexpr std::uint8_t kTopStarColour = 14;
constexpr std::uint8_t kSideStarColour = 11;

struct Box {
  int x1, y1, x2, y2;
};

// Each view's viewport lies one pixel inside its frame; the frames share the
// middle column.
Box TopViewport(const ViewLayout& l) { return {1, 1, (l.width - 1) / 2 - 1, l.height - 2}; }
Box SideViewport(const ViewLayout& l) { return {(l.width - 1) / 2 + 1, 1, l.width - 2, l.height - 2}; }

// Draws on a page of colour numbers inside one box, with coordinates
// relative to its upper-left corner.
class Painter {
 public:
  Painter(const ViewLayout& layout, std::span<std::uint8_t> page, const Box& box)
      : layout_(layout), page_(page), box_(box) {}

  // Black is stored as 0 in every mode.
  void Clear() {
    for (int y = box_.y1; y <= box_.y2; ++y) {
      const auto row = page_.begin() + static_cast<std::ptrdiff_t>(y) * layout_.width;
      std::fill(row + box_.x1, row + box_.x2 + 1, std::uint8_t{0});
    }
  }

  // Nothing outside the box is drawn.
  void Plot(int x, int y, std::uint8_t colour) {
    if (x < 0 || y < 0 || x > box_.x2 - box_.x1 || y > box_.y2 - box_.y1) return;
    Set(box_.x1 + x, box_.y1 + y, colour);
  }

  void Circle(int x, int y, std::uint8_t colour) {
    for (const auto& [dx, dy] : *layout_.circle) Plot(x + dx, y + dy, colour);
  }

 private:
  // The two-colour modes keep every colour but black as the foreground.
  void Set(int x, int y, std::uint8_t colour) {
    const int stored = layout_.colours == 2 ? colour != 0 : colour & 15;
    page_[static_cast<std::size_t>(y) * static_cast<std::size_t>(layout_.width) + static_cast<std::size_t>(x)] =
        static_cast<std::uint8_t>(stored);
  }

  const ViewLayout& layout_;
  std::span<std::uint8_t> page_;
  Box box_;
};

// A whole number as a screen integer, when it is a 16-bit one; NaN is none.
std::optional<int> Integer16(double whole) {
  if (!(whole >= INT16_MIN && whole <= INT16_MAX)) return std::nullopt;
  return static_cast<int>(whole);
}

struct Centre {
  double x, y, z;
};

Centre CentreOfMass(const ReferenceBody& t, const ReferenceBody& i) {
  const double m = t.mass + i.mass;
  if (m == 0.0) return {t.x, t.y, t.z};
  return {(t.mass * t.x + i.mass * i.x) / m, (t.mass * t.y + i.mass * i.y) / m, (t.mass * t.z + i.mass * i.z) / m};
}

// A body's circle centre in one view; the side view's row offset is twice
// the rounded z offset, and must be 16-bit too.
struct BodyPlace {
  std::optional<int> column, row;
};

BodyPlace PlaceOfBody(const ViewLayout& l, const ReferenceBody& b, const Centre& c, bool side) {
  const std::optional<int> dx = ScreenInteger(b.x - c.x);
  std::optional<int> row_offset = ScreenInteger(side ? b.z - c.z : b.y - c.y);
  if (side && row_offset) row_offset = ScreenInteger(2.0 * *row_offset);
  if (!dx || !row_offset) return {};
  return {ScreenInteger(*dx * l.aspect + l.centre_x), ScreenInteger(*row_offset + l.centre_y)};
}

void DrawBody(Painter& painter, const BodyPlace& place, std::uint8_t colour) {
  if (place.column && place.row) painter.Circle(*place.column, *place.row, colour);
}

}  // namespace

ViewLayout LayoutOf(const AdapterMode& mode) {
  const int max_x = mode.width - 1, max_y = mode.height - 1;
  return {mode.width, mode.height, mode.colours, 10000.0 / mode.xasp, max_x / 4, max_y / 2, &mode.circle};
}

std::optional<int> ScreenInteger(double v) { return Integer16(std::round(v)); }

// A coordinate that adds rounded values is whole already.
StarPlace PlaceOfStar(const ViewLayout& l, double dx, double dy, double dz) {
  const std::optional<int> column_offset = Integer16(std::round(dx));
  StarPlace place;
  if (column_offset) place.column = Integer16(l.centre_x + std::round(*column_offset * l.aspect));
  place.top_row = Integer16(l.centre_y + std::round(dy));
  place.side_row = Integer16(l.centre_y + 2.0 * std::round(dz));
  return place;
}

void DrawReferenceFrames(const ViewLayout& layout, std::span<std::uint8_t> page) {
  const int max_x = layout.width - 1, max_y = layout.height - 1, half = max_x / 2;
  Painter painter(layout, page, Box{0, 0, max_x, max_y});
  const auto largest = static_cast<std::uint8_t>(layout.colours - 1);
  for (const Box& b : {Box{0, 0, half, max_y}, Box{half, 0, max_x, max_y}}) {
    for (int x = b.x1; x <= b.x2; ++x) {
      painter.Plot(x, b.y1, largest);
      painter.Plot(x, b.y2, largest);
    }
    for (int y = b.y1; y <= b.y2; ++y) {
      painter.Plot(b.x1, y, largest);
      painter.Plot(b.x2, y, largest);
    }
  }
}

// The viewports do not overlap, so each star is placed once and put in both.
void DrawReferenceViews(const ViewLayout& layout, const ReferenceScene& scene, std::span<std::uint8_t> page) {
  const Centre c = CentreOfMass(scene.target, scene.intruder);
  Painter top(layout, page, TopViewport(layout)), side(layout, page, SideViewport(layout));
  for (const bool is_side : {false, true}) {
    Painter& painter = is_side ? side : top;
    painter.Clear();
    DrawBody(painter, PlaceOfBody(layout, scene.target, c, is_side), kTargetColour);
    DrawBody(painter, PlaceOfBody(layout, scene.intruder, c, is_side), kIntruderColour);
  }
  const ReferenceStars& s = scene.stars;
  for (std::size_t k = 0; k < s.x.size(); ++k) {
    const StarPlace p = PlaceOfStar(layout, s.x[k] - c.x, s.y[k] - c.y, s.z[k] - c.z);
    if (!p.column) continue;
    if (p.top_row) top.Plot(*p.column, *p.top_row, kTopStarColour);
    if (p.side_row) side.Plot(*p.column, *p.side_row, kSideStarColour);
  }
}

}  // namespace test_support
