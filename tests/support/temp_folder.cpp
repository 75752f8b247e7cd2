// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

namespace test_support {

// Makes a folder with a unique name under the system's temporary directory, and removes it with
// its contents on destruction.
TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "nebulor-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a folder like " << pattern;
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code error;
  // A test may have taken the owner's rights away, and without them the entries inside could not
  // be removed.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
  std::filesystem::remove_all(path_, error);
}

}  // namespace test_support
