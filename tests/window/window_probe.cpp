// SPDX-License-Identifier: GPL-3.0-or-later
// Looks at the emulated screen from outside: counts the views' colours in a
// window of the X display or in a PNG, tells the window's title, closes a
// window the way a window manager does (WM_DELETE_WINDOW) or destroys it as
// any client may, and lists the windows made on the display with a Nebulor
// title, or stands in for a window manager that maps no window.
//   window_probe colours WINDOW_ID | colours FILE.png | title WINDOW_ID | close WINDOW_ID | destroy WINDOW_ID
//                | bounds WINDOW_ID | titled SECONDS | unmapped SECONDS | tone FILE.raw | shows WINDOW_ID FILE.png
// "colours" prints "yellow-left=N cyan-right=M grey=K": yellow pixels in the
// left half, light cyan ones in the right half, light grey (text) anywhere.
// "bounds" prints "window=WxH drawn=X,Y,W,H": the window's size and the
// smallest rectangle holding every pixel that is not black.
// "titled" prints "watching", then for SECONDS a line "titled 0x..." for
// each window made at the top of the display that is given a Nebulor title.
// "shows" prints "same" when every pixel of the window has the colour of the
// PNG's pixel it lies over, the PNG stretched over the whole window; else
// where the first that differs is, and fails.
// "unmapped" takes the window manager's place, prints "managing", then for
// SECONDS a line "map asked 0x..." for each window that asks to be mapped,
// and leaves it unmapped.
// "tone" reads what SDL's disk audio driver wrote (16-bit mono at 48 kHz)
// and prints "ms=N hz=F": how long the sound lasted and its pitch, from the
// sign changes between its first and last sample that is not silent.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>
#include <sys/select.h>
#include <sys/time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Counts {
  long yellow_left = 0;
  long cyan_right = 0;
  long grey = 0;
  void Add(int x, int width, unsigned r, unsigned g, unsigned b) {
    if (r == 170 && g == 170 && b == 170) ++grey;
    if (x < width / 2 && r == 255 && g == 255 && b == 85) ++yellow_left;
    if (x >= width / 2 && r == 85 && g == 255 && b == 255) ++cyan_right;
  }
};

int Print(const Counts& counts) {
  std::printf("yellow-left=%ld cyan-right=%ld grey=%ld\n", counts.yellow_left, counts.cyan_right, counts.grey);
  return 0;
}

// A PNG's pixels as RGB, row by row; false, having said why, when it cannot
// be read.
bool ReadRgbPng(const char* path, png_image& image, std::vector<png_byte>& pixels) {
  image = {};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path) != 0) {
    image.format = PNG_FORMAT_RGB;
    pixels.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0) return true;
  }
  std::fprintf(stderr, "window_probe: %s: %s\n", path, image.message);
  return false;
}

int ColoursOfPng(const char* path) {
  png_image image;
  std::vector<png_byte> pixels;
  if (!ReadRgbPng(path, image, pixels)) return 1;
  Counts counts;
  const int width = static_cast<int>(image.width);
  for (std::size_t i = 0; i + 2 < pixels.size(); i += 3)
    counts.Add(static_cast<int>(i / 3 % image.width), width, pixels[i], pixels[i + 1], pixels[i + 2]);
  return Print(counts);
}

unsigned Channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  const unsigned long max = mask >> shift;
  return static_cast<unsigned>(((pixel & mask) >> shift) * 255 / max);
}

// The window's pixels, or nullptr; the caller frees them with XDestroyImage.
XImage* WindowPixels(Display* display, Window window) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0) return nullptr;
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) std::fprintf(stderr, "window_probe: cannot read the window's pixels\n");
  return image;
}

int ColoursOfWindow(Display* display, Window window) {
  XImage* image = WindowPixels(display, window);
  if (image == nullptr) return 1;
  Counts counts;
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      counts.Add(x, image->width, Channel(pixel, image->red_mask), Channel(pixel, image->green_mask),
                 Channel(pixel, image->blue_mask));
    }
  XDestroyImage(image);
  return Print(counts);
}

int Bounds(Display* display, Window window) {
  XImage* image = WindowPixels(display, window);
  if (image == nullptr) return 1;
  int left = image->width, top = image->height, right = -1, bottom = -1;
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x)
      if ((XGetPixel(image, x, y) & (image->red_mask | image->green_mask | image->blue_mask)) != 0) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  std::printf("window=%dx%d drawn=%d,%d,%d,%d\n", image->width, image->height, left, top, right - left + 1,
              bottom - top + 1);
  XDestroyImage(image);
  return 0;
}

int Shows(Display* display, Window window, const char* path) {
  png_image png;
  std::vector<png_byte> expected;
  if (!ReadRgbPng(path, png, expected)) return 1;
  XImage* image = WindowPixels(display, window);
  if (image == nullptr) return 1;
  const auto png_w = static_cast<long>(png.width), png_h = static_cast<long>(png.height);
  int result = 0;
  for (int y = 0; y < image->height && result == 0; ++y)
    for (int x = 0; x < image->width && result == 0; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      const unsigned got[3] = {Channel(pixel, image->red_mask), Channel(pixel, image->green_mask),
                               Channel(pixel, image->blue_mask)};
      const png_byte* want =
          &expected[static_cast<std::size_t>(3 * ((y * png_h / image->height) * png_w + x * png_w / image->width))];
      if (got[0] != want[0] || got[1] != want[1] || got[2] != want[2]) {
        std::printf("differs at %d,%d: window %u,%u,%u, picture %u,%u,%u\n", x, y, got[0], got[1], got[2],
                    unsigned{want[0]}, unsigned{want[1]}, unsigned{want[2]});
        result = 1;
      }
    }
  if (result == 0) std::printf("same\n");
  XDestroyImage(image);
  return result;
}

