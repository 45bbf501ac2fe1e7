#include "platform/ui/Sound.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

uint32_t Le16(const std::vector<uint8_t>& B, size_t At) { return B[At] | (B[At + 1] << 8); }
uint32_t Le32(const std::vector<uint8_t>& B, size_t At) {
  return B[At] | (B[At + 1] << 8) | (B[At + 2] << 16) | (static_cast<uint32_t>(B[At + 3]) << 24);
}
bool Tag(const std::vector<uint8_t>& B, size_t At, const char* T) {
  return std::equal(T, T + 4, B.begin() + static_cast<std::ptrdiff_t>(At));
}

constexpr uint32_t kFormatPcm = 1, kFormatExtensible = 0xFFFE;

bool ReadFormat(const std::vector<uint8_t>& B, size_t At, uint32_t Size, Sound::TWave& Out, std::string& Error) {
  if (Size < 16) {
    Error = "fmt chunk of " + std::to_string(Size) + " bytes (at least 16 needed)";
    return false;
  }
  uint32_t tag = Le16(B, At);
  if (tag == kFormatExtensible && Size >= 40) tag = Le16(B, At + 24);  // the sub-format's first two bytes
  if (tag != kFormatPcm) {
    Error = "wave format " + std::to_string(tag) + " (only PCM, format 1, is played)";
    return false;
  }
  Out.Channels = static_cast<int>(Le16(B, At + 2));
  Out.SampleRate = static_cast<int>(Le32(B, At + 4));
  Out.BitsPerSample = static_cast<int>(Le16(B, At + 14));
  if (Out.Channels < 1 || Out.Channels > 8) {
    Error = std::to_string(Out.Channels) + " channels (1 to 8 allowed)";
    return false;
  }
  if (Out.SampleRate < 1000 || Out.SampleRate > 384000) {
    Error = "sample rate " + std::to_string(Out.SampleRate) + " (1000 to 384000 allowed)";
    return false;
  }
  if (Out.BitsPerSample != 8 && Out.BitsPerSample != 16 && Out.BitsPerSample != 24 && Out.BitsPerSample != 32) {
    Error = std::to_string(Out.BitsPerSample) + " bits per sample (8, 16, 24 or 32 allowed)";
    return false;
  }
  return true;
}

snd_pcm_format_t AlsaFormat(int Bits) {
  switch (Bits) {
    case 8: return SND_PCM_FORMAT_U8;
    case 16: return SND_PCM_FORMAT_S16_LE;
    case 24: return SND_PCM_FORMAT_S24_3LE;
    default: return SND_PCM_FORMAT_S32_LE;
  }
}

void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// The ALSA device played into: KV_SOUND_DEVICE, else the default one.
std::string DeviceName() {
  const char* name = std::getenv("KV_SOUND_DEVICE");
  return name && *name ? name : "default";
}

// Opens the device for W without waiting for it: a device that is busy or
// missing answers nullptr at once instead of holding up the caller (the
// window's thread). Once open it is switched to blocking writes.
snd_pcm_t* OpenDevice(const Sound::TWave& W) {
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, DeviceName().c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return nullptr;
  if (snd_pcm_set_params(pcm, AlsaFormat(W.BitsPerSample), SND_PCM_ACCESS_RW_INTERLEAVED,
                         static_cast<unsigned>(W.Channels), static_cast<unsigned>(W.SampleRate), 1, 200000) < 0 ||
      snd_pcm_nonblock(pcm, 0) < 0) {
    snd_pcm_close(pcm);
    return nullptr;
  }
  return pcm;
}

// Plays through ALSA on a worker thread (in the calling thread for spSync).
// The device is opened by the caller, so that a failure is answered at once.
class TAlsaSoundService : public ISoundService {
 public:
  TAlsaSoundService() { snd_lib_error_set_handler(QuietAlsa); }
  ~TAlsaSoundService() override { Stop(); }

  bool Play(const std::vector<uint8_t>& Wave, TSoundPlayMode Mode) override {
    Stop();
    Sound::TWave w;
    std::string error;
    if (!Sound::DecodeWave(Wave, w, error) || w.Samples.empty()) return false;
    snd_pcm_t* pcm = OpenDevice(w);
    if (!pcm) return false;
    FStop = false;
    if (Mode == TSoundPlayMode::spSync) return Output(pcm, w, false);
    std::lock_guard lock(FMutex);
    try {
      if (Sound::internal::RefuseWorker)
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      FWorker = std::thread([this, pcm, w = std::move(w), loop = Mode == TSoundPlayMode::spLoop] { Output(pcm, w, loop); });
    } catch (const std::system_error&) {
      // No thread to play on: the sound is silent, and the device is free for the next one.
      snd_pcm_close(pcm);
      return false;
    }
    return true;
  }

