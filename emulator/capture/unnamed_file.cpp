// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/capture/unnamed_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <utility>

namespace emu {

namespace {

// The folder of path, ending in a slash, or empty for the working folder.
std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

// Without links (FAT, the browser's memory) a file only takes a name by a
// rename.
bool NoLinksHere(int error) { return error == EPERM || error == EMLINK || error == ENOSYS || error == EOPNOTSUPP; }

// A name no one sees beside target, for a file on its way to a name: ".",
// the target's name, "." and six random letters.
std::string HiddenNameBeside(const std::string& target) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
  std::string name = FolderOf(target) + "." + target.substr(FolderOf(target).size()) + ".";
  for (int i = 0; i < 6; ++i) name += kLetters[letter(seed)];
  return name;
}

// Hidden names tried before giving up, each taken by another file.
constexpr int kHiddenAttempts = 100;

}  // namespace

int OpenHiddenBeside(const std::string& target, std::string& name) {
  for (int attempt = 0; attempt < kHiddenAttempts; ++attempt) {
    std::string candidate = HiddenNameBeside(target);
    const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      name = std::move(candidate);
      return fd;
    }
    if (errno != EEXIST) break;
  }
  return -1;
}

void SyncFolder(const std::string& path) {
  const std::string folder = FolderOf(path);
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

UnnamedFile::UnnamedFile(const std::string& beside) {
  const std::string folder = FolderOf(beside);
  fd_ = open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd_ >= 0) {
    path_ = "/proc/self/fd/" + std::to_string(fd_);
    return;
  }
  fd_ = OpenHiddenBeside(beside, hidden_);
  if (fd_ < 0) error_ = errno;
  path_ = hidden_;
}

UnnamedFile::~UnnamedFile() {
  if (fd_ >= 0) close(fd_);
  if (!hidden_.empty()) unlink(hidden_.c_str());
}

int UnnamedFile::Fill(std::string_view bytes) {
  while (error_ == 0 && !bytes.empty()) {
    const ssize_t written = write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0)
      error_ = errno;
    else
      bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  if (error_ == 0 && fsync(fd_) != 0) error_ = errno;
  return error_;
}

int UnnamedFile::TakeName(const std::string& name) {
  if (error_ != 0) return error_;
  if (linkat(AT_FDCWD, path_.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    SyncFolder(name);
    return 0;
  }
  if (hidden_.empty() || !NoLinksHere(errno)) return errno;
  // A rename takes a free name only when no file is made under it in the
  // moment between the look and the rename.
  struct stat status {};
  if (lstat(name.c_str(), &status) == 0) return EEXIST;
  if (std::rename(hidden_.c_str(), name.c_str()) != 0) return errno;
  hidden_.clear();
  SyncFolder(name);
  return 0;
}

int UnnamedFile::Replace(const std::string& target) {
  if (error_ != 0) return error_;
  // A file with no name is renamed over the target through a hidden one,
  // for the moment it takes.
  for (int attempt = 0; hidden_.empty(); ++attempt) {
    std::string name = HiddenNameBeside(target);
    if (linkat(AT_FDCWD, path_.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
      hidden_ = std::move(name);
    else if (errno != EEXIST || attempt + 1 == kHiddenAttempts)
      return errno;
  }
  if (std::rename(hidden_.c_str(), target.c_str()) != 0) return errno;
  hidden_.clear();
  SyncFolder(target);
  return 0;
}

}  // namespace emu
