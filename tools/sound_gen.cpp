// Writes the game's sound clips as WAV files (mono, 16-bit, 44100 Hz), all synthesised here:
// the menu and playing music loops, and every effect (shot, hole, wrong ball, coins, stars,
// timer, panels, buttons, and the table elements' arrow, slower, spin pad, switch off/on and
// black hole).
//   sound_gen OUTPUT_FOLDER
// The clips under assets/Sounds/ were made with it; run it again after changing a recipe
// (`cmake --build <build> --target sounds`). It prints each clip's length, peak and loudness.
//
// How the sounds are made:
// - Tones are additive: a fundamental and a few partials, each with its own decay, and none above
//   0.45 of the sample rate, so nothing folds back (no aliasing). Bells and chimes are two-operator
//   FM with a decaying index (sidebands fall away fast; the carriers stay far below Nyquist).
// - Plucked notes (the music's arpeggios) are Karplus-Strong strings: a noise burst through a
//   tuned delay line with an averaging filter, which is band-limited by nature.
// - Noise (woosh, shot, hats, confetti) goes through state-variable filters swept in time.
// - Every sound has an attack/decay/sustain/release envelope: no clicks at its start or end.
// - The music is a chord pad (detuned additive voices), a plucked arpeggio, a soft bass and, in
//   play, a light kit, through a small Schroeder reverb; it is rendered twice through and the
//   second pass kept, so the reverb tail of the end flows into the start and the loop is seamless.
// - Levels are balanced by loudness (RMS): the music sits at -20 dBFS, the effects at -17 dBFS
//   (3 dB over the music), peaks held under -1 dBFS.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kNyquistGuard = 0.45 * kRate;  // no partial above this

using Samples = std::vector<double>;

double NoteHz(int semitones_from_a4) { return 440.0 * std::pow(2.0, semitones_from_a4 / 12.0); }

size_t At(double seconds) { return static_cast<size_t>(std::max(0.0, seconds) * kRate); }

void Fit(Samples& out, size_t size) {
  if (out.size() < size) out.resize(size, 0.0);
}

// A plain noise source (same numbers every run).
struct Noise {
  uint32_t seed = 12345;
  double Next() {
    seed = seed * 1664525u + 1013904223u;
    return (static_cast<double>(seed >> 8) / (1 << 24)) * 2.0 - 1.0;
  }
};

// Attack / decay / sustain level / release, for a note held `hold` seconds (attack and decay
// included); the release follows the hold.
struct Adsr {
  double attack = 0.005, decay = 0.1, sustain = 0.6, release = 0.1;
  double operator()(double t, double hold) const {
    if (t < 0) return 0;
    double level;
    if (t < attack) level = t / attack;
    else if (t < attack + decay) level = 1.0 - (1.0 - sustain) * (t - attack) / decay;
    else level = sustain;
    if (t > hold) {
      const double held = (*this)(hold - 1e-9, hold + 1);
      const double r = (t - hold) / release;
      return r >= 1 ? 0 : held * (1 - r) * (1 - r);
    }
    return level;
  }
  double length(double hold) const { return hold + release; }
};

// A state-variable filter (Chamberlin, run twice per sample for stability at high cut-offs).
struct Svf {
  double low = 0, band = 0;
  // Returns {low, band, high} for cut-off hz and damping q (0.1 sharp .. 1.4 soft).
  std::array<double, 3> Step(double in, double hz, double q) {
    const double f = 2.0 * std::sin(std::numbers::pi * std::min(hz, 0.2 * kRate) / (2.0 * kRate));
    double high = 0;
    for (int i = 0; i < 2; ++i) {
      low += f * band;
      high = in - low - q * band;
      band += f * high;
    }
    return {low, band, high};
  }
};

// --- voices ------------------------------------------------------------------------------------

