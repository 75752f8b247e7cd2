// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/capture/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "emulator/capture/unnamed_file.h"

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
