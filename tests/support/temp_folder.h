// SPDX-License-Identifier: GPL-3.0-or-later
// A folder of the test's own, made fresh and removed with what it holds, so
// that tests never share paths and no stale file can make one pass.
#pragma once

#include <string>

namespace test_support {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The path of name inside the folder.
  std::string Path(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace test_support
