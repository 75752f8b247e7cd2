// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/command_line/options.h"

#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "emulator/capture/recorder.h"
#include "emulator/command_line/escaped_text.h"
#include "emulator/command_line/key_script.h"
#include "emulator/message.h"
#include "emulator/rate_ladder.h"

namespace emu {

namespace {

// Lookup reads this table from name to value and AdapterName from value to name. The order is the
// one in which --help and the usage errors list the names. AdapterName hands out the text as a C
// string, so the names must stay string literals.
constexpr std::array<std::pair<std::string_view, platform::Adapter>, 9> kAdapters{{
    {"vga", platform::Adapter::kVga},
    {"ega", platform::Adapter::kEga},
    {"ega64", platform::Adapter::kEga64},
    {"mcga", platform::Adapter::kMcga},
    {"cga", platform::Adapter::kCga},
    {"ega-mono", platform::Adapter::kEgaMono},
    {"hercules", platform::Adapter::kHercules},
    {"pc3270", platform::Adapter::kPc3270},
    {"none", platform::Adapter::kNone},
}};

// Names are matched exactly by Lookup, case included: "Window" is refused.
constexpr std::array<std::pair<std::string_view, Video>, 4> kVideos{{
    {"auto", Video::kAuto},
    {"window", Video::kWindow},
    {"terminal", Video::kTerminal},
    {"headless", Video::kHeadless},
}};

constexpr std::array<std::pair<std::string_view, TerminalPictures>, 4> kTerminalPictures{{
    {"auto", TerminalPictures::kAuto},
    {"braille", TerminalPictures::kBraille},
    {"sixel", TerminalPictures::kSixel},
    {"kitty", TerminalPictures::kKitty},
}};

// The formats --record and --record-format take, in the order --help lists
// them.
constexpr std::array kRecordingFormats = {RecordingFormat::kMp4, RecordingFormat::kWebm, RecordingFormat::kMkv,
                                          RecordingFormat::kGif};

// Names as --help and the usage errors list the values of an option:
// "a, b or c".
std::string OneOf(const std::vector<std::string>& names) {
  // The first name is tested before the last, so a single name stands alone. Two give "a or b",
  // three "a, b or c".
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i)
    list += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  return list;
}

// Works on a table of pairs whose first member is the name. The names are copied into strings
// because OneOf and OptionRow::choices hold strings.
template <typename Table>
std::vector<std::string> Names(const Table& table) {
  std::vector<std::string> names;
  for (const auto& [name, value] : table) names.emplace_back(name);
  return names;
}

template <typename Table>
std::string OneOfNames(const Table& table) {
  return OneOf(Names(table));
}

// The caller chooses how a format is written by passing a function: the bare extension, the
// extension with a note, or the name without its dot.
template <typename Name>
std::vector<std::string> FormatNames(std::span<const RecordingFormat> formats, Name name) {
  std::vector<std::string> names;
  for (const RecordingFormat format : formats) names.emplace_back(name(format));
  return names;
}

template <typename Name>
std::string OneOfFormats(std::span<const RecordingFormat> formats, Name name) {
  return OneOf(FormatNames(formats, name));
}

// A format as --record-format takes it: its extension without the dot.
std::string FormatName(RecordingFormat format) { return RecordingExtension(format) + 1; }

// The note is for --help alone; the usage error for --record lists the plain extensions.
std::string ExtensionWithNote(RecordingFormat format) {
  return std::string(RecordingExtension(format)) + (format == RecordingFormat::kMkv ? " (lossless)" : "");
}

// The formats as --record-format's error names them: in the order of
// RecordingFormat.
std::string FormatNamesByValue() {
  // Sorting works on a copy, so the order --help uses is untouched.
  std::array formats = kRecordingFormats;
  std::sort(formats.begin(), formats.end());
  return OneOfFormats(formats, FormatName);
}

// An empty text marks the first number, which works because to_string gives at least one digit. 5
// and 10 give "5, 10".
std::string Joined(std::span<const int> numbers) {
  std::string text;
  for (const int number : numbers) text += (text.empty() ? "" : ", ") + std::to_string(number);
  return text;
}

// Every option, in the order --help lists them. getopt_long is given the
// short letter, or 256 + the option's index for an option that has none.
struct OptionRow {
  // A C string, since ParseOptions passes it to getopt_long as it is.
  const char* name;
  char letter;                            // 0: long form only
  // Null also tells ParseOptions to register the option as one without a value.
  const char* value;                      // placeholder of the value in --help; nullptr: takes none
  std::string help;                       // what it does, its default in brackets
  // The default lets rows without a list of names leave this out.
  std::vector<std::string> choices = {};  // the values it takes, when they are a list of names
};

// These values index OptionTable and select the case in Apply, so a new option needs its place
// here, a row at the same position and a case in Apply. Without the case, Apply's default would
// accept the option and change nothing.
enum OptionIndex {
  kVideoOption,
  kAdapterOption,
  kKeysOption,
  kScaleOption,
  kFullscreenOption,
  kFpsOption,
  kRecordOption,
  kRecordFormatOption,
  kPicturesOption,
  kTerminalPicturesOption,
  // Help and version have no case in Apply, because ParseOptions answers them itself.
  kHelpOption,
  kVersionOption,
  // Stays last, as its value is the number of options and the size of the table.
  kOptionCount
};

// The rows, in the order of OptionIndex; the lists of values come from the
// tables above, as the usage errors take them.
const std::array<OptionRow, kOptionCount>& OptionTable() {
  // Built at the first call and kept afterwards, so references to its rows and pointers to their
  // names stay valid after the call returns.
  static const std::array<OptionRow, kOptionCount> table{{
      {"video", 0, "WHERE",
       "where the emulated screen is shown: " + OneOfNames(kVideos) +
           "; auto takes a window on a desktop, else the terminal, else runs headless [auto]",
       Names(kVideos)},
      {"adapter", 0, "NAME", "display adapter of the emulated PC: " + OneOfNames(kAdapters) + " [vga]",
       Names(kAdapters)},
      {"keys", 0, "SCRIPT", "keys typed first, then the keyboard takes over; --keys=@FILE reads the script from FILE"},
      {"scale", 0, "N", "first window size, N times 640x480, N from 1 to 16 [2]"},
      {"fullscreen", 0, nullptr, "start the window in full screen"},
      {"fps", 0, "N", "frames a second of the emulated PC, 0 to 1000; 0 runs unpaced [60]"},
      {"record", 0, "FILE",
       "record every shown frame into FILE, whose extension chooses the format: " +
           OneOfFormats(kRecordingFormats, ExtensionWithNote)},
      {"record-format", 0, "FORMAT", "what Ctrl+F7 records: " + OneOfFormats(kRecordingFormats, FormatName) + " [mp4]",
       FormatNames(kRecordingFormats, FormatName)},
      {"pictures", 0, "DIR", "folder for the emulator keys' pictures [Nebulor in the desktop's pictures folder]"},
      {"terminal-pictures", 0, "KIND",
       "how a terminal draws the animation: " + OneOfNames(kTerminalPictures) +
           "; auto asks the terminal which of sixel and kitty pictures it shows, and draws braille where it shows "
           "neither [auto]"},
      {"help", 'h', nullptr, "show this help and exit"},
      {"version", 0, nullptr, "show the version and licence and exit"},
  }};
  return table;
}

// Above the range of a one-byte character, so an option without a letter cannot be mistaken for a
// letter or for the ':' and '?' that getopt_long answers on errors.
constexpr int kFirstLongOnly = 256;

// ParseOptions registers options with this number and OptionOfValue searches by it, so both must
// use this function. --video, index 0, becomes 256; --help becomes 'h'.
int GetoptValue(int index) {
  const char letter = OptionTable()[index].letter;
  return letter != 0 ? letter : kFirstLongOnly + index;
}

// The index of the option getopt_long answered with value, or -1.
int OptionOfValue(int value) {
  // The answers ':' and '?' match no row and give -1, as does a letter that no option has.
  for (int i = 0; i < kOptionCount; ++i)
    if (GetoptValue(i) == value) return i;
  return -1;
}

constexpr std::size_t kHelpWidth = 80;

void AppendLine(std::string& out, std::string line) {
  while (line.ends_with(' ')) line.pop_back();
  // Trailing spaces are gone by now, so a line that held only padding comes out blank.
  out += line + "\n";
}

// Appends left padded to column (or on a line of its own when it reaches
// it), then text wrapped at spaces to kHelpWidth, continued at column.
void AppendWrapped(std::string& out, std::string_view left, std::size_t column, std::string_view text) {
  std::string line(left);
  // "  --terminal-pictures=KIND" is 26 characters and passes column 22, so its help starts on the
  // next line. When text is empty, left is a heading and is written once, at the end.
  if (!line.empty() && line.size() >= column && !text.empty()) {
    AppendLine(out, line);
    line.clear();
  }
  // The larger of the two sizes is taken so that a heading longer than column is padded, not cut.
  line.resize(std::max(line.size(), column), ' ');
  // True while the line has no word after its padding. It keeps a space from being put before the
  // first word, and lets a word wider than the line be placed anyway instead of being put off
  // again and again.
  bool first = true;
  while (!text.empty()) {
    // A name in angle brackets, such as <wait N>, is never split.
    const std::size_t open = text.find('<');
    // When a '<' opens before this space and closes after it, the space lies inside a name and the
    // search moves on to the first space after the '>'. In "<wait N> makes" the space at 5 is
    // passed over for the one at 8.
    const std::size_t first_space = text.find(' ');
    const std::size_t space =
        open < first_space && text.find('>', open) != std::string_view::npos && text.find('>', open) > first_space
            ? text.find(' ', text.find('>', open))
            : first_space;
    const std::string_view word = text.substr(0, space);
    // The last word has no space after it. It empties text, which ends the loop.
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    // The 1 is the space before the word. A line of exactly 80 characters still fits.
    if (!first && line.size() + 1 + word.size() > kHelpWidth) {
      AppendLine(out, line);
      // The next line starts with padding up to column, under the text above it.
      line.assign(column, ' ');
      first = true;
    }
    if (!first) line += ' ';
    line += word;
    first = false;
  }
  AppendLine(out, line);
}

void AppendParagraph(std::string& out, std::string_view text) {
  out += "\n";
  AppendWrapped(out, "", 0, text);
}

// A word of the command line in quotes, so that a usage error stays one line
// whatever was typed.
std::string Quoted(std::string_view word) { return "'" + EscapedText(word) + "'"; }

// Status 2 stands for a bad option, as the help says. No options are given back, so a caller
// cannot run with half of them applied.
ParseOutcome Fail(const std::string& message) { return {std::nullopt, Message(message), 2}; }

// The whole text must be a number within both bounds, so "4x", "+4" and an empty text are refused,
// as is a number that overflows int.
std::optional<int> ParseCount(std::string_view text, int low, int high) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
  return value;
}

