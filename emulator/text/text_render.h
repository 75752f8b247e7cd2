// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the text screen in the glyphs compiled into the program, for the
// window and for pictures of the text screen.
#pragma once

#include <optional>

#include "emulator/backend.h"
#include "emulator/capture/indexed_image.h"

namespace emu {

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const PixelRect&) const = default;
};

void RenderTextScreen(const platform::TextScreen& text, IndexedImage& image);

// The cursor's block in a text screen rendered with cells of cell_w x cell_h
// pixels; the shape counts scan lines in eighths of a cell. Empty when the
// shape shows no cursor (first line after the last, or off the cell).
std::optional<PixelRect> CursorBlock(int column, int row, platform::CursorShape shape, int cell_w, int cell_h);
// The cursor's block in text as RenderTextScreen draws it.
std::optional<PixelRect> TextCursorBlock(const platform::TextScreen& text);

// The cursor blinks, shown for a quarter of a second and hidden for one, in
// step with the host's clock, so that recordings blink as the window does.
constexpr std::chrono::milliseconds kCursorBlink{250};
bool CursorBlinkShown(HostTime at);

// Draws the cursor over image, the text screen as RenderTextScreen gives it,
// as a block in the colour of the text.
void DrawTextCursor(const platform::TextScreen& text, IndexedImage& image);

}  // namespace emu
