// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/driver.h"
#include "platform/console.h"
#include "platform/pc_memory.h"

// GetKey spins until a key is pressed, then upcases it only while UpcaseKeys is set.
NEBULOR_PC_MEMORY bool UpcaseKeys = false;

std::uint8_t GetKey() {
  while (!KeyPressed()) {
  }
  const std::uint8_t key = ReadKey();
  return UpcaseKeys ? UpCase(key) : key;
}
