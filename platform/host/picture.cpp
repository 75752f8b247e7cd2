/*
 * Saves what the emulated screen shows, as a PNG or as UTF-8 text. ShownPicture turns a graphics
 * or text screen into an IndexedImage, which WritePng packs into a PngJob for EncodePng to feed
 * through libpng. The libpng callbacks reach that same job through its pointer and leave the
 * failure there, so WritePng can word it after the encoder has returned. TextScreenUtf8 serves
 * both text functions, and the functions that write to a path give an empty string for success.
 */
#include "platform/host/picture.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <numeric>

#include "platform/cp437.h"
#include "platform/host/text_render.h"

namespace platform::host {

namespace {
constexpr const char* kSoftware = "nebulor 1.1";
}  // namespace

bool ShownPicture(const ShownScreen& shown, IndexedImage& image, std::string& error) {
  if (!shown.graphics) return RenderTextScreen(*shown.text, image, error);
  image.width = shown.width;
  image.height = shown.height;
  image.pixels.assign(shown.pixels.begin(), shown.pixels.end());
  image.palette.clear();
  // Entry n must be colour number n, because the pixels are copied unchanged and index this list.
  for (int value = 0; value < shown.colours; ++value)
    image.palette.push_back(ShownColour(shown.colours, static_cast<std::uint8_t>(value)));
  return true;
}

std::string PictureComment(const PictureMetadata& metadata) {
  return "Software: " + std::string(kSoftware) + "\nnebulor-options: " + metadata.options +
         "\nnebulor-keys: " + metadata.keys;
}

namespace {

// Everything libpng needs for one picture, as plain data: libpng reports
// errors by longjmp, which must not pass over objects with destructors.
struct PngJob {
  std::FILE* file;
  png_uint_32 width;
  png_uint_32 height;
  const png_byte* pixels;
  const png_color* palette;
  int colours;
  png_text* texts;
  int text_count;
  png_uint_32 pixels_per_unit_x;
  png_uint_32 pixels_per_unit_y;
  int write_errno;    // set when a write failed
  char message[128];  // libpng's reason otherwise
};

// libpng requires that an error handler not return, so this jumps to the setjmp in EncodePng. The
// message is copied into the job first, cut to 127 characters if longer.
void OnPngError(png_structp png, png_const_charp message) {
  auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
  std::snprintf(job->message, sizeof job->message, "%s", message);
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void OnPngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
  if (std::fwrite(data, 1, length, job->file) != length) {
    // Kept now, since closing the file later may change errno. EIO is used when errno is 0,
    // because 0 here means that no write failed.
    job->write_errno = errno != 0 ? errno : EIO;
    png_error(png, "write failed");
  }
}

// Only plain data lives in this frame, between setjmp and every libpng call
// that may jump back to it.
bool EncodePng(PngJob& job) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, OnPngError, OnPngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Gives 0 when first called and nonzero when OnPngError jumps back, and then both structures are
  // freed. Neither pointer changes between the two, so both still hold their values after a jump.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &job, OnPngWrite, nullptr);
  png_set_IHDR(png, info, job.width, job.height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, job.palette, job.colours);
  png_set_pHYs(png, info, job.pixels_per_unit_x, job.pixels_per_unit_y, PNG_RESOLUTION_UNKNOWN);
  png_set_text(png, info, job.texts, job.text_count);
  png_write_info(png, info);
  for (png_uint_32 y = 0; y < job.height; ++y) png_write_row(png, job.pixels + y * job.width);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

PixelAspect PixelAspectOf(int width, int height) {
  // On a 4:3 monitor a pixel is (4 / width) wide and (3 / height) high.
  const int across = 4 * height, down = 3 * width;
  // For 320x200, across is 800 and down is 960, the divisor is 160, and the pixel comes out as 5
  // wide by 6 high. A width and height both 0 would divide by zero.
  const int divisor = std::gcd(across, down);
  return {across / divisor, down / divisor};
}

std::string WritePng(const IndexedImage& image, const std::string& path, const PictureMetadata& metadata) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return "cannot write " + path + ": " + std::strerror(errno);
  std::vector<png_color> palette;
  for (const Rgb& c : image.palette) palette.push_back({c.r, c.g, c.b});
  std::string software = kSoftware, options = metadata.options, keys = metadata.keys;
  png_text texts[3] = {};
  const char* names[3] = {"Software", "nebulor-options", "nebulor-keys"};
  std::string* values[3] = {&software, &options, &keys};
  for (int i = 0; i < 3; ++i) {
    texts[i].compression = PNG_TEXT_COMPRESSION_NONE;
    texts[i].key = const_cast<char*>(names[i]);
    texts[i].text = values[i]->data();
    texts[i].text_length = values[i]->size();
  }
  // pHYs gives pixels per unit across and down, the inverse of a pixel's
  // size: a wide pixel has few per unit across.
  const PixelAspect aspect = PixelAspectOf(image.width, image.height);
  PngJob job{file.get(),
             static_cast<png_uint_32>(image.width),
             static_cast<png_uint_32>(image.height),
             image.pixels.data(),
             palette.data(),
             static_cast<int>(palette.size()),
             texts,
             3,
             static_cast<png_uint_32>(aspect.height),
             static_cast<png_uint_32>(aspect.width),
             0,
             {}};
  // Cleared so that OnPngWrite does not take up an old value.
  errno = 0;
  const bool encoded = EncodePng(job);
  // Buffered bytes may be written only now, so this result counts as well. The release keeps the
  // deleter from closing the file twice.
  const int close_result = std::fclose(file.release());
  // The system's reason comes first, as libpng's message for it says only that a write failed.
  if (job.write_errno != 0) return "cannot write " + path + ": " + std::strerror(job.write_errno);
  if (!encoded) return "cannot write " + path + ": " + (job.message[0] != '\0' ? job.message : "out of memory");
  if (close_result != 0) return "cannot write " + path + ": " + std::strerror(errno);
  return "";
}

std::string TextScreenUtf8(const TextScreen& text, bool drop_blank_tail) {
  std::vector<std::string> rows;
  for (int row = 1; row <= kTextRows; ++row) {
    std::string line;
    for (int column = 1; column <= kTextColumns; ++column) AppendUtf8(line, Cp437ToUnicode(text.At(column, row)));
    // A row of spaces gives npos, and npos + 1 wraps to 0, so the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    rows.push_back(std::move(line));
  }
  // Only rows below the last text go; blank rows between lines of text stay.
  if (drop_blank_tail)
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::string all;
  for (const std::string& line : rows) all += line + "\n";
  return all;
}

void PrintFinalScreen(const TextScreen& text) {
  const std::string utf8 = TextScreenUtf8(text, true);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
}

std::string WriteTextFile(const TextScreen& text, const std::string& path) {
  std::ofstream file(path, std::ios::binary);
  file << TextScreenUtf8(text, false);
  // Flushed before the test, as a failed write may show only when the buffer is emptied.
  file.flush();
  if (!file) return "cannot write " + path + ": " + std::strerror(errno);
  return "";
}

}  // namespace platform::host
