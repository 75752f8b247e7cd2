#include "app/driver.h"
#include "platform/machine.h"

namespace {
struct NullHost : platform::MachineHost {
  bool OnKeyPoll(platform::Machine&) override { return true; }
  void OnKeyWait(platform::Machine& m) override { m.RequestBreak(); }
  void OnPageShown(platform::Machine&) override {}
};
}  // namespace

int main() {
  NullHost host;
  platform::Machine machine(platform::Adapter::kVga, host);
  platform::MachineScope scope(machine);
  return platform::RunProgram(NebulorMain);
}