// An additive tone: partial k (1-based) at k x hz with gain 1/k^tilt and a decay that grows with
// k (bright at the attack, mellow as it rings).
void AddPartials(Samples& out, double start, double hold, double hz, double gain, const Adsr& env,
                 int partials, double tilt, double partial_decay) {
  const size_t first = At(start), count = At(env.length(hold));
  Fit(out, first + count);
  for (int k = 1; k <= partials; ++k) {
    const double f = hz * k;
    if (f > kNyquistGuard) break;
    const double g = gain / std::pow(k, tilt);
    const double phase0 = 0.37 * k;
    for (size_t i = 0; i < count; ++i) {
      const double t = static_cast<double>(i) / kRate;
      out[first + i] += g * env(t, hold) * std::exp(-partial_decay * (k - 1) * t) * std::sin(kTwoPi * f * t + phase0);
    }
  }
}

// A soft tone, the recipe of the short interface sounds: a sine with a touch of its 2nd and 3rd
// partials under a quick attack and a smooth release. `length` is the whole note.
void AddTone(Samples& out, double start, double length, double hz, double gain) {
  Adsr env{0.004, length * 0.3, 0.7, std::min(0.08, length * 0.5)};
  AddPartials(out, start, std::max(0.0, length - env.release), hz, gain, env, 3, 1.6, 6.0);
}

// A two-operator FM bell: carrier hz, modulator at ratio x hz, index falling from `index` to 0.
void AddBell(Samples& out, double start, double length, double hz, double gain, double ratio = 1.4,
             double index = 2.5) {
  const size_t first = At(start), count = At(length);
  Fit(out, first + count);
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double amp = std::min(1.0, t / 0.002) * std::exp(-t * 4.5 / length);
    const double idx = index * std::exp(-t * 9.0 / length);
    const double mod = idx * std::sin(kTwoPi * hz * ratio * t);
    out[first + i] += gain * amp * std::sin(kTwoPi * hz * t + mod);
  }
}

// A Karplus-Strong pluck.
void AddPluck(Samples& out, double start, double length, double hz, double gain, double brightness = 0.5,
              uint32_t seed = 1) {
  const size_t first = At(start), count = At(length);
  Fit(out, first + count);
  const size_t period = std::max<size_t>(2, static_cast<size_t>(std::lround(kRate / hz)));
  std::vector<double> line(period);
  Noise noise{seed * 2654435761u + 7};
  Svf soften;
  for (double& v : line) v = soften.Step(noise.Next(), 1500 + 6000 * brightness, 0.7)[0];
  size_t pos = 0;
  double last = 0;
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double v = line[pos];
    const double next = line[(pos + 1) % period];
    line[pos] = 0.996 * 0.5 * (v + next);
    pos = (pos + 1) % period;
    const double fade = std::min(1.0, (length - t) / 0.05);
    last = v;
    out[first + i] += gain * v * std::min(1.0, t / 0.002) * fade;
  }
  (void)last;
}

// A pad voice: a few detuned additive saw-like voices, slow attack and release.
void AddPad(Samples& out, double start, double hold, double hz, double gain) {
  Adsr env{0.6, 0.4, 0.8, 0.9};
  for (double detune : {-0.06, 0.0, 0.05})
    AddPartials(out, start, hold, hz * std::pow(2.0, detune / 12.0), gain / 3, env, 7, 1.3, 1.2);
}

// Filtered noise with a cut-off sweeping from `from_hz` to `to_hz`, under an envelope.
void AddNoise(Samples& out, double start, double length, double gain, double from_hz, double to_hz, double q,
              int mode /*0 low, 1 band, 2 high*/, double attack = 0.005, uint32_t seed = 99) {
  const size_t first = At(start), count = At(length);
  Fit(out, first + count);
  Noise noise{seed};
  Svf filter;
  for (size_t i = 0; i < count; ++i) {
    const double u = static_cast<double>(i) / count;
    const double t = static_cast<double>(i) / kRate;
    const double hz = from_hz * std::pow(to_hz / from_hz, u);
    const double env = std::min(1.0, t / attack) * std::pow(1 - u, 1.6);
    out[first + i] += gain * env * filter.Step(noise.Next(), hz, q)[mode];
  }
}

