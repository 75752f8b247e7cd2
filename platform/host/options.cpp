/*
 * Turns the command line into an Options value in one pass over the arguments. Names are looked up
 * in tables and numbers are read with a range check. The outcome holds either the options with
 * code 0, or no options and a text to show, with code 0 for help and version and code 2 for a
 * mistake. The first mistake or request for help ends the pass, so later arguments are not looked
 * at. When an option is repeated, the last one wins.
 */
#include "platform/host/options.h"

#include <array>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string_view>
#include <utility>

namespace platform::host {

namespace {

// Read in both directions, by Lookup and by AdapterName, so each name and each adapter may appear
// only once. The usage text and the error message for --adapter repeat these names by hand and
// must be changed with them.
constexpr std::array<std::pair<std::string_view, Adapter>, 9> kAdapters{{
    {"vga", Adapter::kVga},
    {"ega", Adapter::kEga},
    {"ega64", Adapter::kEga64},
    {"mcga", Adapter::kMcga},
    {"cga", Adapter::kCga},
    {"ega-mono", Adapter::kEgaMono},
    {"hercules", Adapter::kHercules},
    {"pc3270", Adapter::kPc3270},
    {"none", Adapter::kNone},
}};

constexpr std::array<std::pair<std::string_view, Video>, 4> kVideos{{
    {"auto", Video::kAuto},
    {"window", Video::kWindow},
    {"terminal", Video::kTerminal},
    {"headless", Video::kHeadless},
}};

ParseOutcome Fail(const std::string& message) { return {std::nullopt, "nebulor: " + message, 2}; }

std::optional<int> ParseCount(std::string_view text, int low, int high) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both bounds are allowed values. Text left over after the digits, an empty text and a number
  // too large for int all count as failures, so "60x" is refused and not read as 60.
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
  return value;
}

// The result type follows the table's second member, so one function yields an optional Adapter or
// an optional Video. An empty result means an unknown name, which no enum value could express.
template <typename Table>
auto Lookup(const Table& table, std::string_view name) -> std::optional<decltype(table[0].second)> {
  for (const auto& [text, value] : table)
    if (text == name) return value;
  return std::nullopt;
}

}  // namespace

const char* AdapterName(Adapter adapter) {
  // Returning data() as a C string works because every name in the table is a view of a whole
  // string literal and so ends in a zero byte.
  for (const auto& [text, value] : kAdapters)
    if (value == adapter) return text.data();
  return "vga";
}

// The defaults in parentheses and the lists of names are plain text, not derived from the tables
// or from Options. The key script part describes what ParseKeyScript accepts, so a new key or
// directive there needs a change here.
std::string UsageText() {
  return "Usage: nebulor [OPTION]...\n"
         "Simulates a disk galaxy hit by a huge point mass, on an emulated PC.\n"
         "\n"
         "  --video=auto|window|terminal|headless  where the emulated screen is shown (auto)\n"
         "  --adapter=vga|ega|ega64|mcga|cga|ega-mono|hercules|pc3270|none\n"
         "                          display adapter of the emulated PC (vga)\n"
         "  --keys=SCRIPT           keys typed first; --keys=@FILE reads the script from FILE\n"
         "  --scale=N               window size as N times 640x480 (2)\n"
         "  --fullscreen            start the window in full screen\n"
         "  --fps=N                 frames a second of the emulated PC; 0 runs unpaced (60)\n"
         "  --record=FILE           record every shown frame into FILE.mp4, .webm, .mkv or .gif\n"
         "  --record-format=FORMAT  what Ctrl+F7 records: mp4, webm, mkv or gif (mp4)\n"
         "  --pictures=DIR          folder for the emulator keys' pictures\n"
         "                          (Nebulor in the desktop's pictures folder)\n"
         "  --help                  show this help and exit\n"
         "  --version               show the version and exit\n"
         "\n"
         "Key script: characters type themselves; <Enter> <Esc> <Tab> <S-Tab> <BS> <Left>\n"
         "<Right> <Up> <Down> <Home> <End> <PgUp> <PgDn> <Ins> <Del> <C-Left> <C-Right>\n"
         "<C-a>..<C-z> <F1>..<F12> <Space> <lt> name keys, <Name*N> repeats one; <wait N>\n"
         "makes the next N key polls answer no; <shot FILE.png> and <text FILE.txt> save\n"
         "the screen; <break> is a user break. Line breaks in a script are ignored.\n";
}

