#include "app/driver.h"
#include "platform/host/emulator.h"

int main(int argc, char** argv) { return platform::host::RunHost(argc, argv, NebulorMain); }