// A kick: a sine whose pitch drops fast, with a click of filtered noise.
void AddKick(Samples& out, double start, double gain) {
  const size_t first = At(start), count = At(0.32);
  Fit(out, first + count);
  double phase = 0;
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double hz = 48 + 90 * std::exp(-t * 28);
    phase += kTwoPi * hz / kRate;
    out[first + i] += gain * std::min(1.0, t / 0.001) * std::exp(-t * 11) * std::sin(phase);
  }
  AddNoise(out, start, 0.02, gain * 0.25, 3000, 1500, 0.8, 1, 0.0005, 3);
}

// A thud (the ball meeting something): a low sine drop and a muffled knock.
void AddThud(Samples& out, double start, double gain, double hz = 140) {
  const size_t first = At(start), count = At(0.18);
  Fit(out, first + count);
  double phase = 0;
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kRate;
    phase += kTwoPi * (hz * (0.6 + 0.4 * std::exp(-t * 40))) / kRate;
    out[first + i] += gain * std::min(1.0, t / 0.0015) * std::exp(-t * 26) * std::sin(phase);
  }
  AddNoise(out, start, 0.05, gain * 0.5, 900, 300, 1.0, 0, 0.001, 17);
}

// A Schroeder reverb (four combs into two all-passes), mixed in at `wet`.
Samples Reverb(const Samples& in, double wet, double room = 0.78) {
  const std::array<int, 4> combs = {1557, 1617, 1491, 1422};
  const std::array<int, 2> passes = {225, 556};
  Samples out(in.size(), 0.0);
  for (int len : combs) {
    std::vector<double> buf(static_cast<size_t>(len), 0.0);
    size_t p = 0;
    double damp = 0;
    for (size_t i = 0; i < in.size(); ++i) {
      const double y = buf[p];
      damp = y * 0.6 + damp * 0.4;
      buf[p] = in[i] + damp * room;
      p = (p + 1) % buf.size();
      out[i] += y * 0.25;
    }
  }
  for (int len : passes) {
    std::vector<double> buf(static_cast<size_t>(len), 0.0);
    size_t p = 0;
    for (double& s : out) {
      const double b = buf[p];
      const double y = -s + b;
      buf[p] = s + b * 0.5;
      p = (p + 1) % buf.size();
      s = y;
    }
  }
  Samples mix(in.size());
  for (size_t i = 0; i < in.size(); ++i) mix[i] = in[i] * (1 - wet) + out[i] * wet;
  return mix;
}

// --- levels ------------------------------------------------------------------------------------

double Rms(const Samples& s) {
  double sum = 0;
  for (double v : s) sum += v * v;
  return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
}

double Peak(const Samples& s) {
  double p = 0;
  for (double v : s) p = std::max(p, std::fabs(v));
  return p;
}

// Loudness of a short effect: the RMS of its loudest 100 ms (a long tail does not make a click
// seem quiet).
double EffectLoudness(const Samples& s) {
  const size_t w = At(0.1);
  if (s.size() <= w) return Rms(s);
  double sum = 0, best = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    sum += s[i] * s[i];
    if (i >= w) sum -= s[i - w] * s[i - w];
    best = std::max(best, sum);
  }
  return std::sqrt(best / static_cast<double>(w));
}

double Db(double v) { return v > 0 ? 20 * std::log10(v) : -120; }

// Scales to a loudness (dBFS), holding the peak under -1 dBFS.
void Normalize(Samples& s, double loudness, double target_db) {
  if (loudness <= 0) return;
  double gain = std::pow(10.0, target_db / 20) / loudness;
  const double peak = Peak(s) * gain;
  const double ceiling = std::pow(10.0, -1.0 / 20);
  if (peak > ceiling) gain *= ceiling / peak;
  for (double& v : s) v *= gain;
}