// The result type comes from the table's second member, so one function serves the adapters,
// videos and terminal pictures. An empty result tells a name not found from a value that happens
// to be 0.
template <typename Table>
auto Lookup(const Table& table, std::string_view name) -> std::optional<decltype(table[0].second)> {
  for (const auto& [text, value] : table)
    if (text == name) return value;
  return std::nullopt;
}

// The message for a word getopt_long did not take: an option it does not
// know, or an abbreviation of more than one.
std::string UnknownOption(std::string_view word) {
  // For "--foo=bar" the '=' is at 5, and 5 - 2 leaves the three letters "foo". Without a '=' the
  // length is huge and substr stops at the end of the word.
  return UnresolvedOption(word.substr(2, word.find('=') - 2), "--") + " (see --help)";
}

// Why path could not be made or replaced as a file, or empty. Asked before
// the run, without making the file, so that a recording that could not
// start is a usage error rather than a warning once the program runs.
std::string UnwritableReason(const std::string& path) {
  struct stat info {};
  // An existing file needs only its own write permission. A folder is ruled out first, since
  // access may well allow writing to it.
  if (stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
    return access(path.c_str(), W_OK) == 0 ? "" : std::strerror(errno);
  }
  // Only a missing file goes on to the folder check. Other failures, such as a path that runs
  // through a regular file, are reported as they are.
  if (errno != ENOENT) return std::strerror(errno);
  // A bare name such as "a.mp4" has an empty parent, which stands for the current folder. Making a
  // file needs both write and search permission on its folder, and a missing folder fails here
  // too.
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0 ? "" : std::strerror(errno);
}