int Title(Display* display, Window window) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                         XInternAtom(display, "UTF8_STRING", False), &type, &format, &count, &after,
                         &data) != Success ||
      data == nullptr)
    return 1;
  std::printf("%s\n", reinterpret_cast<char*>(data));
  XFree(data);
  return 0;
}

int Close(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  return 0;
}

// Reports each window once, when it first carries a title that starts
// with "Nebulor".
int Titled(Display* display, int seconds) {
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  std::printf("watching\n");
  std::fflush(stdout);
  std::vector<Window> told;
  const auto look = [&](Window window) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) == 0 || name == nullptr) return;
    if (std::strncmp(name, "Nebulor", 7) == 0 && std::find(told.begin(), told.end(), window) == told.end()) {
      told.push_back(window);
      std::printf("titled 0x%lx\n", window);
      std::fflush(stdout);
    }
    XFree(name);
  };
  // A window that is gone by the time it is looked at is no error here.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  const int fd = ConnectionNumber(display);
  timeval end{};
  gettimeofday(&end, nullptr);
  end.tv_sec += seconds;
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == CreateNotify) {
        XSelectInput(display, event.xcreatewindow.window, PropertyChangeMask);
        look(event.xcreatewindow.window);  // it may have been named before it was watched
      } else if (event.type == PropertyNotify && event.xproperty.atom == XA_WM_NAME) {
        look(event.xproperty.window);
      }
    }
    timeval now{};
    gettimeofday(&now, nullptr);
    if (!timercmp(&now, &end, <)) return 0;
    timeval left{};
    timersub(&end, &now, &left);
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fd, &readable);
    select(fd + 1, &readable, nullptr, nullptr, &left);
  }
}

int Unmapped(Display* display, int seconds) {
  XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
  XSync(display, False);
  std::printf("managing\n");
  std::fflush(stdout);
  const int fd = ConnectionNumber(display);
  timeval end{};
  gettimeofday(&end, nullptr);
  end.tv_sec += seconds;
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapRequest) {
        std::printf("map asked 0x%lx\n", event.xmaprequest.window);
        std::fflush(stdout);
      }
    }
    timeval now{};
    gettimeofday(&now, nullptr);
    if (!timercmp(&now, &end, <)) return 0;
    timeval left{};
    timersub(&end, &now, &left);
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fd, &readable);
    select(fd + 1, &readable, nullptr, nullptr, &left);
  }
}

int Tone(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    std::fprintf(stderr, "window_probe: cannot read %s\n", path);
    return 1;
  }
  std::vector<std::int16_t> samples;
  std::int16_t sample = 0;
  while (std::fread(&sample, sizeof sample, 1, file) == 1) samples.push_back(sample);
  std::fclose(file);
  constexpr double kRate = 48000;
  const auto first = std::find_if(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; });
  const auto last = std::find_if(samples.rbegin(), samples.rend(), [](std::int16_t s) { return s != 0; }).base();
  long changes = 0;
  for (auto it = first; it != last && it + 1 != last; ++it)
    if ((*it < 0) != (*(it + 1) < 0)) ++changes;
  const double seconds = first < last ? static_cast<double>(last - first) / kRate : 0;
  std::printf("ms=%.0f hz=%.0f\n", seconds * 1000, seconds > 0 ? static_cast<double>(changes) / 2 / seconds : 0.0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 4 && std::strcmp(argv[1], "shows") == 0)) {
    std::fprintf(stderr,
                 "usage: window_probe colours|title|close|destroy|bounds WINDOW_ID, colours FILE.png, titled|unmapped "
                 "SECONDS, tone "
                 "FILE.raw, or shows WINDOW_ID FILE.png\n");
    return 2;
  }
  const std::string what = argv[1];
  const std::string target = argv[2];
  if (what == "colours" && target.ends_with(".png")) return ColoursOfPng(target.c_str());
  if (what == "tone") return Tone(target.c_str());
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "window_probe: cannot open the display\n");
    return 1;
  }
  if (what == "titled" || what == "unmapped") {
    const int seconds = std::atoi(target.c_str());
    const int result = what == "titled" ? Titled(display, seconds) : Unmapped(display, seconds);
    XCloseDisplay(display);
    return result;
  }
  const Window window = std::strtoul(target.c_str(), nullptr, 0);
  const int result = what == "colours"   ? ColoursOfWindow(display, window)
                     : what == "title"   ? Title(display, window)
                     : what == "bounds"  ? Bounds(display, window)
                     : what == "shows"   ? Shows(display, window, argv[3])
                     : what == "close"   ? Close(display, window)
                     : what == "destroy" ? (XDestroyWindow(display, window), XSync(display, False), 0)
                                         : 2;
  XCloseDisplay(display);
  return result;
}
