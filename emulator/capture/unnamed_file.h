// SPDX-License-Identifier: GPL-3.0-or-later
// A file written whole before a user sees it under a name: pictures and the
// finished form of a recording. A kill at any moment leaves nothing a user
// could take for the file.
#pragma once

#include <string>
#include <string_view>

namespace emu {

// Makes a new hidden file beside target and gives its descriptor, its name
// in name; or -1 with errno set. Made by hand rather than by mkstemp, whose
// files only their owner may read: a picture gets the mode any new file
// gets.
int OpenHiddenBeside(const std::string& target, std::string& name);

// Once named or renamed, a file lasts a crash only when its folder is synced
// too; the file is in place whatever this gives, so a failure here is no
// failure.
void SyncFolder(const std::string& path);

// A new file in the folder of a path, with no name where the file system
// makes such files, so that a kill leaves nothing of it; elsewhere with a
// hidden one, removed at the end unless the file took a name.
class UnnamedFile {
 public:
  explicit UnnamedFile(const std::string& beside);
  ~UnnamedFile();
  UnnamedFile(const UnnamedFile&) = delete;
  UnnamedFile& operator=(const UnnamedFile&) = delete;

  // 0, or the errno of the first failure.
  int Error() const { return error_; }
  // A path that opens the file, for a writer that takes a path.
  const std::string& Path() const { return path_; }

  // Writes bytes and syncs them; 0 or the errno of the first failure.
  int Fill(std::string_view bytes);
  // Gives the file the name unless a file has it: 0, EEXIST or the errno of
  // the failure. A link is made only where no file is, in one step.
  int TakeName(const std::string& name);
  // Puts the file in target's place, replacing what target held: 0 or the
  // errno of the failure. Precondition: target is in the folder given.
  int Replace(const std::string& target);

 private:
  int fd_ = -1;
  int error_ = 0;
  std::string path_;
  std::string hidden_;  // the file's hidden name while it has one
};

}  // namespace emu