// Applies one option's value; an error text, which names the option as
// spelled, when the value is refused.
std::string Apply(int index, std::string_view value, const std::string& spelled, Options& options) {
  // Empty text means success. The error begins with spelled, so the caller decides how the option
  // is shown to the user.
  switch (index) {
    case kVideoOption: {
      const auto video = Lookup(kVideos, value);
      if (!video) return spelled + " takes " + OneOfNames(kVideos) + ", not " + Quoted(value);
      options.video = *video;
      return "";
    }
    case kAdapterOption: {
      const auto adapter = Lookup(kAdapters, value);
      if (!adapter) return spelled + " takes " + OneOfNames(kAdapters) + ", not " + Quoted(value);
      options.adapter = *adapter;
      return "";
    }
    case kKeysOption: {
      // The script is kept as text and its grammar is not checked here. A leading '@' is taken for
      // a file name, so a script that types '@' first must come from a file.
      if (!value.starts_with("@")) {
        options.keys = std::string(value);
        return "";
      }
      const std::string path(value.substr(1));
      // The file is read straight into options.keys, which may hold part of it when the read
      // fails. The caller must therefore drop the options on an error.
      const std::string error = ReadKeyScriptFile(path, options.keys);
      if (!error.empty()) return spelled + ": cannot read " + Quoted(path) + ": " + error;
      return "";
    }
    case kScaleOption: {
      const auto scale = ParseCount(value, 1, 16);
      if (!scale) return spelled + " takes a whole number from 1 to 16, not " + Quoted(value);
      options.scale = *scale;
      return "";
    }
    // A plain switch: the value is ignored.
    case kFullscreenOption: options.fullscreen = true; return "";
    case kFpsOption: {
      // 0 is within the range and means unpaced, so it must not be treated as a missing value.
      const auto fps = ParseCount(value, 0, 1000);
      if (!fps) return spelled + " takes a whole number from 0 to 1000, not " + Quoted(value);
      options.fps = *fps;
      return "";
    }
    case kRecordOption: {
      if (value.empty()) return spelled + " needs a file name";
      const std::string path(value);
      // The checks run from the name to the machine: the extension chooses the format, then the
      // path must be writable, and last this build and system must be able to record that format.
      // The option is stored once the three have passed.
      const std::optional<RecordingFormat> format = RecordingFormatOf(path);
      if (!format)
        return spelled + " takes a file ending in " + OneOfFormats(kRecordingFormats, RecordingExtension) + ", not " +
               Quoted(path);
      const std::string reason = UnwritableReason(path);
      if (!reason.empty()) return spelled + ": cannot write " + Quoted(path) + ": " + reason;
      if (const std::string why = UnrecordableReason(*format); !why.empty())
        return spelled + ": cannot record " + Quoted(path) + ": " + why;
      options.record = path;
      return "";
    }
    case kRecordFormatOption: {
      // Compared without the dot, so "mp4" is taken and ".mp4" is not.
      const auto* format = std::find_if(kRecordingFormats.begin(), kRecordingFormats.end(),
                                        [value](RecordingFormat known) { return FormatName(known) == value; });
      if (format == kRecordingFormats.end())
        return spelled + " takes " + FormatNamesByValue() + ", not " + Quoted(value);
      options.record_format = *format;
      return "";
    }
    case kTerminalPicturesOption: {
      const auto kind = Lookup(kTerminalPictures, value);
      if (!kind) return "--terminal-pictures takes " + OneOfNames(kTerminalPictures) + ", not " + Quoted(value);
      options.terminal_pictures = *kind;
      return "";
    }
    case kPicturesOption:
      // Only an empty name is refused. Whether the folder exists is not checked here.
      if (value.empty()) return spelled + " needs a folder";
      options.pictures = std::string(value);
      return "";
    // Help and version end up here when SetOption names them, and change nothing.
    default: return "";
  }
}

}  // namespace

