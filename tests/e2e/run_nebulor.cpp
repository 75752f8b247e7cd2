#include "tests/e2e/run_nebulor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

extern char** environ;

namespace e2e {

std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string TempPath(const std::string& name) {
  static int counter = 0;
  return ::testing::TempDir() + "nebulor-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + "-" +
         name;
}

Outcome RunNebulor(const std::vector<std::string>& args) {
  const std::string out_path = TempPath("stdout"), err_path = TempPath("stderr");
  std::vector<char*> argv;
  std::string exe = NEBULOR_EXE;
  argv.push_back(exe.data());
  std::vector<std::string> copies(args);
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  Outcome outcome;
  if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  outcome.out = ReadWholeFile(out_path);
  outcome.err = ReadWholeFile(err_path);
  std::remove(out_path.c_str());
  std::remove(err_path.c_str());
  return outcome;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool ReadIndexedPng(const std::string& path, IndexedPng& png) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  png_structp reader = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(reader);
  if (setjmp(png_jmpbuf(reader))) {
    png_destroy_read_struct(&reader, &info, nullptr);
    std::fclose(file);
    return false;
  }
  png_init_io(reader, file);
  png_read_info(reader, info);
  const bool indexed =
      png_get_color_type(reader, info) == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(reader, info) == 8;
  png.width = static_cast<int>(png_get_image_width(reader, info));
  png.height = static_cast<int>(png_get_image_height(reader, info));
  png.pixels.assign(static_cast<std::size_t>(png.width * png.height), 0);
  png_colorp palette = nullptr;
  int colours = 0;
  png.palette.clear();
  if (png_get_PLTE(reader, info, &palette, &colours) != 0)
    for (int i = 0; i < colours; ++i) png.palette.push_back({palette[i].red, palette[i].green, palette[i].blue});
  if (indexed)
    for (int y = 0; y < png.height; ++y) png_read_row(reader, png.pixels.data() + y * png.width, nullptr);
  png_destroy_read_struct(&reader, &info, nullptr);
  std::fclose(file);
  return indexed;
}

}  // namespace e2e
