// SPDX-License-Identifier: GPL-3.0-or-later
// The host's settings, read from the command line as an emulator reads the
// settings of the machine it emulates. The program itself never sees them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/capture/recorder.h"
#include "platform/machine.h"

namespace emu {

enum class Video { kAuto, kWindow, kTerminal, kHeadless };
// How the terminal draws graphics frames: as the terminal answers when
// asked (auto), or one kind whatever it says.
enum class TerminalPictures { kAuto, kBraille, kSixel, kKitty };

struct Options {
  Video video = Video::kAuto;
  platform::Adapter adapter = platform::Adapter::kVga;
  std::string keys;  // key script text (after reading --keys=@FILE)
  int scale = 2;     // window: first size as a multiple of 640x480
  bool fullscreen = false;
  int fps = 60;          // frames a second; 0: unpaced
  std::string record;    // recording of every shown frame, when set
  std::string pictures;  // folder for the emulator keys' pictures; empty: the desktop's
  RecordingFormat record_format = RecordingFormat::kMp4;  // of recordings the keys start
  TerminalPictures terminal_pictures = TerminalPictures::kAuto;
  bool operator==(const Options&) const = default;
};

struct ParseOutcome {
  std::optional<Options> options;  // set when the program is to run
  std::string message;             // usage error, or --help / --version text
  int exit_code = 0;               // when options is empty
  // The --video read before the command line ended or failed, so that even
  // a usage error knows whether a window may report it.
  Video video = Video::kAuto;
};

// The backends this build holds; --help names those it leaves out.
struct BuildBackends {
  bool window = true;
  bool terminal = true;
};

// Reads the command line through getopt_long: "--name=value" or "--name
// value", unambiguous abbreviations, "--" ending the options.
ParseOutcome ParseOptions(int argc, const char* const* argv, BuildBackends backends = {});

// The options a name given without its dashes stands for, as getopt_long
// reads it: the one it names in full, else every one it begins. None, or
// more than one, and the name is refused.
std::vector<std::string_view> OptionsNamed(std::string_view name);

// Why a name that stands for no option, or for several, is refused; the
// name and the options it begins are spelled after dashes ("--" on the
// command line, none in the page's query).
std::string UnresolvedOption(std::string_view name, std::string_view dashes);

// Sets the option of that full name to value, with the command line's
// checks; gives the refusal, which names the option as spelled ("--fps",
// "fps="), or empty.
std::string SetOption(std::string_view name, std::string_view value, const std::string& spelled, Options& options);

// The text of --help; no line is wider than 80 columns.
std::string UsageText(BuildBackends backends = {});

// An option as the documents name it: its long name, its letter (0: none),
// whether it takes a value, and the values it takes when they are a list of
// names (--adapter's), in the order --help lists them.
struct OptionName {
  std::string name;
  char letter = 0;
  bool takes_value = false;
  std::vector<std::string> choices;
};

// Every option, in the order --help lists them.
std::vector<OptionName> EveryOption();

// A row of the emulator keys in --help: the keys, as --help names them, and
// what they do.
struct KeyHelp {
  std::string keys;
  std::string does;
};

// The keys that the emulator takes for itself in the window (and the page),
// and in a terminal, as --help lists them; a new key is one more row.
std::vector<KeyHelp> WindowKeyHelp();
std::vector<KeyHelp> TerminalKeyHelp();

// The text of --version.
std::string VersionText();

// The option text of an adapter (as --adapter takes it).
const char* AdapterName(platform::Adapter adapter);

}  // namespace emu
