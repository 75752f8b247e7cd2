// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "emulator/command_line/key_script.h"
#include "emulator/command_line/options.h"
#include "tests/support/temp_folder.h"
#include "tests/support/unprivileged.h"

using emu::Options;
using emu::ParseOptions;
using emu::Video;
using platform::Adapter;

namespace {

// Drives the command-line parser with lists of arguments and checks the outcome it returns: either
// filled options, or an exit code with a message, and in both cases the video choice read so far.
// Command lines go through Parse, which adds the program name, so the tables hold only what a user
// types; Joined turns a row into the label of a failure. Cases about files work in a temporary
// folder, and those that depend on permissions parse inside RunUnprivileged and compare the string
// it hands back. The last tests read the help text and compare it with what the build can do.
emu::ParseOutcome Parse(std::vector<const char*> args) {
  // The parser expects an argv that starts with the program's name, so a row of one argument
  // arrives with a count of 2. The vector is taken by value, so the insert leaves the caller's row
  // as it was.
  args.insert(args.begin(), "nebulor");
  return ParseOptions(static_cast<int>(args.size()), args.data());
}

// The space goes in front of an argument only once there is text, so "--ad" and "ega" give "--ad
// ega" and an empty row gives an empty label.
std::string Joined(const std::vector<const char*>& args) {
  std::string text;
  for (const char* arg : args) text += std::string(text.empty() ? "" : " ") + arg;
  return text;
}

// The default options with one field changed.
template <typename Field, typename Value>
Options With(Field Options::*field, Value value) {
  // All other fields keep their defaults, so a row states one change while the test compares whole
  // Options values. The value's type is deduced apart from the field's, so it need only be
  // assignable to it.
  Options options;
  options.*field = value;
  return options;
}

}  // namespace

// The rows give values both after "=" and as the next argument, and shorten names to any prefix
// that fits a single option, such as "--ad" or "--fp". "--record" is also the start of
// "--record-format", yet it is accepted: a full name is not ambiguous.
TEST(Options, CommandLinesThatRun) {
  const test_support::TempFolder folder;
  // The rows hold bare character pointers into these strings, so the strings must be named locals
  // that outlive the loop; a temporary would leave a row dangling.
  const std::string gif = folder.Path("out.gif"), mp4 = folder.Path("out.mp4"), webm = folder.Path("out.webm"),
                    mkv = folder.Path("out.mkv"), record_gif = "--record=" + gif;
  // Of the four recording paths only this one exists beforehand, so the rows cover a file to be
  // replaced as well as files yet to be made.
  std::ofstream(mkv) << "an earlier recording, replaced";
  // Expected result of the last row, which sets six fields in one command line.
  Options all;
  all.video = Video::kHeadless;
  all.keys = "<Enter*9>";
  all.fps = 0;
  all.scale = 3;
  all.fullscreen = true;
  all.record = gif;
  const struct {
    std::vector<const char*> args;
    Options expected;
  } cases[] = {
      {{}, {}},
      {{"--adapter=ega"}, With(&Options::adapter, platform::Adapter::kEga)},
      {{"--adapter", "ega"}, With(&Options::adapter, platform::Adapter::kEga)},
      {{"--ad=ega"}, With(&Options::adapter, platform::Adapter::kEga)},
      {{"--ad", "ega"}, With(&Options::adapter, platform::Adapter::kEga)},
      {{"--adapter=cga", "--adapter", "ega-mono"},
       With(&Options::adapter, platform::Adapter::kEgaMono)},  // the last one counts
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
      {{"--record", gif.c_str()}, With(&Options::record, gif)},
      {{"--record", mp4.c_str()}, With(&Options::record, mp4)},
      {{"--record", webm.c_str()}, With(&Options::record, webm)},
      {{"--record", mkv.c_str()}, With(&Options::record, mkv)},
      {{"--record-format=webm"}, With(&Options::record_format, emu::RecordingFormat::kWebm)},
      {{"--record-f", "gif"}, With(&Options::record_format, emu::RecordingFormat::kGif)},
      {{"--record-format=mkv"}, With(&Options::record_format, emu::RecordingFormat::kMkv)},
      {{"--record-format", "mp4"}, With(&Options::record_format, emu::RecordingFormat::kMp4)},
      {{"--pi=shots"}, With(&Options::pictures, std::string("shots"))},
      {{"--pictures", "My Pictures"}, With(&Options::pictures, std::string("My Pictures"))},
      {{"--terminal-pictures=sixel"}, With(&Options::terminal_pictures, emu::TerminalPictures::kSixel)},
      {{"--te", "kitty"}, With(&Options::terminal_pictures, emu::TerminalPictures::kKitty)},
      {{"--terminal-pictures=braille"}, With(&Options::terminal_pictures, emu::TerminalPictures::kBraille)},
      {{"--terminal-pictures=kitty", "--terminal-pictures=auto"}, {}},
      {{"--"}, {}},
      {{"--video=headless", "--"}, With(&Options::video, Video::kHeadless)},
      {{"--video=headless", "--keys=<Enter*9>", "--fps=0", "--scale=3", "--fullscreen", record_gif.c_str()}, all},
  };
  // The skip looks only at the recording path. Rows with --record-format and no path therefore run
  // in every build, and expect the format to be accepted even where its encoder is absent.
  for (const auto& c : cases) {
    // A format the build leaves out is refused (ABuildNamesWhatItLeavesOut...).
    if (!c.expected.record.empty() && !emu::UnrecordableReason(*emu::RecordingFormatOf(c.expected.record)).empty())
      continue;
    const auto parsed = Parse(c.args);
    // An ASSERT rather than an EXPECT, because the next line dereferences the options; it ends the
    // whole test, so later rows do not run after a failure here.
    ASSERT_TRUE(parsed.options) << Joined(c.args) << ": " << parsed.message;
    EXPECT_EQ(*parsed.options, c.expected) << Joined(c.args);
    // The outcome carries the video choice beside the options too, since a failed parse has no
    // options to read it from. On success the two must agree.
    EXPECT_EQ(parsed.video, c.expected.video) << Joined(c.args);
  }
  // Checking a recording's path makes no file; the recording does.
  EXPECT_FALSE(std::filesystem::exists(gif));
}

