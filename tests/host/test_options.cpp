/*
 * Checks the command line by giving ParseOptions lists of arguments and comparing the whole
 * outcome. An outcome holds either options to run with, or no options but an exit code and a
 * message: 0 for help and version, 2 for usage errors. The video setting is reported next to these
 * and is checked for failed command lines too. Most tests loop over a table of argument lists,
 * where Parse adds the program name in front and Joined names the row that failed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/host/options.h"

using platform::Adapter;
using platform::host::Options;
using platform::host::ParseOptions;
using platform::host::Video;

namespace {

// The list is taken by value, so putting the program name at index 0 leaves the caller's table
// alone. Unlike the argv of main, the array has no null pointer behind its last entry; the count
// alone tells where it ends.
platform::host::ParseOutcome Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "nebulor");
  return ParseOptions(static_cast<int>(args.size()), args.data());
}

std::string Joined(const std::vector<const char*>& args) {
  std::string text;
  for (const char* arg : args) text += std::string(text.empty() ? "" : " ") + arg;
  return text;
}

// The default options with one field changed.
template <typename Field, typename Value>
Options With(Field Options::*field, Value value) {
  // Starting from the defaults makes a row fail as well when parsing changes a field that its
  // arguments do not mention.
  Options options;
  options.*field = value;
  return options;
}

}  // namespace

TEST(Options, CommandLinesThatRun) {
  // Expected by the last row of the table, which sets several options in one command line; the
  // adapter keeps its default.
  Options all;
  all.video = Video::kHeadless;
  all.keys = "<Enter*9>";
  all.fps = 0;
  all.scale = 3;
  all.fullscreen = true;
  all.record = "out.gif";
  // A value may follow an equals sign or be the next argument, and a long name may be cut as long
  // as one option still matches: --ad is enough for --adapter and --fp for --fps. The ends of the
  // number ranges, 0 and 1000 for --fps and 16 for --scale, are accepted here, while the usage
  // error table holds the values just outside.
  const struct {
    std::vector<const char*> args;
    Options expected;
  } cases[] = {
      {{}, {}},
      {{"--adapter=ega"}, With(&Options::adapter, Adapter::kEga)},
      {{"--adapter", "ega"}, With(&Options::adapter, Adapter::kEga)},
      {{"--ad=ega"}, With(&Options::adapter, Adapter::kEga)},
      {{"--ad", "ega"}, With(&Options::adapter, Adapter::kEga)},
      {{"--adapter=cga", "--adapter", "ega-mono"}, With(&Options::adapter, Adapter::kEgaMono)},  // the last one counts
      {{"--video", "headless"}, With(&Options::video, Video::kHeadless)},
      {{"--vid=terminal"}, With(&Options::video, Video::kTerminal)},
      {{"--video=window"}, With(&Options::video, Video::kWindow)},
      {{"--keys", "<Enter>"}, With(&Options::keys, std::string("<Enter>"))},
      {{"--keys", "-x"}, With(&Options::keys, std::string("-x"))},  // a value is taken as it stands
      {{"--keys="}, {}},
      {{"--scale", "3"}, With(&Options::scale, 3)},
      {{"--scale=16"}, With(&Options::scale, 16)},
      {{"--full"}, With(&Options::fullscreen, true)},
      {{"--fp=0"}, With(&Options::fps, 0)},
      {{"--fps", "1000"}, With(&Options::fps, 1000)},
      {{"--record", "out.gif"}, With(&Options::record, std::string("out.gif"))},
      {{"--"}, {}},
      {{"--video=headless", "--"}, With(&Options::video, Video::kHeadless)},
      {{"--video=headless", "--keys=<Enter*9>", "--fps=0", "--scale=3", "--fullscreen", "--record=out.gif"}, all},
  };
  for (const auto& c : cases) {
    const auto parsed = Parse(c.args);
    // ASSERT, because the next line dereferences the options; the parser's message tells why there
    // are none.
    ASSERT_TRUE(parsed.options) << Joined(c.args) << ": " << parsed.message;
    EXPECT_EQ(*parsed.options, c.expected) << Joined(c.args);
    EXPECT_EQ(parsed.video, c.expected.video) << Joined(c.args);
  }
}

TEST(Options, EachAdapterByName) {
  const struct {
    const char* name;
    Adapter adapter;
  } adapters[] = {{"cga", Adapter::kCga},     {"mcga", Adapter::kMcga},        {"ega", Adapter::kEga},
                  {"ega64", Adapter::kEga64}, {"ega-mono", Adapter::kEgaMono}, {"hercules", Adapter::kHercules},
                  {"vga", Adapter::kVga},     {"pc3270", Adapter::kPc3270},    {"none", Adapter::kNone}};
  for (const auto& c : adapters) {
    const auto parsed = Parse({"--adapter", c.name});
    ASSERT_TRUE(parsed.options) << c.name;
    EXPECT_EQ(parsed.options->adapter, c.adapter) << c.name;
    // The way back from the enum has to give the spelling that the command line accepts, so a new
    // adapter needs the same name in both directions.
    EXPECT_STREQ(platform::host::AdapterName(c.adapter), c.name);
  }
}

TEST(Options, UsageErrorsAreOneLineWithExitCodeTwo) {
  // The names stand in the order the message lists them, which is not the order of the table in
  // the test above.
  const std::string adapters = "vga, ega, ega64, mcga, cga, ega-mono, hercules, pc3270 or none";
  // Messages give the full option name even when it was typed short: --full=yes is answered with
  // --fullscreen. Shortening works only one way, so --adapters is unknown, and --f is ambiguous
  // because both --fullscreen and --fps begin with it. Values are matched exactly, which refuses
  // EGA in capitals and 6x as a number. After a bare -- nothing is an option any more, so --help
  // becomes an unexpected argument.
  const struct {
    std::vector<const char*> args;
    std::string message;
  } cases[] = {
      {{"--adapter=ibm"}, "--adapter takes " + adapters + ", not 'ibm'"},
      {{"--adapter", "EGA"}, "--adapter takes " + adapters + ", not 'EGA'"},
      {{"--adapter"}, "--adapter needs a value"},
      {{"--video=tv"}, "--video takes auto, window, terminal or headless, not 'tv'"},
      {{"--video="}, "--video takes auto, window, terminal or headless, not ''"},
      {{"--fps=-1"}, "--fps takes a whole number from 0 to 1000, not '-1'"},
      {{"--fps", "1001"}, "--fps takes a whole number from 0 to 1000, not '1001'"},
      {{"--fps=6x"}, "--fps takes a whole number from 0 to 1000, not '6x'"},
      {{"--scale=0"}, "--scale takes a whole number from 1 to 16, not '0'"},
      {{"--scale", "17"}, "--scale takes a whole number from 1 to 16, not '17'"},
      {{"--record="}, "--record needs a file name"},
      {{"--keys=@/nonexistent/keys"}, "--keys: cannot read '/nonexistent/keys'"},
      {{"--bogus=1"}, "unknown option '--bogus' (see --help)"},
      {{"--adapters=ega"}, "unknown option '--adapters' (see --help)"},
      {{"-x"}, "unknown option '-x' (see --help)"},
      {{"--help=x"}, "--help takes no value"},
      {{"--full=yes"}, "--fullscreen takes no value"},
      {{"--f"}, "option '--f' is ambiguous: --fullscreen, --fps (see --help)"},
      {{"--v=ega"}, "option '--v' is ambiguous: --video, --version (see --help)"},
      {{"stray"}, "unexpected argument 'stray' (see --help)"},
      {{"--video=headless", "stray"}, "unexpected argument 'stray' (see --help)"},
      {{"--", "--help"}, "unexpected argument '--help' (see --help)"},
  };
  for (const auto& c : cases) {
    const auto parsed = Parse(c.args);
    EXPECT_FALSE(parsed.options) << Joined(c.args);
    EXPECT_EQ(parsed.exit_code, 2) << Joined(c.args);
    // Compared in full, so the message carries the program name once and no newline at its end.
    EXPECT_EQ(parsed.message, "nebulor: " + c.message) << Joined(c.args);
  }
}

// Arguments are read from left to right and the first error stops the reading. In the last line
// --bogus comes first, so the headless setting behind it is not seen and the video stays at auto.
TEST(Options, AFailedCommandLineStillTellsTheVideoReadBeforeIt) {
  EXPECT_EQ(Parse({"--video=headless", "--adapter=ibm"}).video, Video::kHeadless);
  EXPECT_EQ(Parse({"--video", "terminal", "--bogus"}).video, Video::kTerminal);
  EXPECT_EQ(Parse({"--bogus", "--video=headless"}).video, Video::kAuto);
}

TEST(Options, KeysFromAFile) {
  // The test has a folder of its own, so remove_all at the end deletes nothing else from the
  // temporary directory.
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "nebulor-options-keys";
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "keys.txt").string();
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is parsed.
  std::ofstream(path) << "12<Enter>\n";
  // Named strings, because the argument lists below only hold pointers into them.
  const std::string at_path = "@" + path, joined = "--keys=@" + path;
  for (const std::vector<const char*>& args :
       {std::vector<const char*>{"--keys", at_path.c_str()}, std::vector<const char*>{joined.c_str()}}) {
    const auto parsed = Parse(args);
    ASSERT_TRUE(parsed.options) << parsed.message;
    // The newline at the end of the file stays in the keys; the contents are passed on as they
    // are.
    EXPECT_EQ(parsed.options->keys, "12<Enter>\n");
  }
  std::filesystem::remove_all(folder);
}

TEST(Options, HelpAndVersionPrintAndEndWithZero) {
  // Help ends the parsing where it stands, so the bad adapter behind --help is not reported, and
  // an option read before -h does not change the outcome.
  for (const std::vector<const char*>& args : {std::vector<const char*>{"--help"},
                                               {"-h"},
                                               {"--he"},
                                               {"--help", "--adapter=ibm"},
                                               {"--video=headless", "-h"}}) {
    const auto parsed = Parse(args);
    EXPECT_FALSE(parsed.options) << Joined(args);
    EXPECT_EQ(parsed.exit_code, 0) << Joined(args);
    EXPECT_EQ(parsed.message, platform::host::UsageText()) << Joined(args);
  }
  for (const std::vector<const char*>& args : {std::vector<const char*>{"--version"}, {"--vers"}}) {
    const auto parsed = Parse(args);
    EXPECT_FALSE(parsed.options) << Joined(args);
    EXPECT_EQ(parsed.exit_code, 0) << Joined(args);
    std::istringstream lines(parsed.message);
    std::string name, licence, rest;
    std::getline(lines, name);
    std::getline(lines, licence);
    EXPECT_EQ(name, "nebulor " NEBULOR_VERSION);
    EXPECT_NE(licence.find("GNU GPL version 3 or later"), std::string::npos) << licence;
    // The message has exactly two lines; a third read has to fail, whether or not the second line
    // ends in a newline.
    EXPECT_FALSE(std::getline(lines, rest)) << rest;
  }
}

TEST(Options, HelpFitsEightyColumnsAndCoversEndingsStatusAndPictures) {
  const std::string help = platform::host::UsageText();
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 80u) << line;
    EXPECT_FALSE(line.ends_with(' ')) << "'" << line << "'";
    // A name such as <wait N> that was broken over two lines would leave a '<' without its '>' on
    // the first of them.
    EXPECT_EQ(std::count(line.begin(), line.end(), '<'), std::count(line.begin(), line.end(), '>'))
        << "a name split across lines: " << line;
  }
  // Only the presence of each wording is checked, so the help may be rearranged freely as long as
  // these strings stay unbroken.
  for (const char* topic : {"--video=WHERE", "[auto]", "[vga]", "[60]", "[2]", "<wait N>", "Alt+Enter", "Ctrl+F7",
                            "Ctrl+Break", "closing the window", "Ctrl+\\", "Esc in the animation", "Headless",
                            "Exit status", "nebulor-YYYYMMDD-HHMMSS.png", "current folder"})
    EXPECT_NE(help.find(topic), std::string::npos) << topic;
}