// The views point at the names in OptionTable, so they outlive the call.
std::vector<std::string_view> OptionsNamed(std::string_view name) {
  std::vector<std::string_view> begun;
  // Every name starts with the empty text, so without this an empty name would match all options.
  if (name.empty()) return begun;
  for (const OptionRow& row : OptionTable()) {
    // An exact name wins over longer ones that begin with it: "record" gives just itself, though
    // "record-format" begins the same way, while "rec" gives both.
    if (row.name == name) return {row.name};
    if (std::string_view(row.name).starts_with(name)) begun.emplace_back(row.name);
  }
  return begun;
}

// With dashes "--", "f" gives "option '--f' is ambiguous: --fullscreen, --fps". Fewer than two
// candidates count as unknown, so a caller that accepts shortened names must try OptionsNamed
// first.
std::string UnresolvedOption(std::string_view name, std::string_view dashes) {
  const std::string spelled = std::string(dashes) + std::string(name);
  const std::vector<std::string_view> named = OptionsNamed(name);
  if (named.size() < 2) return "unknown option " + Quoted(spelled);
  std::string list;
  for (const std::string_view option : named)
    list += (list.empty() ? "" : ", ") + std::string(dashes) + std::string(option);
  return "option " + Quoted(spelled) + " is ambiguous: " + list;
}

