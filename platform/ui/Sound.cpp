#include "platform/ui/Sound.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <system_error>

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

// An ALSA playback stream, opened without waiting for the device: a device
// that is busy or missing gives none at once instead of holding up the caller
// (the window's thread). Once open it is switched to blocking writes.
class TAlsaDevice : public Sound::ISoundDevice {
 public:
  static std::unique_ptr<Sound::ISoundDevice> Open(const Sound::TWave& W) {
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, DeviceName().c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return nullptr;
    if (snd_pcm_set_params(pcm, AlsaFormat(W.BitsPerSample), SND_PCM_ACCESS_RW_INTERLEAVED,
                           static_cast<unsigned>(W.Channels), static_cast<unsigned>(W.SampleRate), 1, 200000) < 0 ||
        snd_pcm_nonblock(pcm, 0) < 0) {
      snd_pcm_close(pcm);
      return nullptr;
    }
    return std::unique_ptr<Sound::ISoundDevice>(new TAlsaDevice(pcm));
  }
  ~TAlsaDevice() override { snd_pcm_close(FPcm); }
  TAlsaDevice(const TAlsaDevice&) = delete;
  TAlsaDevice& operator=(const TAlsaDevice&) = delete;

  long Room(int Milliseconds) override {
    const int ready = snd_pcm_wait(FPcm, Milliseconds);
    if (ready == 0) return 0;
    const snd_pcm_sframes_t room = snd_pcm_avail_update(FPcm);
    if (room >= 0) return room;
    return snd_pcm_recover(FPcm, static_cast<int>(room), 1) < 0 ? -1 : 0;
  }

  long Write(const uint8_t* Frames, size_t Count) override {
    snd_pcm_sframes_t written = snd_pcm_writei(FPcm, Frames, Count);
    if (written < 0) written = snd_pcm_recover(FPcm, static_cast<int>(written), 1);
    return written;
  }

  long Queued() override {
    // A sound shorter than the start threshold has not started yet.
    if (snd_pcm_state(FPcm) == SND_PCM_STATE_PREPARED && snd_pcm_start(FPcm) < 0) return -1;
    snd_pcm_sframes_t delay = 0;
    const int r = snd_pcm_delay(FPcm, &delay);
    if (r == -EPIPE) return 0;  // ran dry: everything written has been heard
    if (r < 0) return r;
    return std::max<snd_pcm_sframes_t>(delay, 0);
  }

  void Drop() override { snd_pcm_drop(FPcm); }

 private:
  explicit TAlsaDevice(snd_pcm_t* Pcm) : FPcm(Pcm) {}
  snd_pcm_t* FPcm;
};

// Short pieces, and waits for the device of at most a few milliseconds, so that
// Stop is heard at once and never waits for a device that stalls.
constexpr int WaitMilliseconds = 20, LongestStall = 2000 / WaitMilliseconds;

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

std::thread Sound::StartSystemThread(std::function<void()> Body) { return std::thread(std::move(Body)); }

Sound::TSoundPlayer::TSoundPlayer(TSoundDeviceOpener Open, TThreadStarter Start)
    : FOpen(std::move(Open)), FStart(std::move(Start)) {}

Sound::TSoundPlayer::~TSoundPlayer() { Stop(); }

bool Sound::TSoundPlayer::Play(const std::vector<uint8_t>& Wave, TSoundPlayMode Mode) {
  Stop();
  TWave w;
  std::string error;
  if (!DecodeWave(Wave, w, error) || w.Samples.empty()) return false;
  std::unique_ptr<ISoundDevice> device = FOpen(w);
  if (!device) return false;
  FStop = false;
  if (Mode == TSoundPlayMode::spSync) return Output(*device, w, false);
  std::lock_guard lock(FMutex);
  try {
    FWorker = FStart([this, device = std::shared_ptr<ISoundDevice>(std::move(device)), w = std::move(w),
                      loop = Mode == TSoundPlayMode::spLoop] { Output(*device, w, loop); });
  } catch (const std::system_error&) {
    // No thread to play on: the sound is silent, and the device (closed with
    // its holder) is free for the next one.
    return false;
  }
  return true;
}

void Sound::TSoundPlayer::Stop() {
  {
    std::lock_guard lock(FStopMutex);
    FStop = true;
  }
  FStopped.notify_all();
  std::lock_guard lock(FMutex);
  if (FWorker.joinable()) FWorker.join();
}

bool Sound::TSoundPlayer::Pause(int Milliseconds) {
  std::unique_lock lock(FStopMutex);
  return !FStopped.wait_for(lock, std::chrono::milliseconds(Milliseconds), [this] { return FStop.load(); });
}

// Writes W to the device until it has played, or until Stop; answers whether
// it played to the end.
bool Sound::TSoundPlayer::Output(ISoundDevice& Device, const TWave& W, bool Loop) {
  const size_t frameBytes = static_cast<size_t>(W.Channels) * static_cast<size_t>(W.BitsPerSample / 8);
  const size_t frames = W.Samples.size() / frameBytes;
  const size_t piece = std::max<size_t>(1, static_cast<size_t>(W.SampleRate) / 50);
  bool failed = false;
  int stalled = 0;
  do {
    size_t done = 0;
    while (done < frames && !FStop && !failed) {
      const long room = Device.Room(WaitMilliseconds);
      if (room == 0) {
        failed = ++stalled > LongestStall;
        continue;
      }
      stalled = 0;
      const long written =
          room < 0 ? room
                   : Device.Write(W.Samples.data() + done * frameBytes, std::min({piece, frames - done, size_t(room)}));
      if (written < 0) failed = true;
      else done += static_cast<size_t>(written);
    }
  } while (Loop && !FStop && !failed);
  const bool played = !FStop && !failed && PlayOut(Device);
  if (!played) Device.Drop();
  return played;
}

// Waits while the device plays what is queued, under the same bound as the
// writing: Stop ends the wait at once, and a device whose queue does not
// shrink for two seconds has stopped playing.
bool Sound::TSoundPlayer::PlayOut(ISoundDevice& Device) {
  long last = -1;
  int stalled = 0;
  for (;;) {
    const long queued = Device.Queued();
    if (queued <= 0) return queued == 0;
    stalled = queued == last ? stalled + 1 : 0;
    if (stalled > LongestStall) return false;
    last = queued;
    if (!Pause(WaitMilliseconds)) return false;
  }
}

ISoundService& Sound::Current() {
  static TSoundPlayer alsa([](const TWave& W) {
    snd_lib_error_set_handler(QuietAlsa);
    return TAlsaDevice::Open(W);
  });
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
