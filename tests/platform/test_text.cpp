// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "platform/cp437.h"

namespace {

std::string ViaIconv(unsigned char code) {
  iconv_t cd = iconv_open("UTF-8", "CP437");
  // iconv_open reports failure as -1, not null. The empty result lets the caller skip the
  // comparison.
  if (cd == reinterpret_cast<iconv_t>(-1)) return "";
  char in[1] = {static_cast<char>(code)};
  char out[8] = {};
  char* in_p = in;
  char* out_p = out;
  std::size_t in_left = 1, out_left = sizeof out;
  iconv(cd, &in_p, &in_left, &out_p, &out_left);
  iconv_close(cd);
  // iconv lowers out_left by the bytes it writes: a two-byte character leaves 6 of 8, giving a
  // length of 2.
  return std::string(out, sizeof out - out_left);
}

}  // namespace

TEST(CodePage437, UpperHalfMatchesTheSystemConverter) {
  if (ViaIconv(0x80).empty()) GTEST_SKIP() << "no CP437 converter in this C library";
  // The lower half is left out because the system converter yields control characters where this
  // table has glyphs.
  for (int code = 0x80; code <= 0xFF; ++code) {
    std::string ours;
    platform::AppendUtf8(ours, platform::Cp437ToUnicode(static_cast<std::uint8_t>(code)));
    EXPECT_EQ(ours, ViaIconv(static_cast<unsigned char>(code))) << code;
  }
}

TEST(CodePage437, GlyphsOfControlCodesAndTheRoundTrip) {
  EXPECT_EQ(platform::Cp437ToUnicode(0), U' ');
  EXPECT_EQ(platform::Cp437ToUnicode(1), U'☺');
  EXPECT_EQ(platform::Cp437ToUnicode(0x1F), U'▼');
  EXPECT_EQ(platform::Cp437ToUnicode(0x7F), U'⌂');
  EXPECT_EQ(platform::Cp437ToUnicode('A'), U'A');
  // Starts at 1 because code 0 shares the space with 0x20, and a character can map back to only
  // one code.
  for (int code = 1; code <= 0xFF; ++code) {
    const auto back = platform::UnicodeToCp437(platform::Cp437ToUnicode(static_cast<std::uint8_t>(code)));
    ASSERT_TRUE(back.has_value()) << code;
    EXPECT_EQ(*back, code);
  }
  EXPECT_FALSE(platform::UnicodeToCp437(U'€').has_value());
}

TEST(CodePage437, Utf8Encoding) {
  std::string text;
  // One character for each UTF-8 length, from one byte to four.
  for (const char32_t ch : {U'A', U'é', U'═', U'😀'}) platform::AppendUtf8(text, ch);
  EXPECT_EQ(text, "Aé═😀");
}