// Short fades at both ends, so that no clip starts or stops on a jump.
void Edges(Samples& s, double in = 0.002, double out = 0.01) {
  const size_t a = std::min(s.size(), At(in)), b = std::min(s.size(), At(out));
  for (size_t i = 0; i < a; ++i) s[i] *= static_cast<double>(i) / a;
  for (size_t i = 0; i < b; ++i) s[s.size() - 1 - i] *= static_cast<double>(i) / b;
}

// --- the music ---------------------------------------------------------------------------------

// Renders `bars` bars (4 beats each) of a pattern twice and keeps the second pass, so that the
// reverb and the ringing notes of the end carry over into the start: the loop joins seamlessly
// (notes and reverb die away within one pass).
Samples Loop(double beat, int bars, double wet, const std::function<void(Samples&, double offset)>& pattern) {
  const double length = beat * 4 * bars;
  Samples two;
  pattern(two, 0);
  pattern(two, length);
  Fit(two, At(length * 2) + At(3));
  // The second pass already holds the first pass's ringing notes and reverb at its start, just
  // as a third pass would: on its own it is one period of the endless loop.
  const Samples verb = Reverb(two, wet);
  Samples wrapped(verb.begin() + static_cast<std::ptrdiff_t>(At(length)),
                  verb.begin() + static_cast<std::ptrdiff_t>(At(length * 2)));
  return wrapped;
}

// A calm loop for the menus: C major, 84 beats a minute, I-vi-IV-V over eight bars (two rounds of
// the chords), a pad, a plucked arpeggio that varies in the second half, a soft bass.
Samples MenuMusic() {
  const double beat = 60.0 / 84;
  // Chords as semitones from A4: C (C E G), Am (A C E), F (F A C), G (G B D).
  const std::vector<std::vector<int>> chords = {{-9, -5, -2}, {-12, -9, -5}, {-16, -12, -9}, {-14, -10, -7}};
  return Loop(beat, 8, 0.32, [&](Samples& out, double offset) {
    for (int bar = 0; bar < 8; ++bar) {
      const auto& chord = chords[bar % 4];
      const double t0 = offset + bar * 4 * beat;
      for (int note : chord) AddPad(out, t0, 4 * beat - 0.2, NoteHz(note), 0.05);
      AddPartials(out, t0, 2 * beat, NoteHz(chord[0] - 12), 0.16, Adsr{0.02, 0.3, 0.5, 0.4}, 4, 1.8, 3);
      AddPartials(out, t0 + 2 * beat, 1.6 * beat, NoteHz(chord[2] - 24), 0.13, Adsr{0.02, 0.3, 0.5, 0.4}, 4, 1.8, 3);
      // Arpeggio in eighths: up the chord and an octave, the second half with a turn at the top.
      const std::vector<int> up = {chord[0] + 12, chord[1] + 12, chord[2] + 12, chord[0] + 24};
      const bool turn = bar >= 4;
      for (int e = 0; e < 8; ++e) {
        const int idx = turn ? std::array<int, 8>{0, 1, 2, 3, 2, 1, 2, 3}[e] : std::array<int, 8>{0, 1, 2, 1, 3, 2, 1, 2}[e];
        AddPluck(out, t0 + e * beat / 2, 1.4, NoteHz(up[idx]), 0.11, 0.35, static_cast<uint32_t>(bar * 8 + e + 1));
      }
      // A bell on the first beat of every other bar.
      if (bar % 2 == 0) AddBell(out, t0, 2.2, NoteHz(chord[2] + 24), 0.035, 3.5, 1.2);
    }
  });
}

