// SPDX-License-Identifier: GPL-3.0-or-later
// The graphics operations the program calls, over the emulated display
// adapter. Coordinates are 16-bit pixels, (0, 0) at the top left, y downwards.
#pragma once

#include <cstdint>
#include <span>

// A device driver linked into the program, handed to RegisterBGIdriver.
struct GraphDriver;
extern const GraphDriver CgaDriver;     // CGA and MCGA
extern const GraphDriver EgaVgaDriver;  // EGA, EGA64 and VGA

// Adapter numbers DetectGraph reports.
enum : std::int16_t {
  kDetectNone = -2,
  kAdapterCga = 1,
  kAdapterMcga = 2,
  kAdapterEga = 3,
  kAdapterEga64 = 4,
  kAdapterEgaMono = 5,
  kAdapterHercules = 7,
  kAdapterVga = 9,
  kAdapterPc3270 = 10,
};

void DetectGraph(std::int16_t& driver, std::int16_t& mode);
// Returns the driver number, or a negative code; callers may ignore it.
std::int16_t RegisterBGIdriver(const GraphDriver& driver);
void InitGraph(std::int16_t& driver, std::int16_t& mode, const char* path);
void GetAspectRatio(std::uint16_t& xasp, std::uint16_t& yasp);
std::int16_t GetMaxX();
std::int16_t GetMaxY();
void SetLineStyle(std::uint16_t style, std::uint16_t pattern, std::uint16_t thickness);
void Rectangle(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void SetActivePage(std::uint16_t page);
void SetVisualPage(std::uint16_t page);
void SetViewPort(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, bool clip);
void ClearViewPort();
void SetColor(std::uint16_t colour);
void Circle(std::int16_t x, std::int16_t y, std::uint16_t radius);
void PutPixel(std::int16_t x, std::int16_t y, std::uint16_t colour);
// Puts the pixels (x[i], y[i]) in one colour, each clipped as PutPixel clips
// it: a frame's stars in one call. Precondition: x and y have the same size.
void PutPixels(std::span<const std::int16_t> x, std::span<const std::int16_t> y, std::uint16_t colour);
void CloseGraph();
