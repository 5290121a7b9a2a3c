// The shipped sound clips: CD-rate PCM that the mixer plays as it is, music loops that join
// without a click, and effects no louder than a few decibels over the music.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace vx::test {
namespace {

// Keeping one channel makes the number of samples equal to the number of frames, so samples
// divided by rate is the length in seconds.
struct Wav {
  int rate = 0, channels = 0, bits = 0;
  std::vector<double> samples;  // the first channel, -1..1
};

// Reads a PCM WAV file; false (with the reason) on anything else.
bool ReadWav(const std::filesystem::path& file, Wav& wav, std::string& why) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Copying the bytes avoids reading a number from an unaligned address. Neither helper checks its
  // range, so callers have to make sure that the bytes are there. WAV numbers are little-endian,
  // as the host must be too.
  auto u32 = [&](size_t at) { uint32_t v; std::memcpy(&v, bytes.data() + at, 4); return v; };
  auto u16 = [&](size_t at) { uint16_t v; std::memcpy(&v, bytes.data() + at, 2); return v; };
  if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    why = "not a RIFF WAVE file";
    return false;
  }
  // The first chunk follows the 12 bytes of "RIFF", the file size and "WAVE". A chunk is a
  // four-letter name, a four-byte size and then its content, so the content begins at at + 8.
  size_t at = 12;
  bool fmt = false;
  while (at + 8 <= bytes.size()) {
    const uint32_t size = u32(at + 4);
    // A chunk that claims more bytes than the file has ends the walk, and the clip counts as
    // having no usable data.
    if (at + 8 + size > bytes.size()) break;
    if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0) {
      if (u16(at + 8) != 1) {
        why = "not PCM";
        return false;
      }
      wav.channels = u16(at + 10);
      wav.rate = static_cast<int>(u32(at + 12));
      wav.bits = u16(at + 22);
      fmt = true;
    } else if (std::memcmp(bytes.data() + at, "data", 4) == 0 && fmt && wav.bits == 16 && wav.channels > 0) {
      // One frame holds a two-byte sample for every channel: 400 bytes of stereo are 100 frames.
      // The loop steps a whole frame at a time and so stays on the first channel.
      const size_t frames = size / (2 * static_cast<size_t>(wav.channels));
      for (size_t i = 0; i < frames; ++i) {
        int16_t s;
        std::memcpy(&s, bytes.data() + at + 8 + i * 2 * wav.channels, 2);
        wav.samples.push_back(s / 32768.0);
      }
      return true;
    }
    // Chunks start at even offsets, so an odd size is followed by a padding byte: a size of 5
    // moves on by 8 + 5 + 1 = 14. Unknown chunks are skipped the same way.
    at += 8 + size + (size & 1);
  }
  why = fmt ? "no 16-bit data chunk" : "no fmt chunk";
  return false;
}

// The floor of 1e-9 gives silence a finite -180 dB, as the logarithm of 0 would be minus infinity.
double Db(double v) { return 20 * std::log10(std::max(v, 1e-9)); }

double Rms(const std::vector<double>& s) {
  double sum = 0;
  for (double v : s) sum += v * v;
  return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
}

// The loudest 100 ms of a clip: how loud an effect is heard.
double Loudness(const Wav& wav) {
  // At 44100 Hz the window is 4410 samples. A clip no longer than that is measured as a whole.
  const size_t window = static_cast<size_t>(wav.rate / 10);
  if (wav.samples.size() <= window) return Rms(wav.samples);
  double sum = 0, best = 0;
  // The sum slides along: each new square is added and, once the window is full, the one that
  // leaves it is taken off. Squares are not negative, so the part sums before that cannot beat the
  // full window, and dividing by the whole window length stays right.
  for (size_t i = 0; i < wav.samples.size(); ++i) {
    sum += wav.samples[i] * wav.samples[i];
    if (i >= window) sum -= wav.samples[i - window] * wav.samples[i - window];
    best = std::max(best, sum);
  }
  return std::sqrt(best / static_cast<double>(window));
}

std::map<std::string, Wav> ShippedClips() {
  std::map<std::string, Wav> clips;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(VENDRIX_ASSETS_DIR) + "/Sounds")) {
    if (entry.path().extension() != ".wav") continue;
    Wav wav;
    std::string why;
    // A failed read is noted without ending the test, so one run names every bad file. The clip
    // still enters the map under its file name without the extension.
    EXPECT_TRUE(ReadWav(entry.path(), wav, why)) << entry.path() << ": " << why;
    clips[entry.path().stem().string()] = std::move(wav);
  }
  return clips;
}

const char* const kMusic[] = {"MenuMusic", "PlayingMusic"};

TEST(SoundClipsTest, EveryClipIsSixteenBitPcmAtCdOrDvdRate) {
  const auto clips = ShippedClips();
  ASSERT_GE(clips.size(), 10u);
  for (const auto& [name, wav] : clips) {
    EXPECT_TRUE(wav.rate == 44100 || wav.rate == 48000) << name << " at " << wav.rate << " Hz";
    EXPECT_EQ(wav.bits, 16) << name;
    EXPECT_FALSE(wav.samples.empty()) << name;
  }
}

TEST(SoundClipsTest, MusicLoopsLastMinutesWithoutAClickWhereTheyJoin) {
  const auto clips = ShippedClips();
  for (const char* name : kMusic) {
    ASSERT_TRUE(clips.count(name)) << name;
    const Wav& wav = clips.at(name);
    EXPECT_GE(static_cast<double>(wav.samples.size()) / wav.rate, 12.0) << name << ": a loop long enough not to nag";
    // The step from the last sample back to the first is no bigger than the music's own steps.
    std::vector<double> steps;
    for (size_t i = 1; i < wav.samples.size(); ++i) steps.push_back(std::fabs(wav.samples[i] - wav.samples[i - 1]));
    std::sort(steps.begin(), steps.end());
    // The 99th percentile of the sorted steps: of 100000 steps, the one at index 99000. The
    // largest step would be too generous a limit, because a single sharp attack could hide a click
    // at the join.
    const double typical = steps[steps.size() * 99 / 100];
    EXPECT_LE(std::fabs(wav.samples.front() - wav.samples.back()), typical) << name;
  }
}

TEST(SoundClipsTest, NoEffectIsMuchLouderThanTheMusicAndNoneClips) {
  const auto clips = ShippedClips();
  ASSERT_TRUE(clips.count("MenuMusic") && clips.count("PlayingMusic"));
  // The louder of the two tracks is the yardstick, measured over its whole length, while effects
  // are measured by their loudest tenth of a second.
  const double music = std::max(Db(Rms(clips.at("MenuMusic").samples)), Db(Rms(clips.at("PlayingMusic").samples)));
  for (const auto& [name, wav] : clips) {
    double peak = 0;
    for (double v : wav.samples) peak = std::max(peak, std::fabs(v));
    // -0.5 dB is about 94% of full scale. This comes before the music is skipped, so it holds for
    // the two tracks as well.
    EXPECT_LT(Db(peak), -0.5) << name << " reaches full scale";
    if (name == "MenuMusic" || name == "PlayingMusic") continue;
    // In amplitude the allowed range runs from about a fifth of the music's level (-14 dB) to
    // about twice it (+6 dB).
    EXPECT_LE(Db(Loudness(wav)), music + 6.0) << name << " is more than 6 dB over the music";
    EXPECT_GE(Db(Loudness(wav)), music - 14.0) << name << " is lost under the music";
  }
}

}  // namespace
}  // namespace vx::test
