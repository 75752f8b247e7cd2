// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary key script files, written to a file of their own and named by
// --keys=@FILE. Checks that a file up to 1 MiB is read whole, byte for byte,
// and that a larger one is refused in one line. An input that starts with
// 0xFF is repeated to a size around the limit.
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "emulator/command_line/key_script.h"
#include "emulator/command_line/options.h"
#include "fuzz/fuzz_host.h"

namespace {

// The one file every input is written to, in a folder of this run's own,
// removed at exit.
class ScriptFile {
 public:
  ScriptFile() {
    std::string folder = (std::filesystem::temp_directory_path() / "nebulor-fuzz-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) fuzz::Fail("cannot make a folder for the script file");
    folder_ = folder;
    path_ = folder + "/keys.txt";
  }
  ~ScriptFile() { std::filesystem::remove_all(folder_); }

  const std::string& Write(std::string_view text) const {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out.flush()) fuzz::Fail("cannot write the script file");
    return path_;
  }

 private:
  std::string folder_;
  std::string path_;
};

emu::ParseOutcome Parse(const std::string& word) {
  const char* argv[] = {"nebulor", word.c_str(), nullptr};
  return emu::ParseOptions(2, argv);
}

// The file's text: the input, or for one that starts with 0xFF the input
// repeated to within 64 bytes of the limit, either side, as its second byte
// says.
std::string ScriptText(std::string_view input) {
  if (input.size() < 2 || input[0] != '\xFF') return std::string(input);
  const std::size_t size = emu::kMaxScriptFileBytes - 64 + static_cast<std::uint8_t>(input[1]) % 129;
  std::string text;
  text.reserve(size);
  while (text.size() < size) text.append(input.substr(0, size - text.size()));
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ScriptFile file;
  const std::string text = ScriptText(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string& path = file.Write(text);
  const emu::ParseOutcome parsed = Parse("--keys=@" + path);
  if (text.size() > emu::kMaxScriptFileBytes) {
    if (parsed.options) fuzz::Fail("a script file over 1 MiB was read");
    if (parsed.exit_code != 2 || parsed.message != "nebulor: --keys: cannot read '" + path +
                                                       "': it holds more than 1 MiB, the most a key script may")
      fuzz::Fail("a script file over 1 MiB is not refused as a usage error");
    return 0;
  }
  if (!parsed.options) fuzz::Fail("a script file of at most 1 MiB was refused");
  if (parsed.options->keys != text) fuzz::Fail("the script read is not the file's bytes");
  return 0;
}
