// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/capture/picture_metadata.h"

namespace emu {

// Holds the keywords and their order in one list, from which the single comment is also built, a
// line for each.
std::vector<std::pair<std::string_view, std::string_view>> PictureTexts(const PictureMetadata& metadata) {
  return {{"Software", "nebulor 1.1"}, {"nebulor-options", metadata.options}, {"nebulor-keys", metadata.keys}};
}

std::string PictureComment(const PictureMetadata& metadata) {
  std::string comment;
  for (const auto& [keyword, text] : PictureTexts(metadata)) {
    // The break goes before later entries, so the text ends without one.
    if (!comment.empty()) comment += '\n';
    comment.append(keyword).append(": ").append(text);
  }
  return comment;
}

}  // namespace emu