// Takes the full name only. The value goes through Apply, so the limits and error texts are those
// of the command line.
std::string SetOption(std::string_view name, std::string_view value, const std::string& spelled, Options& options) {
  for (int i = 0; i < kOptionCount; ++i)
    if (OptionTable()[i].name == name) return Apply(i, value, spelled, options);
  return "unknown option " + Quoted(name);
}

// data() can serve as a C string because the views in kAdapters cover whole literals, which end in
// a zero byte. A value not in the table gives "vga".
const char* AdapterName(platform::Adapter adapter) {
  for (const auto& [text, value] : kAdapters)
    if (value == adapter) return text.data();
  return "vga";
}

// Built from the same rows as --help and the parser, so a new row appears in all three.
std::vector<OptionName> EveryOption() {
  std::vector<OptionName> options;
  for (const OptionRow& row : OptionTable())
    options.push_back({row.name, row.letter, row.value != nullptr, row.choices});
  return options;
}

// These texts are written by hand, apart from the rates, which come from kRateSteps. A changed key
// binding must be changed here as well.
std::vector<KeyHelp> WindowKeyHelp() {
  return {
      {"Alt+Enter", "full screen on and off"},
      {"Ctrl+F5, PrintScreen", "screenshot"},
      {"Ctrl+F7", "start or stop recording a video"},
      {"Alt+Pause", "pause or resume the emulated PC"},
      {"Ctrl+F11, Ctrl+F12", "one step slower or faster on " + Joined(kRateSteps) + " fps, then unpaced"},
      {"Ctrl+F9, Ctrl+F10",
       "one frame back or forward, paused (forward past the newest runs one frame on); Ctrl+F9 held while running "
       "plays backwards"},
      {"Ctrl+Shift+F9, Ctrl+Shift+F10", "one second back or forward, paused"},
      {"Ctrl+F6, Ctrl+F8", "the first or the newest frame kept, paused"},
      {"Ctrl+Break", "user break: ends the run; so does closing the window"},
      {"Shift+Insert", "type the clipboard's text as keys; the middle button types the primary selection's"},
  };
}

// Keys after the Ctrl+] prefix, written by hand like the window's. UsageText prints both lists in
// the same layout.
std::vector<KeyHelp> TerminalKeyHelp() {
  return {
      {"Ctrl+] s", "screenshot"},
      {"Ctrl+] r", "start or stop recording a video"},
      {"Ctrl+] p", "pause or resume the emulated PC"},
      {"Ctrl+] -, Ctrl+] +", "one rate step slower or faster, as in the window"},
      {"Ctrl+] ,, Ctrl+] .", "one frame back or forward, paused, as in the window"},
      {"Ctrl+] <, Ctrl+] >", "one second back or forward, paused"},
      {"Ctrl+] 0, Ctrl+] $", "the first or the newest frame kept, paused"},
      {"Ctrl+] b", "playing backwards on and off"},
      {"Ctrl+] Ctrl+]", "types Ctrl+] (code 29); any other key after Ctrl+] is dropped"},
      {"Ctrl+\\", "user break: ends the run (Ctrl+C is a key for the program)"},
  };
}

