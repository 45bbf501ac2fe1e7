// Wave playback: reading wave images, the recording service tests install,
// the player on devices that play in real time or hang, and the ALSA player
// that stays silent where there is no sound device.
#include "platform/ui/Sound.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <memory>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

namespace SoundTests {

namespace {

void Put16(std::vector<uint8_t>& B, uint32_t V) {
  B.push_back(static_cast<uint8_t>(V));
  B.push_back(static_cast<uint8_t>(V >> 8));
}
void Put32(std::vector<uint8_t>& B, uint32_t V) {
  Put16(B, V & 0xFFFF);
  Put16(B, V >> 16);
}
void PutTag(std::vector<uint8_t>& B, const char* T) { B.insert(B.end(), T, T + 4); }

struct TWaveSpec {
  uint32_t Format = 1, Channels = 1, Rate = 8000, Bits = 16;
  std::vector<uint8_t> Data;
  uint32_t DataSize = UINT32_MAX;  // the size written in the data chunk; MAX: the data's
  bool ExtraChunk = false;         // an odd-sized "LIST" chunk before the data
};

std::vector<uint8_t> MakeWave(const TWaveSpec& S) {
  std::vector<uint8_t> B;
  PutTag(B, "RIFF");
  Put32(B, 0);
  PutTag(B, "WAVE");
  PutTag(B, "fmt ");
  Put32(B, 16);
  Put16(B, S.Format);
  Put16(B, S.Channels);
  Put32(B, S.Rate);
  Put32(B, S.Rate * S.Channels * S.Bits / 8);
  Put16(B, S.Channels * S.Bits / 8);
  Put16(B, S.Bits);
  if (S.ExtraChunk) {
    PutTag(B, "LIST");
    Put32(B, 3);
    B.insert(B.end(), {'a', 'b', 'c', 0});  // with its pad byte
  }
  PutTag(B, "data");
  Put32(B, S.DataSize == UINT32_MAX ? static_cast<uint32_t>(S.Data.size()) : S.DataSize);
  B.insert(B.end(), S.Data.begin(), S.Data.end());
  const uint32_t riff = static_cast<uint32_t>(B.size() - 8);
  for (int i = 0; i < 4; ++i) B[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
  return B;
}

// A short 440 Hz-ish square wave, 16-bit mono.
std::vector<uint8_t> Tone(int Frames) {
  std::vector<uint8_t> d;
  for (int i = 0; i < Frames; ++i) Put16(d, (i / 9) % 2 ? 0x2000 : 0xE000);
  return d;
}

}  // namespace

TEST(SoundTest, DecodeWaveReadsPcmAndNamesWhatIsWrong) {
  struct TCase {
    const char* Name;
    std::function<std::vector<uint8_t>()> Make;
    bool Ok;
    size_t Samples;     // bytes of samples read
    const char* Error;  // when not Ok
  } cases[] = {
      {"mono 16-bit", [] { return MakeWave({.Data = Tone(100)}); }, true, 200, ""},
      {"stereo 8-bit with an odd chunk", [] {
         return MakeWave({.Channels = 2, .Bits = 8, .Data = std::vector<uint8_t>(50, 0x80), .ExtraChunk = true});
       }, true, 50, ""},
      {"data longer than the file: whole frames only", [] {
         TWaveSpec s{.Data = std::vector<uint8_t>(7, 1)};
         s.DataSize = 1000;
         return MakeWave(s);
       }, true, 6, ""},
      {"not a wave", [] { return std::vector<uint8_t>{'R', 'I', 'F', 'F'}; }, false, 0, "not a RIFF WAVE file"},
      {"compressed format", [] { return MakeWave({.Format = 2, .Data = Tone(4)}); }, false, 0,
       "wave format 2 (only PCM, format 1, is played)"},
      {"no channels", [] { return MakeWave({.Channels = 0, .Data = Tone(4)}); }, false, 0,
       "0 channels (1 to 8 allowed)"},
      {"12-bit samples", [] { return MakeWave({.Bits = 12, .Data = Tone(4)}); }, false, 0,
       "12 bits per sample (8, 16, 24 or 32 allowed)"},
      {"absurd rate", [] { return MakeWave({.Rate = 5, .Data = Tone(4)}); }, false, 0,
       "sample rate 5 (1000 to 384000 allowed)"},
      {"no data chunk", [] {
         std::vector<uint8_t> w = MakeWave({.Data = Tone(4)});
         w.resize(w.size() - 16);  // cut inside the data chunk's header
         return w;
       }, false, 0, "no data chunk"},
  };
  for (const TCase& c : cases) {
    Sound::TWave w;
    std::string error;
    EXPECT_EQ(Sound::DecodeWave(c.Make(), w, error), c.Ok) << c.Name << ": " << error;
    if (c.Ok) {
      EXPECT_EQ(w.Samples.size(), c.Samples) << c.Name;
    } else {
      EXPECT_EQ(error, c.Error) << c.Name;
    }
  }
}

TEST(SoundTest, RecordedWaveDecodesToTheSamplesThatWouldSound) {
  const std::vector<uint8_t> tone = Tone(400);
  const std::vector<uint8_t> wave = MakeWave({.Rate = 22050, .Data = tone});
  TRecordingSoundService recorder;
  Sound::Current().Play(wave, TSoundPlayMode::spLoop);
  Sound::Current().Stop();
  ASSERT_EQ(recorder.Calls.size(), 2u);
  EXPECT_EQ(recorder.Calls[0].Mode, TSoundPlayMode::spLoop);
  EXPECT_TRUE(recorder.Calls[1].Stop);
  Sound::TWave w;
  std::string error;
  ASSERT_TRUE(Sound::DecodeWave(recorder.Calls[0].Wave, w, error)) << error;
  EXPECT_EQ(w.SampleRate, 22050);
  EXPECT_EQ(w.Channels, 1);
  EXPECT_EQ(w.Samples, tone);
}

// Names another ALSA device for the player while it lives.
class TSoundDeviceScope {
 public:
  explicit TSoundDeviceScope(const char* Name) {
    if (const char* old = std::getenv("KV_SOUND_DEVICE")) FOld = old;
    ::setenv("KV_SOUND_DEVICE", Name, 1);
  }
  ~TSoundDeviceScope() {
    if (FOld) ::setenv("KV_SOUND_DEVICE", FOld->c_str(), 1);
    else ::unsetenv("KV_SOUND_DEVICE");
  }
  TSoundDeviceScope(const TSoundDeviceScope&) = delete;
  TSoundDeviceScope& operator=(const TSoundDeviceScope&) = delete;

