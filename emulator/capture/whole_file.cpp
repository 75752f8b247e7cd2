// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/capture/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <utility>

namespace emu {

namespace {

// Writes all of bytes to fd; 0 or the errno of the failure.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// 0, or the errno of the close when no error came before it.
int CloseKeepingError(int fd, int error) { return close(fd) != 0 && error == 0 ? errno : error; }

// A device or a pipe has no file of its own to keep, and a rename would
// replace a link or a device node itself rather than write where it leads.
bool WrittenInPlace(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

int WriteInPlace(const std::string& path, std::string_view bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  return CloseKeepingError(fd, WriteAll(fd, bytes));
}

// The folder of path, ending in a slash, or empty for the working folder.
std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

// Once renamed, a file lasts a crash only when its folder is synced too; the
// file is in place whatever this gives, so a failure here is no failure.
void SyncFolder(const std::string& path) {
  const std::string folder = FolderOf(path);
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Makes a new hidden file beside target and gives its descriptor, its name
// in name; or -1 with errno set. Made by hand rather than by mkstemp, whose
// files only their owner may read: a picture gets the mode any new file
// gets.
int OpenHiddenBeside(const std::string& target, std::string& name) {
  const std::string stem = FolderOf(target) + "." + target.substr(FolderOf(target).size()) + ".";
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = stem;
    for (int i = 0; i < 6; ++i) candidate += kLetters[letter(seed)];
    const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      name = std::move(candidate);
      return fd;
    }
    if (errno != EEXIST) break;
  }
  return -1;
}

// The hidden temporary file a whole file is written to: beside its target,
// so that the rename stays within one file system, and removed unless it
// took the target's name.
class StagedFile {
 public:
  explicit StagedFile(const std::string& target) : target_(target) { Open(); }
  ~StagedFile() {
    if (fd_ >= 0) close(fd_);
    if (!renamed_ && !temporary_.empty()) unlink(temporary_.c_str());
  }
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Writes bytes, syncs and renames; 0 or the errno of the first failure.
  int Commit(std::string_view bytes) {
    if (error_ == 0) error_ = WriteAll(fd_, bytes);
    if (error_ == 0) KeepModeOfTarget();
    if (error_ == 0 && fsync(fd_) != 0) error_ = errno;
    if (fd_ >= 0) error_ = CloseKeepingError(std::exchange(fd_, -1), error_);
    if (error_ == 0 && std::rename(temporary_.c_str(), target_.c_str()) != 0) error_ = errno;
    renamed_ = error_ == 0;
    if (renamed_) SyncFolder(target_);
    return error_;
  }

 private:
  void Open() {
    fd_ = OpenHiddenBeside(target_, temporary_);
    if (fd_ < 0) error_ = errno;
  }

  void KeepModeOfTarget() {
    struct stat status {};
    if (stat(target_.c_str(), &status) == 0 && fchmod(fd_, status.st_mode & 07777) != 0) error_ = errno;
  }

  std::string target_;
  std::string temporary_;
  int fd_ = -1;
  int error_ = 0;
  bool renamed_ = false;
};

// A new file, written whole before it has a name a user sees: it has none
// where the file system makes such files, so that a kill leaves nothing of
// it; elsewhere it has a hidden one beside its names, removed at the end.
class UnnamedFile {
 public:
  explicit UnnamedFile(const std::string& beside) {
    const std::string folder = FolderOf(beside);
    fd_ = open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      source_ = "/proc/self/fd/" + std::to_string(fd_);
      return;
    }
    fd_ = OpenHiddenBeside(beside, hidden_);
    if (fd_ < 0) error_ = errno;
    source_ = hidden_;
  }
  ~UnnamedFile() {
    if (fd_ >= 0) close(fd_);
    if (!hidden_.empty()) unlink(hidden_.c_str());
  }
  UnnamedFile(const UnnamedFile&) = delete;
  UnnamedFile& operator=(const UnnamedFile&) = delete;

  // Writes bytes and syncs them; 0 or the errno of the first failure.
  int Fill(std::string_view bytes) {
    if (error_ == 0) error_ = WriteAll(fd_, bytes);
    if (error_ == 0 && fsync(fd_) != 0) error_ = errno;
    return error_;
  }

  // Gives the file the name unless a file has it: 0, EEXIST or the errno of
  // the failure. A link is made only where no file is, in one step.
  int TakeName(const std::string& name) {
    if (linkat(AT_FDCWD, source_.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return Named(name);
    if (hidden_.empty() || !NoLinksHere(errno)) return errno;
    // Without links (FAT, the browser's memory) a free name is taken by a
    // rename, which a file made under that name in the moment between
    // would lose.
    struct stat status {};
    if (lstat(name.c_str(), &status) == 0) return EEXIST;
    if (std::rename(hidden_.c_str(), name.c_str()) != 0) return errno;
    hidden_.clear();
    return Named(name);
  }

 private:
  static bool NoLinksHere(int error) {
    return error == EPERM || error == EMLINK || error == ENOSYS || error == EOPNOTSUPP;
  }
  static int Named(const std::string& name) {
    SyncFolder(name);
    return 0;
  }

  int fd_ = -1;
  int error_ = 0;
  std::string source_;  // the path a link is made from
  std::string hidden_;  // the file's hidden name while it has one
};

}  // namespace

std::string WriteWholeFile(const std::string& path, std::string_view bytes) {
  const int error = WrittenInPlace(path) ? WriteInPlace(path, bytes) : StagedFile(path).Commit(bytes);
  return error == 0 ? "" : "cannot write " + path + ": " + std::strerror(error);
}

std::string WriteWholeNewFile(const std::function<std::string(int n)>& name, std::string_view bytes,
                              std::string& error) {
  UnnamedFile file(name(1));
  if (const int failure = file.Fill(bytes); failure != 0) {
    error = "cannot write " + name(1) + ": " + std::strerror(failure);
    return "";
  }
  for (int n = 1;; ++n) {
    std::string path = name(n);
    const int taken = file.TakeName(path);
    if (taken == 0) return path;
    if (taken != EEXIST) {
      error = "cannot write " + path + ": " + std::strerror(taken);
      return "";
    }
  }
}

}  // namespace emu
