#include "platform/host/picture.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include "platform/cp437.h"
#include "platform/host/text_render.h"

namespace platform::host {

bool ShownPicture(const ShownScreen& shown, IndexedImage& image, std::string& error) {
  if (!shown.graphics) return RenderTextScreen(*shown.text, image, error);
  image.width = shown.width;
  image.height = shown.height;
  image.pixels.assign(shown.pixels.begin(), shown.pixels.end());
  image.palette.clear();
  for (int value = 0; value < shown.colours; ++value)
    image.palette.push_back(ShownColour(shown.colours, static_cast<std::uint8_t>(value)));
  return true;
}

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::string WritePng(const IndexedImage& image, const std::string& path, const PictureMetadata& metadata) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return "cannot write " + path + ": " + std::strerror(errno);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return "cannot write " + path + ": out of memory";
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return "cannot write " + path + ": PNG encoding failed";
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  for (const Rgb& c : image.palette) palette.push_back({c.r, c.g, c.b});
  png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  std::string software = "nebulor 1.1";
  png_text texts[3] = {};
  const char* keys[3] = {"Software", "nebulor-options", "nebulor-keys"};
  std::string* values[3] = {&software, const_cast<std::string*>(&metadata.options),
                            const_cast<std::string*>(&metadata.keys)};
  for (int i = 0; i < 3; ++i) {
    texts[i].compression = PNG_TEXT_COMPRESSION_NONE;
    texts[i].key = const_cast<char*>(keys[i]);
    texts[i].text = values[i]->data();
    texts[i].text_length = values[i]->size();
  }
  png_set_text(png, info, texts, 3);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y)
    png_write_row(png, image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fflush(file.get()) != 0) return "cannot write " + path + ": " + std::strerror(errno);
  return "";
}

std::string TextScreenUtf8(const TextScreen& text, bool drop_blank_tail) {
  std::vector<std::string> rows;
  for (int row = 1; row <= kTextRows; ++row) {
    std::string line;
    for (int column = 1; column <= kTextColumns; ++column) AppendUtf8(line, Cp437ToUnicode(text.At(column, row)));
    line.erase(line.find_last_not_of(' ') + 1);
    rows.push_back(std::move(line));
  }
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
  file.flush();
  if (!file) return "cannot write " + path + ": " + std::strerror(errno);
  return "";
}

}  // namespace platform::host
