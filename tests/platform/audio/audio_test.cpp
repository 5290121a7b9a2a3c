/*
 * Plays clips through the engine and reads back the gain that the mixer recorded for each play.
 * The engine tests write an asset first, since clips and materials are looked up by a path without
 * extension, then change the mixer or advance the clock. The last test covers the other branch:
 * assets that are absent or malformed, which must end in a warning and a usable result.
 */
#include <gtest/gtest.h>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/render/material.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace vx {
namespace {

// A PCM WAV of `seconds` of silence at 8 kHz mono 8-bit.
std::string Wav(double seconds) {
  // One byte per sample makes n both the sample count and the data size: 0.5 s gives 4000.
  std::uint32_t n = static_cast<std::uint32_t>(8000 * seconds);
  auto le32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  // The RIFF size leaves out its own first 8 bytes, so it is the other 36 header bytes plus the
  // data.
  std::string wav = "RIFF" + le32(36 + n) + "WAVEfmt " + le32(16);
  wav += std::string{1, 0, 1, 0} + le32(8000) + le32(8000) + std::string{1, 0, 8, 0};
  // 8-bit WAV samples are unsigned, so silence is the midpoint 128, not 0.
  wav += "data" + le32(n) + std::string(n, char(128));
  return wav;
}

class AudioTest : public test::EngineFixture {};

TEST(AudioMixerTest, DecibelsMapToGains) {
  struct Case {
    float db, gain;
  };
  for (Case c : {Case{0, 1}, Case{-80, 0}, Case{-120, 0}, Case{-20, 0.1f}, Case{-6.0206f, 0.5f}})
    EXPECT_NEAR(AudioMixer::DecibelsToGain(c.db), c.gain, 1e-4) << c.db << " dB";
}

TEST_F(AudioTest, SourcesFollowTheirMixerVolumeAndStopAfterTheirClip) {
  WriteAsset("Sounds/Beep.wav", Wav(0.5));
  auto& mixer = engine.System<AudioMixer>();
  auto* source = engine.CreateObject("Speaker")->AddComponent<AudioSource>();
  source->SetClip("Sounds/Beep");
  ASSERT_NE(source->clip(), nullptr);
  EXPECT_NEAR(source->clip()->length(), 0.5, 1e-3);
  mixer.SetFloat("SfxVol", -20);
  source->Play();
  ASSERT_EQ(mixer.recording().played.size(), 1u);
  EXPECT_NEAR(mixer.recording().played[0].gain, 0.1f, 1e-4);
  EXPECT_TRUE(source->isPlaying());
  Advance(0.6);
  EXPECT_FALSE(source->isPlaying());
  mixer.SetFloat("SfxVol", -80);
  source->PlayOneShot(source->clip());
  // Compared exactly: 10^(-80/20) would still be 0.0001, but the bottom of the scale must be true
  // silence.
  EXPECT_EQ(mixer.recording().played.back().gain, 0.0f);
}

TEST_F(AudioTest, MissingResourcesWarnAndGiveSafeDefaults) {
  test::LogCapture log;
  EXPECT_EQ(engine.System<AudioMixer>().Clip("Sounds/None"), nullptr);
  auto material = engine.System<MaterialLibrary>().Get("Materials/None");
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->color, Color::White());
  WriteAsset("Materials/Broken.json", R"({"color": 12})");
  EXPECT_EQ(engine.System<MaterialLibrary>().Get("Materials/Broken")->color, Color::White());
  EXPECT_TRUE(log.Contains("sound not found: Sounds/None"));
  EXPECT_TRUE(log.Contains("Materials/Broken is malformed"));
}

}  // namespace
}  // namespace vx
