#include "platform/graphics_device.h"

namespace platform {

const GraphicsMode* FindGraphicsMode(std::int16_t, std::int16_t) { return nullptr; }
const std::array<Rgb, 16> kStandardPalette{};
Rgb ShownColour(int, std::uint8_t) { return {}; }
std::uint8_t GraphicsDevice::Pixel(int, int, int) const { return 0; }
void GraphicsDevice::Open(const GraphicsMode& mode) { mode_ = &mode; }
void GraphicsDevice::Close() { mode_ = nullptr; }
void GraphicsDevice::SetActivePage(int) {}
void GraphicsDevice::SetVisualPage(int) {}
void GraphicsDevice::SetViewPort(int, int, int, int, bool) {}
void GraphicsDevice::ClearViewPort() {}
void GraphicsDevice::SetColour(std::uint16_t) {}
void GraphicsDevice::PutPixel(int, int, std::uint16_t) {}
void GraphicsDevice::Rectangle(int, int, int, int) {}
void GraphicsDevice::Circle(int, int, int) {}

}  // namespace platform