ParseOutcome ParseOptions(int argc, const char* const* argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Takes effect at its place in the line: "--scale=0 --help" reports the scale, while "--help
    // --scale=0" shows the help.
    if (arg == "--help" || arg == "-h") return {std::nullopt, UsageText(), 0};
    if (arg == "--version") return {std::nullopt, "nebulor 1.1", 0};
    // Takes no value: "--fullscreen=1" does not match here and ends as an unknown option.
    if (arg == "--fullscreen") {
      options.fullscreen = true;
      continue;
    }
    // The first '=' splits name from value, so a value may contain more of them:
    // "--record=a=b.mp4" names the file "a=b.mp4". A value given as a separate argument, as in
    // "--scale 2", is refused.
    const std::size_t eq = arg.find('=');
    const std::string_view name = arg.substr(0, eq);
    if (eq == std::string_view::npos || !name.starts_with("--"))
      return Fail("unknown option '" + std::string(arg) + "' (see --help)");
    const std::string_view value = arg.substr(eq + 1);
    if (name == "--video") {
      const auto video = Lookup(kVideos, value);
      if (!video) return Fail("--video takes auto, window, terminal or headless, not '" + std::string(value) + "'");
      options.video = *video;
    } else if (name == "--adapter") {
      const auto adapter = Lookup(kAdapters, value);
      if (!adapter)
        return Fail("--adapter takes vga, ega, ega64, mcga, cga, ega-mono, hercules, pc3270 or none, not '" +
                    std::string(value) + "'");
      options.adapter = *adapter;
    } else if (name == "--keys") {
      // A leading '@' always means a file, so a script that begins with that character cannot be
      // given directly.
      if (value.starts_with("@")) {
        const std::string path(value.substr(1));
        // Binary mode hands over the bytes unchanged. The script is only stored here and not
        // checked; line breaks in the file do no harm, as ParseKeyScript skips them between items.
        std::ifstream file(path, std::ios::binary);
        if (!file) return Fail("--keys: cannot read '" + path + "'");
        std::ostringstream text;
        text << file.rdbuf();
        options.keys = text.str();
      } else {
        options.keys = std::string(value);
      }
    } else if (name == "--scale") {
      const auto scale = ParseCount(value, 1, 16);
      if (!scale) return Fail("--scale takes a whole number from 1 to 16");
      options.scale = *scale;
    } else if (name == "--fps") {
      // Zero is allowed here, unlike for --scale, since it asks for an unpaced run.
      const auto fps = ParseCount(value, 0, 1000);
      if (!fps) return Fail("--fps takes a whole number from 0 to 1000");
      options.fps = *fps;
    } else if (name == "--record") {
      if (value.empty()) return Fail("--record needs a file name");
      options.record = std::string(value);
    } else if (name == "--record-format") {
      // The prefix makes a bare format look like a file name, "webm" becoming "x.webm", so that
      // RecordingFormatOf can judge it. The test for a dot is needed because "a.gif" would become
      // "x.a.gif", which also ends in .gif.
      const auto format = RecordingFormatOf("x." + std::string(value));
      if (!format || value.find('.') != std::string_view::npos)
        return Fail("--record-format takes gif, mp4, webm or mkv, not '" + std::string(value) + "'");
      options.record_format = *format;
    } else if (name == "--pictures") {
      if (value.empty()) return Fail("--pictures needs a folder");
      options.pictures = std::string(value);
    } else {
      return Fail("unknown option '" + std::string(name) + "' (see --help)");
    }
  }
  // Options that were not given keep the defaults of the Options type.
  return {options, "", 0};
}

}  // namespace platform::host