// Each name is checked in both directions, from text to value by the parser and from value to text
// by AdapterName, so the two mappings cannot drift apart. A new adapter needs a row here and a
// place in the list that the usage error prints.
TEST(Options, EachAdapterByName) {
  const struct {
    const char* name;
    platform::Adapter adapter;
  } adapters[] = {{"cga", platform::Adapter::kCga},          {"mcga", platform::Adapter::kMcga},
                  {"ega", platform::Adapter::kEga},          {"ega64", platform::Adapter::kEga64},
                  {"ega-mono", platform::Adapter::kEgaMono}, {"hercules", platform::Adapter::kHercules},
                  {"vga", platform::Adapter::kVga},          {"pc3270", platform::Adapter::kPc3270},
                  {"none", platform::Adapter::kNone}};
  for (const auto& c : adapters) {
    const auto parsed = Parse({"--adapter", c.name});
    ASSERT_TRUE(parsed.options) << c.name;
    EXPECT_EQ(parsed.options->adapter, c.adapter) << c.name;
    // Compares the characters; a plain equality would compare two pointers.
    EXPECT_STREQ(emu::AdapterName(c.adapter), c.name);
  }
}

// The whole message is compared, so wording, the order of listed values and the lack of a trailing
// newline all count. A complaint about a value spells the option in full, as "--full=yes" is
// answered with "--fullscreen takes no value", while unknown and ambiguous names are quoted as
// typed, without the part after "=".
TEST(Options, UsageErrorsAreOneLineWithExitCodeTwo) {
  // Shared by the rows with a bad adapter. The order is part of the expected text and differs from
  // the order in EachAdapterByName.
  const std::string adapters = "vga, ega, ega64, mcga, cga, ega-mono, hercules, pc3270 or none";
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
      {{"--record=shot.png"}, "--record takes a file ending in .mp4, .webm, .mkv or .gif, not 'shot.png'"},
      {{"--record", "gif"}, "--record takes a file ending in .mp4, .webm, .mkv or .gif, not 'gif'"},
      {{"--record=.gif"}, "--record takes a file ending in .mp4, .webm, .mkv or .gif, not '.gif'"},
      {{"--record=/nonexistent/x.gif"}, "--record: cannot write '/nonexistent/x.gif': No such file or directory"},
      {{"--rec=x.gif"}, "option '--rec' is ambiguous: --record, --record-format (see --help)"},
      {{"--record-format=png"}, "--record-format takes gif, mp4, webm or mkv, not 'png'"},
      {{"--record-format", ".mp4"}, "--record-format takes gif, mp4, webm or mkv, not '.mp4'"},
      {{"--record-format=MP4"}, "--record-format takes gif, mp4, webm or mkv, not 'MP4'"},
      {{"--pictures="}, "--pictures needs a folder"},
      {{"--terminal-pictures=ascii"}, "--terminal-pictures takes auto, braille, sixel or kitty, not 'ascii'"},
      {{"--terminal-pictures="}, "--terminal-pictures takes auto, braille, sixel or kitty, not ''"},
      {{"--keys=@/nonexistent/keys"}, "--keys: cannot read '/nonexistent/keys': No such file or directory"},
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
      // Control characters are shown escaped: the error stays one line.
      {{"--adapter=e\nga"}, "--adapter takes " + adapters + ", not 'e\\nga'"},
      {{"a\tb"}, "unexpected argument 'a\\tb' (see --help)"},
      {{"--\x1b[2J"}, "unknown option '--\\x1b[2J' (see --help)"},
      {{"-\x7f"}, "unknown option '-\\x7f' (see --help)"},
  };
  for (const auto& c : cases) {
    const auto parsed = Parse(c.args);
    EXPECT_FALSE(parsed.options) << Joined(c.args);
    EXPECT_EQ(parsed.exit_code, 2) << Joined(c.args);
    // The rows leave out the program's prefix, which is put in front here, so every error must
    // carry it exactly once.
    EXPECT_EQ(parsed.message, "nebulor: " + c.message) << Joined(c.args);
  }
}

