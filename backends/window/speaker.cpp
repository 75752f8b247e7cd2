// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/window/speaker.h"

#include <cstdint>
#include <vector>

namespace emu {

namespace {

// A square wave, as the speaker's timer makes it: 800 Hz for 100 ms.
constexpr int kRate = 48000;
constexpr int kHalfPeriod = kRate / 800 / 2;
constexpr int kSamples = kRate / 10;
constexpr std::int16_t kLevel = 6000;

}  // namespace

void Speaker::Close() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (tried_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device_ = 0;
  tried_ = false;
}

void Speaker::Beep() {
  if (!tried_) {
    tried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    // SDL converts to whatever the device takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
  }
  if (device_ == 0 || SDL_GetQueuedAudioSize(device_) > 0) return;
  std::vector<std::int16_t> tone(kSamples);
  for (int i = 0; i < kSamples; ++i) tone[i] = (i / kHalfPeriod) % 2 == 0 ? kLevel : -kLevel;
  SDL_QueueAudio(device_, tone.data(), static_cast<Uint32>(tone.size() * sizeof tone[0]));
}

}  // namespace emu
