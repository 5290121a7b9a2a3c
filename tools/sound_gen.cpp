// Writes the game's sound clips as small WAV files (mono, 16-bit, 11025 Hz), all synthesised:
// menu music, playing music, coin, unlock, "Woosh Out", beep and button, and the table elements'
// arrow, slower, spin pad, switch off/on and black hole.
//   sound_gen OUTPUT_FOLDER
// The clips under assets/Sounds/ were made with it; run it again after changing a recipe.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 11025;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Samples = std::vector<double>;

double NoteHz(int semitones_from_a4) { return 440.0 * std::pow(2.0, semitones_from_a4 / 12.0); }

// A soft square-ish tone: a sine with a little of its third harmonic, under an attack/release envelope.
void AddTone(Samples& out, double start, double length, double hz, double gain) {
  size_t first = static_cast<size_t>(start * kRate);
  size_t count = static_cast<size_t>(length * kRate);
  if (out.size() < first + count) out.resize(first + count, 0.0);
  for (size_t i = 0; i < count; ++i) {
    double t = static_cast<double>(i) / kRate;
    double env = std::min(1.0, t / 0.01) * std::min(1.0, (length - t) / 0.05);
    double phase = kTwoPi * hz * t;
    out[first + i] += gain * env * (std::sin(phase) + 0.25 * std::sin(3 * phase));
  }
}

// A melody over a bass line, looping cleanly (every note ends before the loop point).
Samples Music(const std::vector<int>& melody, const std::vector<int>& bass, double beat) {
  Samples out;
  for (size_t i = 0; i < melody.size(); ++i) AddTone(out, i * beat, beat * 0.9, NoteHz(melody[i]), 0.22);
  for (size_t i = 0; i < bass.size(); ++i) AddTone(out, i * beat * 2, beat * 1.9, NoteHz(bass[i] - 24), 0.18);
  out.resize(static_cast<size_t>(melody.size() * beat * kRate), 0.0);
  return out;
}

Samples Sequence(const std::vector<int>& notes, double step, double gain) {
  Samples out;
  for (size_t i = 0; i < notes.size(); ++i) AddTone(out, i * step, step * 1.5, NoteHz(notes[i]), gain);
  return out;
}

// Filtered noise whose pitch falls: the panels' slide-out sound.
Samples Woosh() {
  Samples out(static_cast<size_t>(0.35 * kRate));
  uint32_t seed = 12345;
  double low = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    double noise = (static_cast<double>(seed >> 8) / (1 << 24)) * 2.0 - 1.0;
    double t = static_cast<double>(i) / out.size();
    double cutoff = 0.35 * (1.0 - t) + 0.02;
    low += cutoff * (noise - low);
    out[i] = 0.8 * low * std::sin(std::numbers::pi * t);
  }
  return out;
}

bool WriteWav(const std::filesystem::path& file, const Samples& samples) {
  std::ofstream out(file, std::ios::binary);
  if (!out) return false;
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  u32(36 + data_bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(data_bytes);
  for (double s : samples) u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32000))));
  return static_cast<bool>(out);
}

// --- table element sounds (arrow, slower, spin pad, switch off/on, black hole) ---------------------
// A block of its own: short synthetic effects that need nothing from the recipes above.
namespace element_sounds {

// A sine sweeping from one pitch to another under a quick attack and an exponential decay.
Samples Sweep(double length, double from_hz, double to_hz, double gain, double decay) {
  Samples out(static_cast<size_t>(length * kRate));
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double hz = from_hz + (to_hz - from_hz) * (t / length);
    phase += kTwoPi * hz / kRate;
    double env = std::min(1.0, t / 0.004) * std::exp(-t * decay);
    out[i] = gain * env * std::sin(phase);
  }
  return out;
}

// Soft noise, low-passed, under a decaying envelope (a brush on felt).
Samples Rub(double length, double cutoff, double gain) {
  Samples out(static_cast<size_t>(length * kRate));
  uint32_t seed = 777;
  double low = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    double noise = (static_cast<double>(seed >> 8) / (1 << 24)) * 2.0 - 1.0;
    double t = static_cast<double>(i) / out.size();
    low += cutoff * (noise - low);
    out[i] = gain * low * (1.0 - t) * std::min(1.0, t * 40);
  }
  return out;
}

Samples Mix(Samples a, const Samples& b) {
  if (a.size() < b.size()) a.resize(b.size(), 0.0);
  for (size_t i = 0; i < b.size(); ++i) a[i] += b[i];
  return a;
}

std::vector<std::pair<std::string, std::function<Samples()>>> Clips() {
  return {
      {"Arrow", [] { return Sweep(0.18, 500, 1400, 0.45, 14); }},
      {"Slower", [] { return Rub(0.25, 0.08, 1.6); }},
      {"Spin", [] { return Mix(Sweep(0.22, 900, 300, 0.35, 10), Sweep(0.22, 1350, 450, 0.12, 10)); }},
      {"SwitchOff", [] { return Mix(Sweep(0.12, 1200, 1200, 0.4, 25), Sweep(0.2, 600, 300, 0.3, 12)); }},
      {"SwitchOn", [] { return Mix(Sweep(0.12, 800, 800, 0.4, 25), Sweep(0.2, 300, 600, 0.3, 12)); }},
      {"BlackHole", [] { return Mix(Sweep(0.7, 420, 60, 0.5, 4), Rub(0.7, 0.03, 1.2)); }},
  };
}

}  // namespace element_sounds

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sound_gen OUTPUT_FOLDER\n");
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  // Semitones from A4. A calm C-major loop for the menus, a livelier A-minor one for play.
  std::vector<std::pair<std::string, std::function<Samples()>>> clips = {
      {"MenuMusic", [] { return Music({3, 7, 10, 7, 5, 8, 12, 8, 3, 7, 10, 15, 14, 10, 7, 3}, {3, 8, 3, 10, 3, 8, 10, 3}, 0.375); }},
      {"PlayingMusic", [] { return Music({0, 3, 7, 12, 10, 7, 3, 7, 5, 8, 12, 8, 7, 3, 0, -2}, {0, 0, 5, 7, 0, 0, 5, 7}, 0.25); }},
      {"Coin", [] { return Sequence({14, 19}, 0.07, 0.5); }},
      {"Unlock", [] { return Sequence({3, 7, 10, 15}, 0.08, 0.45); }},
      {"Woosh Out", [] { return Woosh(); }},
      {"Beep", [] { return Sequence({12}, 0.12, 0.5); }},
      {"Button", [] { return Sequence({19}, 0.025, 0.4); }},
  };
  for (auto& clip : element_sounds::Clips()) clips.push_back(std::move(clip));
  for (const auto& [name, make] : clips) {
    auto file = dir / (name + ".wav");
    if (!WriteWav(file, make())) {
      std::fprintf(stderr, "sound_gen: cannot write %s\n", file.string().c_str());
      return 1;
    }
  }
  return 0;
}