// Arguments are read from left to right and reading stops at the first error, so a video choice
// before the error is kept.
TEST(Options, AFailedCommandLineStillTellsTheVideoReadBeforeIt) {
  EXPECT_EQ(Parse({"--video=headless", "--adapter=ibm"}).video, Video::kHeadless);
  EXPECT_EQ(Parse({"--video", "terminal", "--bogus"}).video, Video::kTerminal);
  // The bad option comes first here, so "--video=headless" is not reached and the choice stays
  // kAuto.
  EXPECT_EQ(Parse({"--bogus", "--video=headless"}).video, Video::kAuto);
}

// The recording file is checked before the run.
TEST(Options, RecordingsThatCouldNotBeWrittenAreUsageErrors) {
  const test_support::TempFolder folder;
  // Lets other users search the folder. Without that, the unprivileged process could be refused at
  // the folder itself, and every case would say "Permission denied" instead of its own reason.
  ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
  const std::string locked = folder.Path("locked"), taken = folder.Path("taken.gif"), plain = folder.Path("plain");
  // Mode 0555 allows entering the folder but not adding to it, so the failure comes from creating
  // x.gif inside.
  ASSERT_EQ(mkdir(locked.c_str(), 0555), 0);
  // A folder whose name ends in .gif gets past the check of the ending, so it is the check of the
  // file that must refuse it.
  ASSERT_EQ(mkdir(taken.c_str(), 0755), 0);
  // A regular file used as a parent folder, which the system reports as "Not a directory" rather
  // than as a missing path.
  std::ofstream(plain) << "a file, not a folder";
  const std::string read_only = folder.Path("read-only.mp4");
  std::ofstream(read_only) << "kept";
  // The mode changes after the text is written; the other way round, the write above would fail
  // for an ordinary user.
  ASSERT_EQ(chmod(read_only.c_str(), 0444), 0);
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {locked + "/x.gif", "Permission denied"},
      {read_only, "Permission denied"},
      {taken, "Is a directory"},
      {plain + "/x.mkv", "Not a directory"},
      {folder.Path("missing/x.webm"), "No such file or directory"},
  };
  for (const auto& c : cases) {
    // Permission bits do not hold back root, so the parse runs without privileges to give the same
    // answer whoever runs the tests. The outcome comes back as one string, "accepted" or the exit
    // code and message.
    const std::string message = test_support::RunUnprivileged([&] {
      const auto parsed = Parse({"--record", c.path.c_str()});
      return parsed.options ? std::string("accepted") : std::to_string(parsed.exit_code) + " " + parsed.message;
    });
    EXPECT_EQ(message, "2 nebulor: --record: cannot write '" + c.path + "': " + c.reason);
  }
  // Refusing a path must leave a file that was already there with its contents.
  std::ifstream kept(read_only);
  // The empty braces make a default iterator, which marks the end of the stream, so the string
  // takes in the whole file.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
}

