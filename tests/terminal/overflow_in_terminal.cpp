// Sets the terminal up as the program's host does, then overflows the
// stack: the crash handler, on a stack of its own, must still put the
// terminal back and say that the program crashed.
#include <cstdio>
#include <string>

#include "platform/host/options.h"
#include "platform/host/terminal/terminal.h"

namespace {

// The volatiles keep every frame and the recursion.
volatile bool deeper = true;
int Overflow(int depth) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  return (deeper ? Overflow(depth + 1) : 0) + frame[0];
}

}  // namespace

int main() {
  std::string error;
  const auto backend = platform::host::MakeTerminalBackend(platform::host::Options{}, error);
  if (!backend) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  return Overflow(0);
}
