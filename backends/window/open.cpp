// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/window/open.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "backends/window/x_errors.h"
#include "emulator/gui/layout.h"
#include "emulator/message.h"

namespace emu {

namespace {

// OpenGL drawn by the processor (as on a display without a graphics card)
// costs several times what SDL's own software drawing does.
bool SoftwareOpenGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string_view(info.name).substr(0, 6) != "opengl") return false;
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int kGlRenderer = 0x1F01;
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = get_string != nullptr ? get_string(kGlRenderer) : nullptr;
  if (name == nullptr) return false;
  const std::string_view text(reinterpret_cast<const char*>(name));
  for (const std::string_view software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
    if (text.find(software) != std::string_view::npos) return true;
  return false;
}

// Without a graphics device OpenGL can only be drawn by the processor, and
// finding that out would load a software rasteriser with a thread a core and
// tens of megabytes that nothing then uses.
bool NoGraphicsDevice() {
  std::error_code ignored;
  return !std::filesystem::exists("/dev/dri", ignored) && !std::filesystem::exists("/dev/nvidia0", ignored);
}

// The window is made for OpenGL from the start when it may use it: SDL would
// otherwise replace it with a new one when the renderer needs OpenGL, and a
// window that comes and goes is one that others may find dead.
SDL_Window* OpenWindow(const Options& options, bool opengl, std::string& error) {
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  FirstSize size{640 * options.scale, 480 * options.scale, false};
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) size = FirstWindowSize(options.scale, usable.w, usable.h);
  if (size.cut)
    std::fprintf(stderr, "%s--scale=%d would make the window larger than the desktop (%dx%d); it opens at %dx%d\n",
                 kMessagePrefix, options.scale, usable.w, usable.h, size.w, size.h);
  const auto open = [&](Uint32 with) {
    return SDL_CreateWindow("Nebulor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h, flags | with);
  };
  SDL_Window* window = opengl ? open(SDL_WINDOW_OPENGL) : nullptr;
  if (window == nullptr) window = open(0);  // no OpenGL at all: SDL draws by itself
  if (window == nullptr)
    error = std::string("cannot open a window: ") + SDL_GetError();
  else
    SDL_SetWindowMinimumSize(window, 160, 120);
  return window;
}

// Only a desktop will do: SDL would otherwise take over the console's
// display, or draw off screen where no one sees the window. An explicit
// SDL_VIDEODRIVER still rules. Names the display in display; false, with
// the reason, where there is none.
bool ChooseDesktop(std::string& display, std::string& error) {
  if (NonEmptyEnvironment("SDL_VIDEODRIVER") != nullptr) return true;
  const char* x_display = NonEmptyEnvironment("DISPLAY");
  const char* wayland_display = NonEmptyEnvironment("WAYLAND_DISPLAY");
  if (x_display == nullptr && wayland_display == nullptr) {
    error = "no desktop display: DISPLAY and WAYLAND_DISPLAY are not set";
    return false;
  }
  std::string drivers = x_display != nullptr ? "x11" : "";
  if (wayland_display != nullptr) drivers += drivers.empty() ? "wayland" : ",wayland";
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  display += std::string(" ") + (x_display != nullptr ? x_display : wayland_display);
  return true;
}

// A renderer on a graphics card; none where its OpenGL is drawn by the
// processor, unless the user chose the renderer.
SDL_Renderer* OpenRenderer(SDL_Window* window, bool own_choice) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (renderer == nullptr || own_choice || !SoftwareOpenGl(renderer)) return renderer;
  SDL_DestroyRenderer(renderer);
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return nullptr;
}

}  // namespace

const char* NonEmptyEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

SdlWindow OpenSdlWindow(const Options& options, std::string& error) {
  std::string display = "the display";
  if (!ChooseDesktop(display, error)) return {};
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // The host's signal table answers SIGINT and SIGTERM as it does the rest.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A middle click pastes even where it is the click that focuses the
  // window, as in other X programs; SDL would drop it.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  CatchXErrors();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = "cannot open " + display + ": " + SDL_GetError();
    return {};
  }
  // Where the user chose no renderer, the X display's window draws by itself
  // on a machine without a graphics device; elsewhere a software rasteriser
  // met while looking starts none of its threads, as it is dropped.
  const bool own_choice = NonEmptyEnvironment("SDL_RENDER_DRIVER") != nullptr;
  const bool software = !own_choice && std::string_view(SDL_GetCurrentVideoDriver()) == "x11" && NoGraphicsDevice();
  if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!own_choice) setenv("LP_NUM_THREADS", "0", 0);
  SDL_Window* window = OpenWindow(options, !software, error);
  if (window == nullptr) {
    SDL_Quit();
    return {};
  }
  WatchXWindow(window);
  SDL_Renderer* renderer = software ? nullptr : OpenRenderer(window, own_choice);
  // Without a graphics card the window's own pixels are drawn into directly.
  if (renderer == nullptr && SDL_GetWindowSurface(window) == nullptr) {
    error = std::string("cannot draw in a window: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return {};
  }
  return {window, renderer};
}

}  // namespace emu
