// SPDX-License-Identifier: GPL-3.0-or-later
// The file a recording is written into as it goes, so that a run cut short
// leaves the frames it recorded: the encoder marks where the file is whole,
// and a failed write takes it back there. Its replay comment, known only at
// the end, is written into a copy made beside it that then takes its place.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace emu {

class RecordingFile {
 public:
  // Makes path, empty; nullptr and "cannot record PATH: reason" when it
  // cannot be made.
  static std::unique_ptr<RecordingFile> Create(const std::string& path, std::string& error);
  // Takes fd, open for writing on path.
  RecordingFile(std::string path, int fd);
  ~RecordingFile();
  RecordingFile(const RecordingFile&) = delete;
  RecordingFile& operator=(const RecordingFile&) = delete;

  const std::string& Path() const { return path_; }
  // A device or pipe can neither be cut back nor replaced.
  bool Regular() const { return regular_; }

  // Writes all of data at the offset, or at the current one and past it;
  // false once a write failed (Failure says why).
  bool Write(const void* data, std::size_t size);
  bool WriteAt(const void* data, std::size_t size, off_t offset);
  bool Failed() const { return failure_ != 0; }
  // lseek's; -1 when it fails.
  off_t Seek(off_t offset, int whence);
  // The size the file has now, or -1.
  off_t Size() const;

  // The file up to size holds frames frames, fps a second, and plays.
  void MarkWhole(off_t size, std::int64_t frames);
  std::int64_t WholeFrames() const { return whole_frames_; }
  // After a failed write, or an encoder that failed for why: takes the file
  // back to where it was whole, or removes it when that is before its first
  // frame, and says what it holds.
  std::string CutBack(int fps, const std::string& why = "");
  // Removes the file if it holds no frame; for a run that showed none.
  void RemoveIfEmpty();

  // Replaces the file with one that write fills beside it, given its path,
  // and gives an empty text; or what went wrong, from write too, the file
  // then being kept as it is.
  using Writer = std::function<std::string(const std::string& path)>;
  std::string ReplaceWith(const Writer& write);

 private:
  bool Fail();

  std::string path_;
  int fd_;
  bool regular_ = false;
  int failure_ = 0;  // the errno of the first failed write
  off_t whole_size_ = 0;
  std::int64_t whole_frames_ = 0;
};

}  // namespace emu