std::string UsageText(BuildBackends backends) {
  // The option list below is made from OptionTable. The paragraphs after it are fixed text and
  // must be kept in step with the code by hand.
  std::string out =
      "Usage: nebulor [OPTION]...\n"
      "Simulates a disk galaxy hit by a huge point mass, on an emulated PC.\n"
      "\n"
      "Options, with their defaults in brackets:\n";
  constexpr std::size_t kOptionColumn = 22;
  for (const OptionRow& row : OptionTable()) {
    // An option with a letter gives "  -h, --help", one without gives "  --video=WHERE".
    std::string form = row.letter != 0 ? std::string("  -") + row.letter + ", --" : "  --";
    form += row.name;
    if (row.value != nullptr) form += std::string("=") + row.value;
    AppendWrapped(out, form, kOptionColumn, row.help);
  }
  // Both come from getopt_long: it takes the next word as a required value, and accepts a
  // beginning that fits one option.
  AppendParagraph(out,
                  "A value may also be the next word (--adapter ega), and an option may be shortened while it stays "
                  "unambiguous (--ad=ega).");
  // The 10^9 and the 1 MiB repeat kMaxScriptCount and kMaxScriptFileBytes as plain text, so a
  // change to either constant must be made here too.
  AppendParagraph(out,
                  "Key script: characters type themselves; <Enter> <Esc> <Tab> <S-Tab> <BS> <Left> <Right> <Up> "
                  "<Down> <Home> <End> <PgUp> <PgDn> <Ins> <Del> <C-Left> <C-Right> <C-a>..<C-z> <A-a>..<A-z> "
                  "<A-0>..<A-9> <F1>..<F12> "
                  "<Space> <lt> name keys, in any case (<enter>, <C-A>), <Name*N> repeats one; <wait N> makes the next "
                  "N key polls answer no; N goes up to 10^9 in both. "
                  "<shot FILE.png> and <text FILE.txt> save the screen; <break> is a user break. In the animation "
                  "<back N> and <forward N> go N frames back or forward, and <pause> pauses the emulated PC "
                  "(<wait N><pause> opens a run at a frame, paused). Line breaks between "
                  "keys are ignored. A script file (@FILE) may hold up to 1 MiB.");
  AppendParagraph(out,
                  "Emulator keys: the emulator takes these keys for itself; the program never sees them. Esc in "
                  "the animation ends the program in every host.");
  const std::pair<const char*, std::vector<KeyHelp>> hosts[] = {{"In the window:", WindowKeyHelp()},
                                                                {"In a terminal:", TerminalKeyHelp()}};
  for (const auto& [host, keys] : hosts) {
    // Column 0 and an empty text print the heading on a line of its own.
    AppendWrapped(out, std::string("  ") + host, 0, "");
    // "    Ctrl+Shift+F9, Ctrl+Shift+F10" is 33 characters and passes column 26, so its text goes
    // on the next line; shorter keys share the line with theirs.
    for (const KeyHelp& key : keys) AppendWrapped(out, "    " + key.keys, 26, key.does);
  }
  // An empty left with column 4 just indents the text.
  AppendWrapped(out, "", 4, "A paste in the terminal types its text as keys, as Shift+Insert does in the window.");
  AppendWrapped(out, "  Headless:", 0, "");
  AppendWrapped(out, "", 4,
                "the run ends with a user break once the key script is done, and says so on standard error.");
  AppendParagraph(
      out,
      "Pictures: a screenshot (Ctrl+F5) is saved as nebulor-YYYYMMDD-HHMMSS.png and a recording (Ctrl+F7) as "
      "nebulor-YYYYMMDD-HHMMSS.mp4, or as --record-format says, in the folder --pictures names, by "
      "default Nebulor in the desktop's pictures folder (XDG_PICTURES_DIR, else ~/Pictures); a name "
      "taken gets -2, -3 and so on. <shot>, <text> and --record write the file they name.");
  AppendParagraph(out,
                  "Exit status: 0 when the program ends, however it ends (Esc, a refused adapter, a user break, a "
                  "signal that would end the process, such as SIGTERM or SIGHUP); 1 when a file the command line "
                  "asked for (<shot>, <text>, --record) was not written, or standard output could not be written, "
                  "said in the last line on standard error; 2 for a bad option or key script, or when the chosen "
                  "screen cannot be opened. A crash restores the terminal, says so in one line "
                  "and ends with its signal.");
  // What the build lacks is gathered when the help is asked for: the caller tells which screens
  // exist, and the encoders are asked directly. A complete build prints no such paragraph.
  std::vector<std::string> left_out;
  if (!backends.window) left_out.emplace_back("the window (--video=window)");
  if (!backends.terminal) left_out.emplace_back("the terminal (--video=terminal)");
  if (!HasVideoEncoder()) left_out.emplace_back("video recordings (MP4, WebM, MKV)");
  if (!HasGifEncoder()) left_out.emplace_back("GIF recordings");
  if (!left_out.empty())
    AppendParagraph(out, "This build leaves out " + ListedText(left_out) + ": asking for them is an error.");
  return out;
}

