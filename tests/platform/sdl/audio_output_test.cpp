/*
 * Checks the SDL_mixer output against the mixer's own state: which channel or music stream is
 * playing and at what volume. The gain test needs no device, the no-device test opens the real
 * ALSA driver with stderr caught, and the remaining tests play a generated tone through an opened
 * output. Voices are started, changed and stopped by the caller's number, and the tests then ask
 * SDL_mixer what became of them.
 */
#include <SDL2/SDL_mixer.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/file_system.h"
#include "platform/core/resources.h"
#include "platform/sdl/sdl_audio_output.h"
#include "support/temp_dir.h"

namespace vx {
namespace {

TEST(SdlAudioGainTest, GainsBecomeMixerVolumes) {
  struct Case {
    float gain;
    int volume;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Gains scale to 0 to 128 and round to the nearest step: 0.1 gives 12.8, so 13, and 0.001 gives
  // 0.128, so 0. Values outside 0 to 1 are held at the ends, and NaN counts as silence.
  for (Case c : {Case{0, 0}, Case{1, MIX_MAX_VOLUME}, Case{0.5f, 64}, Case{0.1f, 13}, Case{2, MIX_MAX_VOLUME},
                 Case{-1, 0}, Case{nan, 0}, Case{0.001f, 0}})
    EXPECT_EQ(SdlAudioOutput::GainToMixVolume(c.gain), c.volume) << c.gain;
  // The mixer's decibel volumes end at the same ends: 0 dB is full volume, -80 dB is silence.
  EXPECT_EQ(SdlAudioOutput::GainToMixVolume(AudioMixer::DecibelsToGain(0)), MIX_MAX_VOLUME);
  EXPECT_EQ(SdlAudioOutput::GainToMixVolume(AudioMixer::DecibelsToGain(AudioMixer::kSilentDb)), 0);
}

// A second of a 440 Hz tone, 16-bit mono at 22050 Hz.
std::string ToneWav() {
  const std::uint32_t rate = 22050, n = rate;
  // WAV numbers are stored low byte first, so the bytes are split by hand and do not depend on the
  // machine's own order.
  auto le16 = [](std::uint16_t v) { return std::string{char(v & 255), char(v >> 8)}; };
  auto le32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  // The RIFF size leaves out its own 8 leading bytes: 36 bytes of remaining header plus the
  // samples. With 22050 samples of 2 bytes that is 36 + 44100 = 44136.
  std::string wav = "RIFF" + le32(36 + n * 2) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(rate) +
                    le32(rate * 2) + le16(2) + le16(16) + "data" + le32(n * 2);
  for (std::uint32_t i = 0; i < n; ++i)
    wav += le16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 2 * 3.14159 * 440 / rate))));
  return wav;
}

TEST(SdlAudioOutputNoDeviceTest, WithoutASoundCardOneClearLineAndNothingFromTheSoundLibrary) {
  // The real driver on this machine (the other tests use the dummy one), with stderr caught.
  const char* before = std::getenv("SDL_AUDIODRIVER");
  // Copied before setenv, which may invalidate the pointer that getenv returned.
  const std::string saved = before ? before : "";
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  test::TempDir dir;
  const std::filesystem::path err = dir.path() / "stderr.txt";
  // Empties the buffer first, so that earlier output goes to the real stderr and is not counted in
  // the file.
  std::fflush(stderr);
  // Swapping descriptor 2 itself also catches what C libraries print; the duplicate is kept to put
  // the original back.
  const int kept = dup(2);
  const int file = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(file, 0);
  dup2(file, 2);
  bool opened = false;
  {
    // The inner block ends the output's life before stderr is restored, so messages from closing
    // it are caught too.
    SdlAudioOutput output;
    opened = output.IsOpen();
  }
  std::fflush(stderr);
  dup2(kept, 2);
  ::close(kept);
  ::close(file);
  if (saved.empty()) unsetenv("SDL_AUDIODRIVER");
  else setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  // GTEST_SKIP returns from the test, so it may only come once stderr and the environment variable
  // have been put back.
  if (opened) GTEST_SKIP() << "this machine has a sound card";
  const std::string text = FileSystem::ReadText(err).value_or("");
  EXPECT_EQ(text.find("ALSA lib"), std::string::npos) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  EXPECT_NE(text.find("no sound"), std::string::npos) << text;
}

class SdlAudioOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    output = std::make_unique<SdlAudioOutput>();
    if (!output->IsOpen()) GTEST_SKIP() << "no audio device (the tests set SDL_AUDIODRIVER=dummy)";
    ASSERT_TRUE(FileSystem::WriteTextAtomic(assets.path() / "Sounds" / "Tone.wav", ToneWav()));
    // The root must be set before the load, which finds Tone.wav by its path under the root
    // without the extension.
    Resources::SetRoot(assets.path());
    clip = AudioClip::Load("Sounds/Tone");
    ASSERT_NE(clip, nullptr);
  }
  void TearDown() override {
    // The output closes while the clip, a member of the fixture, is still alive, so nothing is
    // playing when the samples go.
    output.reset();
    Resources::ResetRoot();
  }
  // The channel playing the tone, or -1.
  int PlayingChannel() {
    // Mix_Playing knows only the channels, not the music stream, so a streamed loop gives -1 here.
    for (int c = 0; c < SdlAudioOutput::kChannels; ++c)
      if (Mix_Playing(c) != 0) return c;
    return -1;
  }
  test::TempDir assets;
  std::unique_ptr<SdlAudioOutput> output;
  std::shared_ptr<AudioClip> clip;
};

TEST_F(SdlAudioOutputTest, VoicesPlayAtTheirGainFollowVolumeChangesAndStop) {
  output->Play(7, clip, 0.5f, false);
  const int channel = PlayingChannel();
  ASSERT_GE(channel, 0);
  // A volume of -1 asks SDL_mixer for the current value without changing it; a gain of 0.5 reads
  // back as 64 of 128.
  EXPECT_EQ(Mix_Volume(channel, -1), 64);
  output->SetGain(7, 0.25f);
  EXPECT_EQ(Mix_Volume(channel, -1), 32);
  output->Stop(7);
  EXPECT_EQ(Mix_Playing(channel), 0);
}

// The music loop streams from its file instead of holding its decoded samples for the whole run;
// a second loop at the same time still plays, on a channel.
TEST_F(SdlAudioOutputTest, TheFirstLoopStreamsAndASecondOnePlaysBesideIt) {
  output->Play(1, clip, 0.5f, true);
  EXPECT_NE(Mix_PlayingMusic(), 0);
  EXPECT_EQ(Mix_VolumeMusic(-1), 64);
  EXPECT_EQ(PlayingChannel(), -1);
  output->Play(2, clip, 1.0f, true);
  const int channel = PlayingChannel();
  ASSERT_GE(channel, 0);
  EXPECT_NE(Mix_PlayingMusic(), 0) << "the second loop took the stream from the first";
  // Voice 1 must still lead to the stream after voice 2 has started, so the change shows in the
  // music volume: 0.25 gives 32.
  output->SetGain(1, 0.25f);
  EXPECT_EQ(Mix_VolumeMusic(-1), 32);
  output->Stop(1);
  EXPECT_EQ(Mix_PlayingMusic(), 0);
  // Each loop stops alone: ending the stream must leave the second loop's channel playing.
  EXPECT_NE(Mix_Playing(channel), 0);
  output->Stop(2);
  EXPECT_EQ(Mix_Playing(channel), 0);
}

TEST_F(SdlAudioOutputTest, OneShotsPlayWithoutAVoice) {
  output->PlayOneShot(clip, 1.0f);
  const int channel = PlayingChannel();
  ASSERT_GE(channel, 0);
  EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME);
  // Stopping an unknown voice leaves the sound alone.
  output->Stop(12345);
  EXPECT_NE(Mix_Playing(channel), 0);
}

}  // namespace
}  // namespace vx
