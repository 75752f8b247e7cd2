#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "platform/host/options.h"
#include "tests/support/temp_folder.h"

using platform::Adapter;
using platform::host::ParseOptions;
using platform::host::Video;

namespace {

platform::host::ParseOutcome Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "nebulor");
  return ParseOptions(static_cast<int>(args.size()), args.data());
}

}  // namespace

TEST(Options, DefaultsAndEachAdapter) {
  const auto none = Parse({});
  ASSERT_TRUE(none.options);
  EXPECT_EQ(none.options->video, Video::kAuto);
  EXPECT_EQ(none.options->adapter, Adapter::kVga);
  EXPECT_EQ(none.options->fps, 60);

  const struct {
    const char* arg;
    Adapter adapter;
  } adapters[] = {{"--adapter=cga", Adapter::kCga},          {"--adapter=mcga", Adapter::kMcga},
                  {"--adapter=ega", Adapter::kEga},          {"--adapter=ega64", Adapter::kEga64},
                  {"--adapter=ega-mono", Adapter::kEgaMono}, {"--adapter=hercules", Adapter::kHercules},
                  {"--adapter=vga", Adapter::kVga},          {"--adapter=pc3270", Adapter::kPc3270},
                  {"--adapter=none", Adapter::kNone}};
  for (const auto& c : adapters) {
    const auto parsed = Parse({c.arg});
    ASSERT_TRUE(parsed.options) << c.arg;
    EXPECT_EQ(parsed.options->adapter, c.adapter) << c.arg;
  }
}

TEST(Options, ValuesAreTaken) {
  const auto parsed = Parse({"--video=headless", "--keys=<Enter>", "--fps=0", "--scale=3", "--fullscreen",
                             "--record=out.gif", "--record-format=webm", "--pictures=shots"});
  ASSERT_TRUE(parsed.options);
  EXPECT_EQ(parsed.options->video, Video::kHeadless);
  EXPECT_EQ(parsed.options->keys, "<Enter>");
  EXPECT_EQ(parsed.options->fps, 0);
  EXPECT_EQ(parsed.options->scale, 3);
  EXPECT_TRUE(parsed.options->fullscreen);
  EXPECT_EQ(parsed.options->record, "out.gif");
  EXPECT_EQ(parsed.options->record_format, platform::host::RecordingFormat::kWebm);
  EXPECT_EQ(parsed.options->pictures, "shots");
  EXPECT_EQ(Parse({}).options->record_format, platform::host::RecordingFormat::kMp4);
}

TEST(Options, KeysFromAFile) {
  const test_support::TempFolder folder;
  const std::string path = folder.Path("keys.txt");
  std::ofstream(path) << "12<Enter>\n";
  const std::string arg = "--keys=@" + path;
  const auto parsed = Parse({arg.c_str()});
  ASSERT_TRUE(parsed.options);
  EXPECT_EQ(parsed.options->keys, "12<Enter>\n");

  const auto missing = Parse({"--keys=@/nonexistent/keys"});
  EXPECT_FALSE(missing.options);
  EXPECT_EQ(missing.exit_code, 2);
}

TEST(Options, UsageErrorsExitWithTwoAndOneLine) {
  for (const char* bad : {"--adapter=ibm", "--video=tv", "--fps=-1", "--fps=x", "--scale=0", "--bogus=1", "stray",
                          "--record=", "--record-format=png", "--record-format=.mp4", "--pictures="}) {
    const auto parsed = Parse({bad});
    EXPECT_FALSE(parsed.options) << bad;
    EXPECT_EQ(parsed.exit_code, 2) << bad;
    EXPECT_EQ(parsed.message.find('\n'), std::string::npos) << bad;
    EXPECT_EQ(parsed.message.rfind("nebulor: ", 0), 0u) << bad;
  }
}

TEST(Options, HelpAndVersionEndWithZero) {
  const auto help = Parse({"--help"});
  EXPECT_FALSE(help.options);
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.message.find("--adapter"), std::string::npos);
  const auto version = Parse({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.message, "nebulor 1.1");
}