std::string VersionText() {
  // Neighbouring literals are joined by the compiler, so NEBULOR_VERSION must be defined as a
  // quoted string.
  return "nebulor " NEBULOR_VERSION
         "\n"
         "Free software under the GNU GPL version 3 or later; there is NO WARRANTY.\n";
}

// Options are applied in the order typed, so the later of two equal ones wins, and the first error
// ends the scan. The outcome carries the video choice made so far in every case.
ParseOutcome ParseOptions(int argc, const char* const* argv, BuildBackends backends) {
  std::vector<option> long_options;
  // The null third member makes getopt_long return the number from GetoptValue instead of storing
  // it somewhere.
  for (int i = 0; i < kOptionCount; ++i)
    long_options.push_back(option{OptionTable()[i].name,
                                  OptionTable()[i].value != nullptr ? required_argument : no_argument, nullptr,
                                  GetoptValue(i)});
  // getopt_long finds the end of the array by an entry of zeros.
  long_options.push_back(option{});
  // getopt_long reorders the words it is given, never their text.
  std::vector<std::string> words(argv, argv + argc);
  std::vector<char*> word_pointers;
  // The pointers lead into words, so words must not grow or lose strings from here until the scan
  // is over.
  for (std::string& word : words) word_pointers.push_back(word.data());
  // As in a real argv, a null follows the last word.
  word_pointers.push_back(nullptr);

  Options options;
  // With "--video=terminal --fps=x" the error about fps still reports the terminal as the video
  // choice, because options is read when the failure happens.
  const auto fail = [&options](const std::string& message) {
    ParseOutcome outcome = Fail(message);
    outcome.video = options.video;
    return outcome;
  };
  optind = 0;  // a fresh scan: glibc also forgets any half-read word
  opterr = 0;  // the messages are ours, in one line
  for (;;) {
    // The leading ':' makes a missing value come back as ':' and not as '?', so the two can have
    // different messages. Words that are not options are moved to the end, where the check after
    // the loop finds them.
    const int value = getopt_long(argc, word_pointers.data(), ":h", long_options.data(), nullptr);
    if (value == -1) break;
    // This is -1 for ':' and '?', so both must be dealt with before index is used.
    const int index = OptionOfValue(value);
    if (value == ':') return fail("--" + std::string(OptionTable()[OptionOfValue(optopt)].name) + " needs a value");
    if (value == '?') {
      // optopt is 0 for a long option that is unknown or ambiguous. The word at fault is the one
      // just before optind.
      if (optopt == 0) return fail(UnknownOption(word_pointers[optind - 1]));
      // Two cases remain: a letter that no option has, and a known switch given a value.
      // "--fullscreen=1" sets optopt to 260, which is index 4.
      const int known = OptionOfValue(optopt);
      if (known < 0)
        return fail("unknown option " + Quoted(std::string("-") + static_cast<char>(optopt)) + " (see --help)");
      return fail("--" + std::string(OptionTable()[known].name) + " takes no value");
    }
    // Help and version end the scan at once with status 0 and no options. Words before them have
    // been checked by then, words after them have not.
    if (index == kHelpOption) return {std::nullopt, UsageText(backends), 0, options.video};
    if (index == kVersionOption) return {std::nullopt, VersionText(), 0, options.video};
    // The name comes from the table, so a shortened "--sc=20" is reported as --scale. optarg is
    // null for a switch, which Apply gets as an empty value.
    const std::string error =
        Apply(index, optarg != nullptr ? optarg : "", "--" + std::string(OptionTable()[index].name), options);
    if (!error.empty()) return fail(error);
  }
  // Catches a stray word anywhere on the command line, and words after "--" too, since the program
  // takes no arguments besides its options.
  if (optind < argc) return fail("unexpected argument " + Quoted(word_pointers[optind]) + " (see --help)");
  return {options, "", 0, options.video};
}

}  // namespace emu
