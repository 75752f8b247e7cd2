// SPDX-License-Identifier: GPL-3.0-or-later
// The PC speaker's beep for the console's bell, through SDL's audio.
#pragma once

#include <SDL.h>

namespace emu {

class Speaker {
 public:
  Speaker() = default;
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;
  ~Speaker() { Close(); }

  // Sounds a short tone, unless one is still sounding. The audio device is
  // opened at the first bell; where none opens, every bell stays silent.
  void Beep();
  // Gives the audio device back; a later beep opens it again.
  void Close();

 private:
  SDL_AudioDeviceID device_ = 0;
  bool tried_ = false;
};

}  // namespace emu