 private:
  std::optional<std::string> FOld;
};

TEST(SoundTest, TestsPlayIntoTheNullDevice) {
  const char* device = std::getenv("KV_SOUND_DEVICE");
  ASSERT_NE(device, nullptr);
  EXPECT_STREQ(device, "null");
}

// A device that plays as a sound card does, in real time: its queue holds a
// fifth of a second and drains at the wave's sample rate. From StallAfter
// frames on it plays nothing more, as a card that hangs; with Swallows it
// still takes every frame, so that only the end of the sound waits. The log
// counts the waits for the device (Room, Queued) that the player begins after
// the test has asked it to stop.
struct TDeviceLog {
  std::atomic<long> Written{0};
  std::atomic<bool> Dropped{false}, Closed{false};
  std::atomic<bool> Hanging{false};  // the player has met the device hanging
  std::atomic<bool> StopAsked{false};
  std::atomic<int> WaitsAfterStop{0};
};

class TClockDevice : public Sound::ISoundDevice {
 public:
  using TClock = std::chrono::steady_clock;
  TClockDevice(const Sound::TWave& W, TDeviceLog& Log, long StallAfter, bool Swallows)
      : FRate(W.SampleRate), FCapacity(W.SampleRate / 5), FStallAfter(StallAfter), FSwallows(Swallows), FLog(Log) {}
  ~TClockDevice() override { FLog.Closed = true; }