// A livelier loop for play: A minor, 112 beats a minute, Am-F-C-G, a light kit (kick on 1 and 3,
// soft hats on the off-beats), a plucked sixteenth figure, a bass line, and a thinner pad so the
// effects sit on top.
Samples PlayingMusic() {
  const double beat = 60.0 / 112;
  const std::vector<std::vector<int>> chords = {{-12, -9, -5}, {-16, -12, -9}, {-9, -5, -2}, {-14, -10, -7}};
  return Loop(beat, 8, 0.22, [&](Samples& out, double offset) {
    for (int bar = 0; bar < 8; ++bar) {
      const auto& chord = chords[bar % 4];
      const double t0 = offset + bar * 4 * beat;
      for (int note : chord) AddPad(out, t0, 4 * beat - 0.25, NoteHz(note), 0.03);
      for (int b = 0; b < 4; ++b) {
        const double tb = t0 + b * beat;
        if (b % 2 == 0) AddKick(out, tb, 0.30);
        AddNoise(out, tb + beat / 2, 0.06, 0.05, 9000, 7000, 0.6, 2, 0.001, static_cast<uint32_t>(bar * 4 + b + 11));
        const int bass = (b == 3 && bar % 2 == 1) ? chord[1] - 24 : chord[0] - 24;
        AddPartials(out, tb, beat * 0.7, NoteHz(bass), 0.16, Adsr{0.005, 0.15, 0.4, 0.08}, 5, 1.5, 6);
      }
      const std::vector<int> figure = {0, 2, 1, 2, 0, 2, 1, 3};
      const std::vector<int> notes = {chord[0] + 12, chord[1] + 12, chord[2] + 12, chord[0] + 24};
      for (int s = 0; s < 8; ++s)
        AddPluck(out, t0 + s * beat / 2, 0.6, NoteHz(notes[figure[(s + bar) % 8]]), 0.09, 0.55,
                 static_cast<uint32_t>(bar * 16 + s + 5));
      if (bar % 4 == 3) AddBell(out, t0 + 3 * beat, 1.6, NoteHz(chord[0] + 24), 0.04, 2.0, 1.5);
    }
  });
}

// --- the effects -------------------------------------------------------------------------------

// Notes one after the other, each a soft tone (short interface sounds and jingles; the table
// elements' recipes use it).
[[maybe_unused]] Samples Sequence(const std::vector<int>& notes, double step, double gain) {
  Samples out;
  for (size_t i = 0; i < notes.size(); ++i) AddTone(out, i * step, step * 1.5, NoteHz(notes[i]), gain);
  return out;
}

// Notes one after the other as bells, with a little room.
Samples Chime(const std::vector<int>& notes, double step, double ring, double gain) {
  Samples out;
  for (size_t i = 0; i < notes.size(); ++i) {
    AddBell(out, i * step, ring, NoteHz(notes[i]), gain, 2.0, 1.6);
    AddPartials(out, i * step, 0.02, NoteHz(notes[i] + 12), gain * 0.3, Adsr{0.002, 0.05, 0.3, 0.25}, 2, 1, 4);
  }
  Fit(out, out.size() + At(0.3));
  return Reverb(out, 0.2, 0.6);
}

// Filtered noise whose pitch falls: the panels' slide-out sound.
Samples Woosh() {
  Samples out;
  AddNoise(out, 0, 0.35, 0.9, 3200, 500, 0.5, 1, 0.08, 12345);
  return out;
}

// The shot: a short swish of air and a soft knock of the cue.
Samples Shot() {
  Samples out;
  AddNoise(out, 0, 0.22, 0.7, 1800, 5200, 0.6, 1, 0.02, 4242);
  AddThud(out, 0, 0.6, 180);
  return out;
}

