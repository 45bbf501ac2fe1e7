#pragma once
// Wave playback: a wave image in memory played asynchronously, synchronously
// or in a loop, and stopped. The program plays through ALSA's default device
// (the environment variable KV_SOUND_DEVICE names another; the test programs
// name the "null" device, so that a test run is never heard); where there is
// none, or it is busy, playing is silent, raises nothing and answers false.
// Tests install a recording service to see the calls, and play through
// devices of their own to see how the player treats a device.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

enum class TSoundPlayMode : uint8_t { spAsync, spSync, spLoop };

class ISoundService {
 public:
  virtual ~ISoundService() = default;
  // Plays Wave (a whole wave file image); never the default system sound.
  // Answers whether the sound plays (spSync: played): false for a wave that
  // cannot be played or a device that cannot be opened at once.
  virtual bool Play(const std::vector<uint8_t>& Wave, TSoundPlayMode Mode) = 0;
  // Stops any sound.
  virtual void Stop() = 0;
};

// Keeps every call, for tests; installs itself and restores the previous service.
class TRecordingSoundService : public ISoundService {
 public:
  struct TCall {
    bool Stop = false;
    std::vector<uint8_t> Wave;
    TSoundPlayMode Mode = TSoundPlayMode::spAsync;
  };
  TRecordingSoundService();
  ~TRecordingSoundService() override;
  TRecordingSoundService(const TRecordingSoundService&) = delete;
  TRecordingSoundService& operator=(const TRecordingSoundService&) = delete;
  bool Play(const std::vector<uint8_t>& Wave, TSoundPlayMode Mode) override;
  void Stop() override;
  std::vector<TCall> Calls;

 private:
  ISoundService* FPrevious;
};

namespace Sound {
// The PCM samples of a wave file.
struct TWave {
  int Channels = 0;
  int SampleRate = 0;
  int BitsPerSample = 0;     // 8 (unsigned), 16, 24 or 32 (signed, little-endian)
  std::vector<uint8_t> Samples;  // whole frames only
};
// Reads a RIFF/WAVE image with integer PCM samples (format 1, or the
// extensible format with a PCM sub-format). False with Error naming what is
// wrong for anything else; a data chunk longer than the image is cut to the
// whole frames that are there.
bool DecodeWave(const std::vector<uint8_t>& Wave, TWave& Out, std::string& Error);

// A device that plays PCM frames of one wave as they are written; the player
// reaches the sound hardware only through it. Closed when destroyed.
class ISoundDevice {
 public:
  virtual ~ISoundDevice() = default;
  // Waits at most Milliseconds for room: the frames that fit now, 0 when none
  // became free, negative when the device failed.
  virtual long Room(int Milliseconds) = 0;
  // Queues up to Count frames; answers how many it took, negative when it failed.
  virtual long Write(const uint8_t* Frames, size_t Count) = 0;
  // Frames queued and not yet heard; negative when the device failed.
  virtual long Queued() = 0;
  // Throws away what is queued.
  virtual void Drop() = 0;
};
// Opens a device for a wave without waiting: none when it is missing or busy.
using TSoundDeviceOpener = std::function<std::unique_ptr<ISoundDevice>(const TWave&)>;

// Starts a thread running Body, or throws std::system_error where the system
// refuses one.
using TThreadStarter = std::function<std::thread(std::function<void()> Body)>;
// The system's thread start, which the program's player uses.
std::thread StartSystemThread(std::function<void()> Body);

// Plays through the devices Open gives, on a worker thread that Start starts
// (in the calling thread for spSync); where no thread can be started the sound
// is silent. A device that takes or plays nothing for two seconds has stopped:
// the sound ends there, unplayed. Stop returns within a few milliseconds,
// whatever the device does.
class TSoundPlayer : public ISoundService {
 public:
  explicit TSoundPlayer(TSoundDeviceOpener Open, TThreadStarter Start = StartSystemThread);
  ~TSoundPlayer() override;
  TSoundPlayer(const TSoundPlayer&) = delete;
  TSoundPlayer& operator=(const TSoundPlayer&) = delete;
  bool Play(const std::vector<uint8_t>& Wave, TSoundPlayMode Mode) override;
  void Stop() override;

 private:
  bool Output(ISoundDevice& Device, const TWave& W, bool Loop);
  bool PlayOut(ISoundDevice& Device);
  // Waits Milliseconds, or less when Stop is called; answers whether to go on.
  bool Pause(int Milliseconds);

  TSoundDeviceOpener FOpen;
  TThreadStarter FStart;
  std::atomic<bool> FStop{false};
  std::mutex FStopMutex;
  std::condition_variable FStopped;
  std::mutex FMutex;
  std::thread FWorker;
};

// The service in use: the installed one, else the ALSA player.
ISoundService& Current();
// Installs Service (none: back to the ALSA player); answers the previous one.
ISoundService* Install(ISoundService* Service);
}  // namespace Sound
