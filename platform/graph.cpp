// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/graph.h"

#include <span>

#include "platform/console.h"
#include "platform/machine.h"
#include "platform/runtime.h"

// A driver linked into the program: the adapters whose modes it serves.
struct GraphDriver {
  // Each driver has its own bit, 1 and 2 here, so registrations can be ORed into one mask and
  // tested separately. A new driver needs the next free power of two.
  unsigned bit;  // its mark among the registered drivers
  std::int16_t number;
  std::span<const std::int16_t> adapters;
};

namespace {

// An adapter must be in the list of a registered driver before InitGraph will open a mode for it.
// Between them these two lists leave out EGA mono, Hercules and the 3270.
constexpr std::int16_t kCgaAdapters[] = {kAdapterCga, kAdapterMcga};
constexpr std::int16_t kEgaVgaAdapters[] = {kAdapterEga, kAdapterEga64, kAdapterVga};

// Taking the addresses here works before the definitions below, because the header already
// declares both objects extern.
constexpr const GraphDriver* kDrivers[] = {&CgaDriver, &EgaVgaDriver};

platform::GraphicsDevice& Device() { return platform::CurrentMachine().Graphics(); }

// Drawing needs an open mode. Without one the library writes its error line
// on the text screen and ends the program; the exit chain then runs.
platform::GraphicsDevice& OpenDevice() {
  platform::GraphicsDevice& device = Device();
  if (!device.IsOpen()) {
    WriteText("BGI Error: Graphics not initialized (use InitGraph)");
    WriteLineEnd();
    Halt(1);
  }
  return device;
}

bool Serves(const GraphDriver& driver, std::int16_t adapter) {
  for (const std::int16_t a : driver.adapters)
    if (a == adapter) return true;
  return false;
}

}  // namespace

const GraphDriver CgaDriver{1u, kAdapterCga, kCgaAdapters};
const GraphDriver EgaVgaDriver{2u, kAdapterEga, kEgaVgaAdapters};

// For CGA, MCGA, EGA, EGA64 and VGA the pair set here is one that FindGraphicsMode knows: VGA
// gives (9, 2), the 640 by 480 mode. The pairs for the other adapters match no entry, so passing
// them on to InitGraph opens nothing.
void DetectGraph(std::int16_t& driver, std::int16_t& mode) {
  using platform::Adapter;
  // Each adapter with the number of its highest-resolution mode.
  switch (platform::CurrentMachine().GetAdapter()) {
    case Adapter::kCga:
      driver = kAdapterCga;
      mode = 4;
      break;
    case Adapter::kMcga:
      driver = kAdapterMcga;
      mode = 5;
      break;
    case Adapter::kEga:
      driver = kAdapterEga;
      mode = 1;
      break;
    case Adapter::kEga64:
      driver = kAdapterEga64;
      mode = 0;
      break;
    case Adapter::kEgaMono:
      driver = kAdapterEgaMono;
      mode = 3;
      break;
    case Adapter::kHercules:
      driver = kAdapterHercules;
      mode = 0;
      break;
    case Adapter::kVga:
      driver = kAdapterVga;
      mode = 2;
      break;
    case Adapter::kPc3270:
      driver = kAdapterPc3270;
      mode = 0;
      break;
    case Adapter::kNone:
      driver = kDetectNone;
      mode = 0;
      break;
  }
}

// Has to come before InitGraph, which looks only at drivers marked here. The mark is kept with the
// current machine's device, and registering a driver twice changes nothing.
std::int16_t RegisterBGIdriver(const GraphDriver& driver) {
  Device().Lib().registered_drivers |= driver.bit;
  return driver.number;
}

// Opens a mode only if a registered driver serves the adapter and the mode table holds the pair.
// Otherwise the device stays as it was and no error is raised; if it was closed, the next drawing
// call ends the program in OpenDevice. Both references are only read, and the path is ignored.
void InitGraph(std::int16_t& driver, std::int16_t& mode, const char*) {
  platform::GraphicsDevice& device = Device();
  bool served = false;
  for (const GraphDriver* d : kDrivers)
    if ((device.Lib().registered_drivers & d->bit) != 0 && Serves(*d, driver)) served = true;
  const platform::GraphicsMode* found = platform::FindGraphicsMode(driver, mode);
  if (served && found != nullptr) device.Open(*found);
}

void GetAspectRatio(std::uint16_t& xasp, std::uint16_t& yasp) {
  const platform::GraphicsDevice& device = Device();
  // A closed device reports 1 to 1, so a caller may divide by either value. EGA, when open, gives
  // 7750 to 10000.
  xasp = device.IsOpen() ? device.Mode().xasp : 1;
  yasp = device.IsOpen() ? device.Mode().yasp : 1;
}

std::int16_t GetMaxX() {
  const platform::GraphicsDevice& device = Device();
  // The last column, not the width: 640 gives 639. Unlike the drawing calls, this query returns 0
  // on a closed device instead of ending the program.
  return device.IsOpen() ? static_cast<std::int16_t>(device.Mode().width - 1) : 0;
}

std::int16_t GetMaxY() {
  const platform::GraphicsDevice& device = Device();
  return device.IsOpen() ? static_cast<std::int16_t>(device.Mode().height - 1) : 0;
}

// The device draws solid lines one pixel wide, the only style there is here.
void SetLineStyle(std::uint16_t, std::uint16_t, std::uint16_t) { OpenDevice(); }

void Rectangle(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  OpenDevice().Rectangle(x1, y1, x2, y2);
}

void SetActivePage(std::uint16_t page) { OpenDevice().SetActivePage(page); }

void SetVisualPage(std::uint16_t page) {
  // The page is switched before the host is told, so that a host which reads the device in its
  // callback finds the new page. The device ignores a page other than 0 or 1, but the host is
  // called all the same.
  OpenDevice().SetVisualPage(page);
  platform::Machine& machine = platform::CurrentMachine();
  machine.Host().OnPageShown(machine);
}

void SetViewPort(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, bool clip) {
  OpenDevice().SetViewPort(x1, y1, x2, y2, clip);
}

void ClearViewPort() { OpenDevice().ClearViewPort(); }

// The device reduces the number to what a pixel can hold: in a 16-colour mode 17 becomes 1, in a
// two-colour mode any non-zero colour becomes 1.
void SetColor(std::uint16_t colour) { OpenDevice().SetColour(colour); }

void Circle(std::int16_t x, std::int16_t y, std::uint16_t radius) { OpenDevice().Circle(x, y, radius); }

void PutPixel(std::int16_t x, std::int16_t y, std::uint16_t colour) { OpenDevice().PutPixel(x, y, colour); }

void PutPixels(std::span<const std::int16_t> x, std::span<const std::int16_t> y, std::uint16_t colour) {
  OpenDevice().PutPixels(x, y, colour);
}

// Setting a video mode clears the screen, so the text mode comes back blank.
void CloseGraph() {
  platform::Machine& machine = platform::CurrentMachine();
  // Without this return, a call with no mode open would wipe the text screen.
  if (!machine.Graphics().IsOpen()) return;
  machine.Graphics().Close();
  machine.Text().Clear();
}
