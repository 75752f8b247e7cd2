// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/capture/picture_paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "emulator/capture/whole_file.h"

namespace emu {

namespace {

// What the user-dirs.dirs file at file gives, read whole; nothing when it
// cannot be read.
std::optional<std::string> PicturesInUserDirs(const std::string& file, const std::string& home) {
  std::ifstream in(file);
  return PicturesInUserDirsText(std::string(std::istreambuf_iterator<char>(in), {}), home);
}

bool Set(const char* value) { return value != nullptr && *value != '\0'; }

bool MadeFolder(const std::string& folder, std::string& error) {
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  if (made) error = "cannot make " + folder + ": " + made.message();
  return !made;
}

// The nth name for a picture of the local time now: nebulor-YYYYMMDD-HHMMSS,
// with -n from the second on, and the extension.
class TimestampedNames {
 public:
  TimestampedNames(const std::string& folder, std::time_t now, const char* extension) : extension_(extension) {
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "nebulor-%Y%m%d-%H%M%S", &local);
    stem_ = folder + "/" + stamp;
  }
  std::string operator()(int n) const { return stem_ + (n == 1 ? "" : "-" + std::to_string(n)) + extension_; }

 private:
  std::string stem_;
  const char* extension_;
};

}  // namespace

std::optional<std::string> PicturesInUserDirsText(const std::string& text, const std::string& home) {
  std::istringstream in(text);
  std::optional<std::string> found;
  for (std::string line; std::getline(in, line);) {
    const std::string key = "XDG_PICTURES_DIR=";
    if (!line.starts_with(key)) continue;
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (value.starts_with("$HOME"))
      value = home + value.substr(5);
    else if (!value.starts_with("/"))
      continue;
    found = value;  // the last one counts, as when the shell reads the file
  }
  return found;
}

std::string UserPicturesFolder(const char* home, const char* config_home, const char* pictures_env) {
  const std::string home_folder = Set(home) ? home : ".";
  const std::string config = Set(config_home) ? config_home : home_folder + "/.config";
  if (const std::optional<std::string> folder = PicturesInUserDirs(config + "/user-dirs.dirs", home_folder))
    return *folder;
  if (Set(pictures_env)) return pictures_env;
  return home_folder + "/Pictures";
}

std::string ReserveTimestampedFile(const std::string& folder, std::time_t now, const char* extension,
                                   std::string& error) {
  const TimestampedNames names(folder, now, extension);
  if (!MadeFolder(folder, error)) return "";
  for (int n = 1;; ++n) {
    const std::string path = names(n);
    // Made exclusively, so that two pictures in one second, even from two
    // runs, never share a name.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      close(fd);
      return path;
    }
    if (errno != EEXIST) {
      error = "cannot write " + path + ": " + std::strerror(errno);
      return "";
    }
  }
}

std::string SaveTimestampedFile(const std::string& folder, std::time_t now, const char* extension,
                                std::string_view bytes, std::string& error) {
  if (!MadeFolder(folder, error)) return "";
  return WriteWholeNewFile(TimestampedNames(folder, now, extension), bytes, error);
}

}  // namespace emu
