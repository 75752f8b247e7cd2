// SPDX-License-Identifier: GPL-3.0-or-later
#include "entry/run_host.h"

#include <unistd.h>

#include <iostream>
#include <memory>
#include <string>
#include <utility>

#include "backends/headless/headless.h"
#include "backends/terminal/terminal.h"
#include "backends/window/window.h"
#include "emulator/command_line/key_script.h"
#include "emulator/command_line/options.h"
#include "emulator/emulator.h"
#include "emulator/exit_status.h"
#include "emulator/message.h"
#include "emulator/standard_output.h"

namespace emu {

namespace {

// Started from a desktop menu, nobody reads standard error: a failure to
// start is then shown in a message box too. A headless run never opens one.
int FailToStart(const std::string& line, Video video) {
  std::cerr << line << "\n";
  if (video != Video::kHeadless && !isatty(STDIN_FILENO) && !isatty(STDOUT_FILENO) && !isatty(STDERR_FILENO))
    ShowMessageBox(line);
  return 2;
}

// The run the command line asks for, up to what is left on standard output.
int RunCommandLine(int argc, const char* const* argv, void (*entry)()) {
  const ParseOutcome parsed = ParseOptions(argc, argv, BuildBackends{NEBULOR_HAVE_WINDOW, NEBULOR_HAVE_TERMINAL});
  if (!parsed.options) {
    if (parsed.exit_code != 0) return FailToStart(parsed.message, parsed.video);
    WriteStandardOutput(parsed.message);
    return 0;
  }
  const Options& options = *parsed.options;
  ScriptParse script = ParseKeyScript(options.keys);
  if (!script.error.empty()) return FailToStart(Message(script.error), options.video);

  std::unique_ptr<Backend> backend;
  std::string error;
  switch (options.video) {
    case Video::kHeadless: backend = MakeHeadlessBackend(); break;
    case Video::kWindow: backend = MakeWindowBackend(options, error); break;
    case Video::kTerminal: backend = MakeTerminalBackend(options, error); break;
    case Video::kAuto: {
      std::string window_error;
      backend = MakeWindowBackend(options, window_error);
      if (backend) break;
      if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
        // Someone sits at this terminal: one that cannot serve (too small,
        // say) is reported rather than silently replaced by a headless run.
        backend = MakeTerminalBackend(options, error);
        if (backend) WriteMessage("no window (" + window_error + "); using the terminal");
        break;
      }
      WriteMessage("no window (" + window_error +
                   ") and no terminal (standard input and output are not one); running headless");
      backend = MakeHeadlessBackend();
      break;
    }
  }
  if (!backend) return FailToStart(Message(error), options.video);
  Emulator emulator(options, std::move(script.items), *backend);
  const int program_status = emulator.Run(entry);
  return ExitStatusOfRun(program_status, emulator.Unsaved());
}

}  // namespace

int RunHost(int argc, const char* const* argv, void (*entry)()) {
  return CloseStandardOutput(RunCommandLine(argc, argv, entry));
}

}  // namespace emu