  void Stop() override {
    FStop = true;
    std::lock_guard lock(FMutex);
    if (FWorker.joinable()) FWorker.join();
  }

 private:
  // Writes W to the open device (closed at the end) until it has played, or
  // until Stop; answers whether it played to the end.
  bool Output(snd_pcm_t* Pcm, const Sound::TWave& W, bool Loop) {
    const size_t frameBytes = static_cast<size_t>(W.Channels) * static_cast<size_t>(W.BitsPerSample / 8);
    const size_t frames = W.Samples.size() / frameBytes;
    // Short pieces, and waits for room of at most a few milliseconds, so that
    // Stop is heard at once and never waits for a device that stalls.
    const size_t piece = std::max<size_t>(1, static_cast<size_t>(W.SampleRate) / 50);
    constexpr int WaitMilliseconds = 20, LongestStall = 2000 / WaitMilliseconds;
    bool failed = false;
    int stalled = 0;
    do {
      size_t done = 0;
      while (done < frames && !FStop && !failed) {
        // A device that takes nothing for two seconds has stopped playing.
        if (snd_pcm_wait(Pcm, WaitMilliseconds) == 0) {
          failed = ++stalled > LongestStall;
          continue;
        }
        stalled = 0;
        const snd_pcm_sframes_t room = snd_pcm_avail_update(Pcm);
        const size_t n = std::min({piece, frames - done, room > 0 ? static_cast<size_t>(room) : piece});
        snd_pcm_sframes_t written = snd_pcm_writei(Pcm, W.Samples.data() + done * frameBytes, n);
        if (written < 0) written = snd_pcm_recover(Pcm, static_cast<int>(written), 1);
        if (written < 0) failed = true;
        else done += static_cast<size_t>(written);
      }
    } while (Loop && !FStop && !failed);
    const bool played = !FStop && !failed;
    if (played) snd_pcm_drain(Pcm);
    else snd_pcm_drop(Pcm);
    snd_pcm_close(Pcm);
    return played;
  }

  std::atomic<bool> FStop{false};
  std::mutex FMutex;
  std::thread FWorker;
};

ISoundService*& Installed() {
  static ISoundService* service = nullptr;
  return service;
}

}  // namespace

bool Sound::DecodeWave(const std::vector<uint8_t>& Wave, TWave& Out, std::string& Error) {
  Out = TWave{};
  if (Wave.size() < 12 || !Tag(Wave, 0, "RIFF") || !Tag(Wave, 8, "WAVE")) {
    Error = "not a RIFF WAVE file";
    return false;
  }
  bool haveFormat = false;
  size_t at = 12;
  while (at + 8 <= Wave.size()) {
    const uint32_t size = Le32(Wave, at + 4);
    const size_t body = at + 8;
    const size_t available = Wave.size() - body;
    if (Tag(Wave, at, "fmt ")) {
      if (size > available) {
        Error = "fmt chunk runs past the end of the file";
        return false;
      }
      if (!ReadFormat(Wave, body, size, Out, Error)) return false;
      haveFormat = true;
    } else if (Tag(Wave, at, "data")) {
      if (!haveFormat) {
        Error = "data chunk before the fmt chunk";
        return false;
      }
      const size_t frameBytes = static_cast<size_t>(Out.Channels) * static_cast<size_t>(Out.BitsPerSample / 8);
      size_t bytes = std::min<size_t>(size, available);
      bytes -= bytes % frameBytes;
      Out.Samples.assign(Wave.begin() + static_cast<std::ptrdiff_t>(body),
                         Wave.begin() + static_cast<std::ptrdiff_t>(body + bytes));
      return true;
    }
    if (size > available) break;
    at = body + size + (size & 1);  // chunks are padded to an even length
  }
  Error = haveFormat ? "no data chunk" : "no fmt chunk";
  return false;
}

ISoundService& Sound::Current() {
  static TAlsaSoundService alsa;
  return Installed() ? *Installed() : alsa;
}

ISoundService* Sound::Install(ISoundService* Service) {
  ISoundService* previous = Installed();
  Installed() = Service;
  return previous;
}

TRecordingSoundService::TRecordingSoundService() : FPrevious(Sound::Install(this)) {}

TRecordingSoundService::~TRecordingSoundService() { Sound::Install(FPrevious); }

bool TRecordingSoundService::Play(const std::vector<uint8_t>& Wave, TSoundPlayMode Mode) {
  Calls.push_back({false, Wave, Mode});
  return true;
}

void TRecordingSoundService::Stop() { Calls.push_back({true, {}, TSoundPlayMode::spAsync}); }
