// Reads the input as a wave image for playback.
#include "platform/ui/Sound.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A decoded wave must have a nonzero frame, channels times bytes per sample, and hold whole
// frames: 16-bit stereo makes 4 bytes, so 10 sample bytes trap.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  Sound::TWave Wave;
  std::string Error;
  if (Sound::DecodeWave(std::vector<uint8_t>(Data, Data + Size), Wave, Error)) {
    const size_t Frame = static_cast<size_t>(Wave.Channels) * static_cast<size_t>(Wave.BitsPerSample / 8);
    if (Frame == 0 || Wave.Samples.size() % Frame != 0) __builtin_trap();
  }
  return 0;
}