// The ball drops into a hole: the clunk of the drop, a roll in the cup, a rising major chime.
Samples BallInHole() {
  Samples out;
  AddThud(out, 0, 0.8, 110);
  AddThud(out, 0.07, 0.35, 90);
  AddNoise(out, 0.02, 0.18, 0.15, 600, 250, 0.9, 1, 0.005, 7);
  Samples chime = Chime({3, 7, 10, 15}, 0.07, 0.7, 0.35);
  Fit(out, At(0.12) + chime.size());
  for (size_t i = 0; i < chime.size(); ++i) out[At(0.12) + i] += chime[i];
  return out;
}

// A wrong colour: a dull drop and two falling buzzy tones (band-limited, odd partials).
Samples WrongBall() {
  Samples out;
  AddThud(out, 0, 0.7, 100);
  Adsr env{0.01, 0.1, 0.7, 0.12};
  AddPartials(out, 0.08, 0.18, NoteHz(-5), 0.3, env, 9, 1.0, 2);
  AddPartials(out, 0.30, 0.36, NoteHz(-11), 0.3, env, 9, 1.0, 2);
  return Reverb(out, 0.15, 0.5);
}

// A timer beep: a clean two-partial tone.
Samples Beep() {
  Samples out;
  AddPartials(out, 0, 0.1, NoteHz(15), 0.5, Adsr{0.003, 0.03, 0.8, 0.05}, 2, 2.5, 0);
  return out;
}

// A button: a tiny pop (a sine blip with a falling pitch).
Samples Button() {
  Samples out(At(0.05), 0.0);
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    phase += kTwoPi * (900 + 1400 * std::exp(-t * 90)) / kRate;
    out[i] = 0.6 * std::min(1.0, t / 0.0008) * std::exp(-t * 70) * std::sin(phase);
  }
  return out;
}

// A tick of the score counter: a very short high blip.
Samples Tick() {
  Samples out;
  AddPartials(out, 0, 0.01, NoteHz(27), 0.4, Adsr{0.0008, 0.01, 0.3, 0.02}, 2, 2, 20);
  return out;
}

// A coin: two bright bell notes (a fourth up).
Samples Coin() { return Chime({26, 31}, 0.075, 0.55, 0.4); }

// A level opened: a rising arpeggio of bells.
Samples Unlock() { return Chime({15, 19, 22, 27, 31}, 0.08, 0.8, 0.35); }

// A scored hole's points: a light pop and a bright fifth.
Samples Score() {
  Samples out = Chime({22, 29}, 0.05, 0.45, 0.3);
  AddNoise(out, 0, 0.04, 0.2, 4000, 2000, 0.7, 1, 0.001, 55);
  return out;
}

// A star stamped on the completed dialog: a thump and a chime a step higher for each star.
Samples Star(int index) {
  Samples out;
  AddThud(out, 0, 0.9, 120);
  const int base = 15 + 4 * index;  // C, E, G a fifth above each other
  Samples chime = Chime({base, base + 7}, 0.04, 0.9, 0.32);
  Fit(out, At(0.015) + chime.size());
  for (size_t i = 0; i < chime.size(); ++i) out[At(0.015) + i] += chime[i];
  return out;
}

// The confetti: a party pop (noise burst) and a sparkle of high bells.
Samples Confetti() {
  Samples out;
  AddNoise(out, 0, 0.12, 0.8, 2500, 900, 0.5, 1, 0.001, 77);
  AddThud(out, 0, 0.5, 160);
  const std::vector<int> sparkle = {31, 36, 34, 39, 38, 43};
  for (size_t i = 0; i < sparkle.size(); ++i) AddBell(out, 0.06 + 0.045 * i, 0.5, NoteHz(sparkle[i]), 0.08, 3.0, 1.0);
  return Reverb(out, 0.2, 0.6);
}

// Time is up: three falling tones.
Samples Timeout() {
  Samples out;
  Adsr env{0.01, 0.1, 0.7, 0.15};
  const std::vector<int> notes = {7, 3, -2};
  for (size_t i = 0; i < notes.size(); ++i) AddPartials(out, i * 0.18, 0.12 + (i == 2 ? 0.25 : 0), NoteHz(notes[i]), 0.35, env, 6, 1.3, 3);
  return Reverb(out, 0.18, 0.55);
}

