// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary command lines, the input split into words at NUL bytes. Checks
// that the parser gives the same outcome when called again (getopt_long
// keeps state between calls), leaves its words untouched, accepts only
// values in range, and ends in exactly one of three ways: options to run
// with, the help or version text with exit code 0, or one line of usage
// error with exit code 2.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/capture/recorder.h"
#include "emulator/command_line/options.h"
#include "fuzz/fuzz_host.h"

using emu::ParseOutcome;

namespace {

ParseOutcome Parse(const std::vector<std::string>& words) {
  std::vector<const char*> argv{"nebulor"};
  for (const std::string& word : words) argv.push_back(word.c_str());
  argv.push_back(nullptr);
  return emu::ParseOptions(static_cast<int>(argv.size()) - 1, argv.data());
}

bool Same(const ParseOutcome& a, const ParseOutcome& b) {
  return a.options == b.options && a.message == b.message && a.exit_code == b.exit_code && a.video == b.video;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // --keys=@FILE would read whatever file the input names, a device among
  // them; fuzz_key_file reads the scripts from files of its own.
  if (input.find('@') != std::string_view::npos) return 0;
  std::vector<std::string> words;
  for (std::size_t start = 0; start <= input.size();) {
    const std::size_t end = std::min(input.find('\0', start), input.size());
    words.emplace_back(input.substr(start, end - start));
    start = end + 1;
  }
  const std::vector<std::string> given = words;

  const ParseOutcome outcome = Parse(words);
  if (words != given) fuzz::Fail("the parser changed the words it was given");
  if (!Same(outcome, Parse(words))) fuzz::Fail("a second parse of the same words differs");

  if (outcome.options) {
    const emu::Options& options = *outcome.options;
    if (outcome.exit_code != 0 || !outcome.message.empty()) fuzz::Fail("options to run with carry an outcome");
    if (options.video != outcome.video) fuzz::Fail("the video read differs from the options'");
    if (options.scale < 1 || options.scale > 16) fuzz::Fail("a scale out of range was accepted");
    if (options.fps < 0 || options.fps > 1000) fuzz::Fail("a frame rate out of range was accepted");
    if (!options.record.empty() && !emu::RecordingFormatOf(options.record))
      fuzz::Fail("a recording of no format the host writes was accepted");
  } else if (outcome.exit_code == 0) {
    if (outcome.message != emu::UsageText() && outcome.message != emu::VersionText())
      fuzz::Fail("a refusal with exit code 0 that is neither help nor version");
  } else {
    if (outcome.exit_code != 2) fuzz::Fail("a usage error's exit code is not 2");
    if (!outcome.message.starts_with("nebulor: ") || outcome.message.find('\n') != std::string::npos)
      fuzz::Fail("a usage error is not one line naming the program");
  }
  return 0;
}
