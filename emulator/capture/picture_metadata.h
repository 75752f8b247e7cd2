// SPDX-License-Identifier: GPL-3.0-or-later
// The text every picture and recording carries, which reproduces it on the
// headless host.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace emu {

// The host options and the key script typed so far, which together
// reproduce a picture on the headless host.
struct PictureMetadata {
  std::string options;
  std::string keys;
};

// The metadata as keywords and their texts, the software that made the
// picture first, for formats with a text chunk for each; the texts point
// into metadata.
std::vector<std::pair<std::string_view, std::string_view>> PictureTexts(const PictureMetadata& metadata);

// The metadata as one text, for formats that hold a single comment.
std::string PictureComment(const PictureMetadata& metadata);

}  // namespace emu