  long Room(int Milliseconds) override {
    CountWait();
    const auto until = TClock::now() + std::chrono::milliseconds(Milliseconds);
    while (Free() == 0 && TClock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return Free();
  }
  long Write(const uint8_t*, size_t Count) override {
    if (FWritten == 0) FStart = TClock::now();
    const long taken = std::min(static_cast<long>(Count), Free());
    FWritten += taken;
    FLog.Written = FWritten;
    return taken;
  }
  long Queued() override {
    CountWait();
    return FWritten - Played();
  }
  void Drop() override { FLog.Dropped = true; }

 private:
  void CountWait() {
    if (FLog.StopAsked) ++FLog.WaitsAfterStop;
  }
  long Played() const {
    if (FWritten == 0) return 0;
    const double seconds = std::chrono::duration<double>(TClock::now() - FStart).count();
    const long played = std::min({FWritten, FStallAfter, static_cast<long>(seconds * FRate)});
    if (played == FStallAfter) FLog.Hanging = true;
    return played;
  }
  long Free() const { return FSwallows ? 1 << 20 : std::max(0L, FCapacity - (FWritten - Played())); }

  const long FRate, FCapacity, FStallAfter;
  const bool FSwallows;
  TDeviceLog& FLog;
  TClock::time_point FStart;
  long FWritten = 0;
};

Sound::TSoundDeviceOpener ClockDevice(TDeviceLog& Log, long StallAfter = LONG_MAX, bool Swallows = false) {
  return [&Log, StallAfter, Swallows](const Sound::TWave& W) -> std::unique_ptr<Sound::ISoundDevice> {
    return std::make_unique<TClockDevice>(W, Log, StallAfter, Swallows);
  };
}

double SecondsSince(std::chrono::steady_clock::time_point Start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

// Waits until Done holds, however long the machine takes to get there.
void WaitUntil(const std::function<bool()>& Done) {
  while (!Done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Stop (or what stands for it) ends the sound on Log's device at once: the player
// throws away what is queued instead of playing it out, closes the device, and
// waits for it only a few more times. A player that waited for its own give-up
// (two seconds of waits of a fiftieth of a second) or for the queue to play out
// would wait a hundred times and more; the margin is for this thread, which may
// lose the processor between asking and stopping while the player goes on.
void ExpectStopsAtOnce(TDeviceLog& Log, const std::function<void()>& Stop) {
  Log.StopAsked = true;
  Stop();
  EXPECT_LT(Log.WaitsAfterStop, 50);
  EXPECT_TRUE(Log.Dropped);
  EXPECT_TRUE(Log.Closed);
}

// A looped sound plays on past its end, at the card's pace, until Stop ends it;
// a new sound replaces one that plays, without waiting for its end.
TEST(SoundTest, LoopedSoundPlaysOnUntilStopEndsItAtOnce) {
  TDeviceLog log;
  Sound::TSoundPlayer player(ClockDevice(log));
  // A tenth of a second of sound at 8000 frames a second, looped.
  const std::vector<uint8_t> wave = MakeWave({.Data = Tone(800)});
  ASSERT_TRUE(player.Play(wave, TSoundPlayMode::spLoop));
  // Two passes and more, unless the sound ends (and its device closes) first.
  WaitUntil([&] { return log.Written > 2 * 800 || log.Closed; });
  EXPECT_GT(log.Written, 2 * 800);
  ExpectStopsAtOnce(log, [&] { player.Stop(); });

  TDeviceLog first, next;
  Sound::TSoundPlayer second(
      [&, opened = 0](const Sound::TWave& W) mutable { return ClockDevice(opened++ == 0 ? first : next)(W); });
  // Ten seconds of sound, replaced as soon as it is heard.
  ASSERT_TRUE(second.Play(MakeWave({.Data = Tone(80000)}), TSoundPlayMode::spAsync));
  WaitUntil([&] { return first.Written > 0; });
  ExpectStopsAtOnce(first, [&] { EXPECT_TRUE(second.Play(wave, TSoundPlayMode::spLoop)); });
  EXPECT_FALSE(next.Closed);
  ExpectStopsAtOnce(next, [&] { second.Stop(); });
}

// A synchronous sound returns when it has been heard to its end: a tenth of a
// second of sound takes at least that long, and its last frames are not cut.
TEST(SoundTest, SynchronousSoundReturnsWhenItHasBeenHeard) {
  TDeviceLog log;
  Sound::TSoundPlayer player(ClockDevice(log));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(player.Play(MakeWave({.Data = Tone(800)}), TSoundPlayMode::spSync));
  EXPECT_GE(SecondsSince(start), 0.1);
  EXPECT_EQ(log.Written, 800);
  EXPECT_FALSE(log.Dropped);
  EXPECT_TRUE(log.Closed);
}

// A device that hangs, while it takes the sound or while it plays out its
// end, never holds the window's thread: Stop ends the sound at once, and a
// synchronous sound gives up after two seconds without progress.
TEST(SoundTest, AStalledDeviceHoldsNeitherStopNorASynchronousSound) {
  struct TCase {
    const char* Name;
    bool Swallows;
    TSoundPlayMode Mode;
  } cases[] = {
      {"hangs while it takes a sound", false, TSoundPlayMode::spAsync},
      {"hangs while it takes a looped sound", false, TSoundPlayMode::spLoop},
      {"hangs while it plays out the end", true, TSoundPlayMode::spAsync},
  };
  // Half a second of sound, of which the device plays a tenth of a second.
  const std::vector<uint8_t> wave = MakeWave({.Data = Tone(4000)});
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDeviceLog log;
    Sound::TSoundPlayer player(ClockDevice(log, 800, c.Swallows));
    ASSERT_TRUE(player.Play(wave, c.Mode));
    WaitUntil([&] { return log.Hanging || log.Closed; });
    ExpectStopsAtOnce(log, [&] { player.Stop(); });
  }
  for (bool swallows : {false, true}) {
    SCOPED_TRACE(swallows ? "hangs while it plays out the end" : "hangs while it takes the sound");
    TDeviceLog log;
    Sound::TSoundPlayer player(ClockDevice(log, 800, swallows));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(player.Play(wave, TSoundPlayMode::spSync));
    EXPECT_GE(SecondsSince(start), 2.0);
    EXPECT_TRUE(log.Dropped);
  }
}

// The ALSA player itself, on the device that hears nothing.
TEST(SoundTest, AlsaPlayerPlaysIntoTheNullDevice) {
  TSoundDeviceScope null("null");
  const std::vector<uint8_t> wave = MakeWave({.Data = Tone(80000)});
  ASSERT_TRUE(Sound::Current().Play(wave, TSoundPlayMode::spLoop));
  Sound::Current().Stop();
  EXPECT_TRUE(Sound::Current().Play(MakeWave({.Data = Tone(400)}), TSoundPlayMode::spSync));
}

TEST(SoundTest, DeviceThatCannotBeOpenedAnswersFalse) {
  TSoundDeviceScope missing("kv_no_such_sound_device");
  const std::vector<uint8_t> wave = MakeWave({.Data = Tone(800)});
  for (TSoundPlayMode mode : {TSoundPlayMode::spSync, TSoundPlayMode::spAsync, TSoundPlayMode::spLoop}) {
    EXPECT_FALSE(Sound::Current().Play(wave, mode)) << static_cast<int>(mode);
    EXPECT_NO_THROW(Sound::Current().Stop()) << static_cast<int>(mode);
  }
}

// Where no thread can be started for a sound, the sound is silent and raises
// nothing; the device it had opened is closed, so the next sound plays.
TEST(SoundTest, ASoundWithoutAThreadIsSilentAndLeavesTheDeviceFree) {
  bool refuse = false;
  auto start = [&refuse](std::function<void()> Body) {
    if (refuse) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    return Sound::StartSystemThread(std::move(Body));
  };
  const std::vector<uint8_t> wave = MakeWave({.Data = Tone(800)});
  for (TSoundPlayMode mode : {TSoundPlayMode::spAsync, TSoundPlayMode::spLoop}) {
    SCOPED_TRACE(static_cast<int>(mode));
    TDeviceLog refused, next;
    Sound::TSoundPlayer player(
        [&, opened = 0](const Sound::TWave& W) mutable { return ClockDevice(opened++ == 0 ? refused : next)(W); },
        start);
    refuse = true;
    bool played = true;
    EXPECT_NO_THROW(played = player.Play(wave, mode));
    refuse = false;
    EXPECT_FALSE(played);
    EXPECT_TRUE(refused.Closed);
    EXPECT_EQ(refused.Written, 0);
    EXPECT_NO_THROW(player.Stop());
    EXPECT_TRUE(player.Play(wave, mode));
    WaitUntil([&] { return next.Written > 0 || next.Closed; });
    player.Stop();
    EXPECT_GT(next.Written, 0);
  }
  // A synchronous sound needs no thread of its own.
  TDeviceLog log;
  Sound::TSoundPlayer player(ClockDevice(log), start);
  refuse = true;
  EXPECT_TRUE(player.Play(MakeWave({.Data = Tone(400)}), TSoundPlayMode::spSync));
  EXPECT_EQ(log.Written, 400);
}

TEST(SoundTest, PlayerWithoutADeviceIsSilentAndStops) {
  // With no service installed the ALSA player plays; on a machine without a
  // sound device every mode returns and raises nothing.
  const std::vector<uint8_t> wave = MakeWave({.Data = Tone(800)});
  for (TSoundPlayMode mode : {TSoundPlayMode::spSync, TSoundPlayMode::spAsync, TSoundPlayMode::spLoop}) {
    EXPECT_NO_THROW(Sound::Current().Play(wave, mode)) << static_cast<int>(mode);
    EXPECT_NO_THROW(Sound::Current().Stop()) << static_cast<int>(mode);
  }
  // Damaged waves are not played and raise nothing either.
  EXPECT_FALSE(Sound::Current().Play({'R', 'I', 'F', 'F', 1, 2}, TSoundPlayMode::spSync));
  EXPECT_FALSE(Sound::Current().Play({}, TSoundPlayMode::spAsync));
  Sound::Current().Stop();
}

}  // namespace SoundTests