TEST(Options, KeysFromAFile) {
  const test_support::TempFolder folder;
  const std::string path = folder.Path("keys.txt");
  std::ofstream(path) << "12<Enter>\n";
  // A value that starts with "@" names a file to read the keys from. Both spellings are kept in
  // named strings because the argument lists only point at them.
  const std::string at_path = "@" + path, joined = "--keys=@" + path;
  for (const std::vector<const char*>& args :
       {std::vector<const char*>{"--keys", at_path.c_str()}, std::vector<const char*>{joined.c_str()}}) {
    const auto parsed = Parse(args);
    ASSERT_TRUE(parsed.options) << parsed.message;
    // The text is taken byte for byte: the newline at the end of the file is still there.
    EXPECT_EQ(parsed.options->keys, "12<Enter>\n");
  }

  // The largest file a script may be is read whole.
  const std::string largest = folder.Path("largest.txt");
  // Exactly the limit, which must pass; the next test writes one byte more and expects a refusal.
  // Together they pin the comparison at the boundary.
  std::ofstream(largest) << std::string(emu::kMaxScriptFileBytes, 'a');
  const std::string largest_arg = "--keys=@" + largest;
  const auto whole = Parse({largest_arg.c_str()});
  ASSERT_TRUE(whole.options) << whole.message;
  EXPECT_EQ(whole.options->keys.size(), emu::kMaxScriptFileBytes);
}

// A folder or a device is not taken for an empty script, and a file the user
// cannot read or too large for a script is a usage error that says which it
// is.
TEST(Options, KeyFilesThatCannotServeAreUsageErrors) {
  const test_support::TempFolder folder;
  ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
  const std::string locked = folder.Path("locked.txt");
  std::ofstream(locked) << "<Enter>";
  // Mode 0 takes away reading from everyone, and is set only after the text has been written.
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  const std::string large = folder.Path("large.txt");
  // One byte over the limit, the smallest size that must be refused.
  std::ofstream(large) << std::string(emu::kMaxScriptFileBytes + 1, 'a');
  // With no writer, opening it to read would wait for one forever.
  const std::string fifo = folder.Path("keys.fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The mode given to mkfifo is narrowed by the umask, while chmod sets it exactly. Everyone can
  // then open the pipe, so the refusal has to be about its kind and not about permission.
  ASSERT_EQ(chmod(fifo.c_str(), 0666), 0);
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {folder.path(), "it is a folder"},
      {locked, "Permission denied"},
      {large, "it holds more than 1 MiB, the most a key script may"},
      {fifo, "it is not a regular file"},
      {"/dev/null", "it is not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string arg = "--keys=@" + c.path;
    // The locked file would be readable to root, so the parse runs without privileges here as
    // well.
    const std::string outcome = test_support::RunUnprivileged([&] {
      const auto parsed = Parse({arg.c_str()});
      return parsed.options ? std::string("accepted") : std::to_string(parsed.exit_code) + " " + parsed.message;
    });
    EXPECT_EQ(outcome, "2 nebulor: --keys: cannot read '" + c.path + "': " + c.reason);
  }
}

// Help and version return no options, just as an error does, so a caller tells them apart by the
// exit code, 0 against 2. In the row with "--adapter=ibm" the help comes first and the bad value
// after it is not reported.
TEST(Options, HelpAndVersionPrintAndEndWithZero) {
  for (const std::vector<const char*>& args : {std::vector<const char*>{"--help"},
                                               {"-h"},
                                               {"--he"},
                                               {"--help", "--adapter=ibm"},
                                               {"--video=headless", "-h"}}) {
    const auto parsed = Parse(args);
    EXPECT_FALSE(parsed.options) << Joined(args);
    EXPECT_EQ(parsed.exit_code, 0) << Joined(args);
    EXPECT_EQ(parsed.message, emu::UsageText()) << Joined(args);
  }
  for (const std::vector<const char*>& args : {std::vector<const char*>{"--version"}, {"--vers"}}) {
    const auto parsed = Parse(args);
    EXPECT_FALSE(parsed.options) << Joined(args);
    EXPECT_EQ(parsed.exit_code, 0) << Joined(args);
    std::istringstream lines(parsed.message);
    std::string name, licence, rest;
    std::getline(lines, name);
    std::getline(lines, licence);
    // The two literals join at compile time, so NEBULOR_VERSION has to be defined as a string
    // literal.
    EXPECT_EQ(name, "nebulor " NEBULOR_VERSION);
    EXPECT_NE(licence.find("GNU GPL version 3 or later"), std::string::npos) << licence;
    // Reading a third line must fail. A newline that ends the second line is allowed, but even an
    // empty third line would be caught.
    EXPECT_FALSE(std::getline(lines, rest)) << rest;
  }
}

TEST(Options, HelpFitsEightyColumnsAndCoversEndingsStatusAndPictures) {
  const std::string help = emu::UsageText();
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    // size() counts bytes, which equals columns only while the help is plain ASCII; a character of
    // several bytes would use up more of the 80.
    EXPECT_LE(line.size(), 80u) << line;
    EXPECT_FALSE(line.ends_with(' ')) << "'" << line << "'";
    // Equal counts on each line mean that a name such as "<wait N>" opens and closes on the same
    // line.
    EXPECT_EQ(std::count(line.begin(), line.end(), '<'), std::count(line.begin(), line.end(), '>'))
        << "a name split across lines: " << line;
  }
  // The search runs on the wrapped text, so a topic with spaces, such as "closing the window",
  // must also stand on one line. Rewrapping the help can fail this check although no word was
  // lost.
  for (const char* topic : {"--video=WHERE", "[auto]", "[vga]", "[60]", "[2]", "<wait N>", "Alt+Enter", "Ctrl+F7",
                            "Ctrl+Break", "closing the window", "Ctrl+\\", "Esc in the animation", "Headless",
                            "Exit status", "nebulor-YYYYMMDD-HHMMSS.png", "pictures folder", "--pictures"})
    EXPECT_NE(help.find(topic), std::string::npos) << topic;
}