// No hits: a low, hollow two-note fall.
Samples NoHits() {
  Samples out;
  Adsr env{0.02, 0.15, 0.6, 0.2};
  AddPartials(out, 0, 0.25, NoteHz(-9), 0.4, env, 7, 1.2, 2);
  AddPartials(out, 0.3, 0.4, NoteHz(-16), 0.4, env, 7, 1.2, 2);
  return Reverb(out, 0.18, 0.55);
}

// Out of balls: a soft descending run.
Samples NoMoreBalls() {
  Samples out;
  const std::vector<int> notes = {10, 7, 3, 0};
  for (size_t i = 0; i < notes.size(); ++i) AddPluck(out, i * 0.1, 0.5, NoteHz(notes[i]), 0.6, 0.45, static_cast<uint32_t>(i + 3));
  return Reverb(out, 0.2, 0.6);
}

// A penalty (and the wrong-colour panel): a short low buzz twice.
Samples Penalty() {
  Samples out;
  Adsr env{0.005, 0.05, 0.8, 0.06};
  AddPartials(out, 0, 0.12, NoteHz(-14), 0.3, env, 11, 0.9, 1);
  AddPartials(out, 0.18, 0.2, NoteHz(-14), 0.3, env, 11, 0.9, 1);
  return out;
}

bool WriteWav(const std::filesystem::path& file, const Samples& samples) {
  std::filesystem::path tmp = file;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary);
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
    for (double s : samples)
      u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(s, -1.0, 1.0) * 32767))));
    if (!out) return false;
  }
  std::error_code error;
  std::filesystem::rename(tmp, file, error);
  return !error;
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
  constexpr double kMusicDb = -20.0;
  constexpr double kEffectDb = -17.0;
  struct Clip {
    std::string name;
    std::function<Samples()> make;
    bool music = false;
    double offset_db = 0;  // under the effects' level: sounds played many times in a row
  };
  std::vector<Clip> clips = {
      {"MenuMusic", MenuMusic, true},
      {"PlayingMusic", PlayingMusic, true},
      {"Shot", Shot},
      {"BallInHole", BallInHole},
      {"WrongBall", WrongBall},
      {"Coin", Coin},
      {"Unlock", Unlock},
      {"Woosh Out", Woosh},
      {"Beep", Beep},
      {"Button", Button, false, -3},
      {"Tick", Tick, false, -8},
      {"Score", Score},
      {"Star1", [] { return Star(0); }},
      {"Star2", [] { return Star(1); }},
      {"Star3", [] { return Star(2); }},
      {"Confetti", Confetti},
      {"Timeout", Timeout},
      {"NoHits", NoHits},
      {"NoMoreBalls", NoMoreBalls},
      {"Penalty", Penalty},
  };
  for (auto& [name, make] : element_sounds::Clips()) clips.push_back({name, std::move(make)});
  for (const auto& clip : clips) {
    Samples samples = clip.make();
    if (clip.music) {
      Normalize(samples, Rms(samples), kMusicDb + clip.offset_db);  // a loop: no edge fades, it joins itself
    } else {
      Edges(samples);
      Normalize(samples, EffectLoudness(samples), kEffectDb + clip.offset_db);
    }
    auto file = dir / (clip.name + ".wav");
    if (!WriteWav(file, samples)) {
      std::fprintf(stderr, "sound_gen: cannot write %s\n", file.string().c_str());
      return 1;
    }
    std::printf("%-14s %6.2f s  peak %6.1f dBFS  loudness %6.1f dBFS\n", clip.name.c_str(),
                static_cast<double>(samples.size()) / kRate, Db(Peak(samples)),
                Db(clip.music ? Rms(samples) : EffectLoudness(samples)));
  }
  return 0;
}
