// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/capture/recording_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "emulator/capture/unnamed_file.h"

namespace emu {

namespace {

// 90 frames at 60 a second give "1.5 s".
std::string SecondsText(std::int64_t frames, int fps) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(frames) / fps);
  return text;
}

}  // namespace

// A file already at path is emptied at once. The descriptor passes to the RecordingFile, whose
// destructor closes it.
std::unique_ptr<RecordingFile> RecordingFile::Create(const std::string& path, std::string& error) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = "cannot record " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  return std::make_unique<RecordingFile>(path, fd);
}

RecordingFile::RecordingFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {
  struct stat info {};
  // When fstat fails the file counts as not regular, and is then neither cut back nor removed.
  regular_ = fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
}

RecordingFile::~RecordingFile() { close(fd_); }

// Must follow the failed call directly, before errno changes. Only the first failure is kept, and
// an errno of 0 becomes EIO so that failure_ still marks one.
bool RecordingFile::Fail() {
  if (failure_ == 0) failure_ = errno != 0 ? errno : EIO;
  return false;
}

bool RecordingFile::Write(const void* data, std::size_t size) {
  // Once a write has failed nothing more is written, so no later data follows a gap.
  if (failure_ != 0) return false;
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    // write may take only part of the data; the loop goes on with the rest, and a signal's
    // interruption is just tried again.
    const ssize_t n = write(fd_, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail();
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool RecordingFile::WriteAt(const void* data, std::size_t size, off_t offset) {
  if (failure_ != 0) return false;
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    // pwrite leaves the file's own offset alone, so the next Write goes on where the last one
    // ended.
    const ssize_t n = pwrite(fd_, bytes, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail();
    bytes += n;
    offset += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

off_t RecordingFile::Seek(off_t offset, int whence) { return lseek(fd_, offset, whence); }

off_t RecordingFile::Size() const {
  struct stat info {};
  return fstat(fd_, &info) == 0 ? info.st_size : -1;
}

void RecordingFile::MarkWhole(off_t size, std::int64_t frames) {
  whole_size_ = size;
  whole_frames_ = frames;
}

// A given why takes precedence over the stored errno, and also rules out the full disk message
// below.
std::string RecordingFile::CutBack(int fps, const std::string& why) {
  const std::string reason = !why.empty() ? why : std::strerror(failure_ != 0 ? failure_ : EIO);
  if (whole_frames_ == 0) {
    if (regular_) std::remove(path_.c_str());
    return "cannot write " + path_ + ": " + reason;
  }
  // On a device or pipe nothing is cut, but the message still counts only the frames marked whole.
  if (regular_) {
    // Shrinking frees room, so this works on a full disk too.
    if (ftruncate(fd_, whole_size_) != 0) return "cannot write " + path_ + ": " + std::strerror(errno);
  }
  const std::string holds =
      path_ + " holds the first " + std::to_string(whole_frames_) + " frames (" + SecondsText(whole_frames_, fps) + ")";
  if (why.empty() && (failure_ == ENOSPC || failure_ == EDQUOT)) return "recording cut short by a full disk: " + holds;
  return "recording cut short, cannot write " + path_ + ": " + reason + ": " + holds;
}

void RecordingFile::RemoveIfEmpty() {
  if (whole_frames_ == 0 && regular_) std::remove(path_.c_str());
}

std::string RecordingFile::ReplaceWith(const Writer& write) {
  std::error_code error;
  // Follows symbolic links, so that the file they lead to is replaced and not the link itself.
  const std::filesystem::path target = std::filesystem::canonical(path_, error);
  if (error) return error.message();
  UnnamedFile sibling(target.string());
  if (sibling.Error() != 0) return std::strerror(sibling.Error());
  // Each return up to here comes before Replace, so a failure leaves the recording as it was.
  if (std::string failure = write(sibling.Path()); !failure.empty()) return failure;
  const int replaced = sibling.Replace(target.string());
  return replaced == 0 ? "" : std::strerror(replaced);
}

}  // namespace emu