TEST(Options, ABuildNamesWhatItLeavesOutAndRefusesToRecordIt) {
  // The first three rows choose the backends by hand. Encoders are not part of BuildBackends, so
  // the last two rows take their expectation from the build itself.
  struct Case {
    emu::BuildBackends backends;
    const char* named;
    bool left_out;
  } const cases[] = {
      {{true, true}, "the window (--video=window)", false},
      {{false, true}, "the window (--video=window)", true},
      {{true, false}, "the terminal (--video=terminal)", true},
      {{true, true}, "video recordings (MP4, WebM, MKV)", !emu::HasVideoEncoder()},
      {{true, true}, "GIF recordings", !emu::HasGifEncoder()},
  };
  for (const Case& c : cases) {
    // The paragraph as one line, whatever its wrapping.
    std::string help;
    // Only line breaks are folded: "a\n\nb" becomes "a b", because a break after a space adds
    // nothing. Spaces already in the text stay, so an indented continuation line would keep its
    // indent and could hide a phrase.
    for (const char ch : emu::UsageText(c.backends))
      if (ch != '\n' || help.empty() || help.back() != ' ') help += ch == '\n' ? ' ' : ch;
    // Works both ways: a part left out must be named and a part built in must not. The phrase may
    // therefore appear nowhere else in the help.
    EXPECT_EQ(help.find(c.named) != std::string::npos, c.left_out) << c.named;
    if (c.left_out) {
      EXPECT_NE(help.find(": asking for them is an error."), std::string::npos) << c.named;
    }
  }

  test_support::TempFolder folder;
  for (const char* extension : {".mp4", ".webm", ".mkv", ".gif"}) {
    const std::string path = folder.Path(std::string("run") + extension), arg = "--record=" + path;
    // The expected answer comes from the build's own reason, empty when the format can be
    // recorded, so this loop holds with any set of encoders. Dereferencing the format relies on
    // the four endings being known ones.
    const std::string why = emu::UnrecordableReason(*emu::RecordingFormatOf(path));
    const auto parsed = Parse({arg.c_str()});
    if (why.empty()) {
      ASSERT_TRUE(parsed.options) << parsed.message;
      EXPECT_EQ(parsed.options->record, path);
    } else {
      EXPECT_EQ(parsed.exit_code, 2);
      EXPECT_EQ(parsed.message, "nebulor: --record: cannot record '" + path + "': " + why);
      EXPECT_FALSE(std::filesystem::exists(path)) << "a refused recording leaves no file";
    }
  }
}
