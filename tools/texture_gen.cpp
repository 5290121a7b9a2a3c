// Writes the table textures as PNG files, all drawn from code:
//   texture_gen OUTPUT_FOLDER
// Surfaces that a material tints (felt, wood, balls, holes, pads) are drawn light grey with
// darker marks, so one texture serves every colour; the material's colour does the rest.
// Ball and hole textures carry a mark per colour (stripes, star, triangle, cross) so that
// players who cannot tell the colours apart can still tell the balls and holes apart.
// The build runs it into the generated assets folder (Textures/...).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

constexpr float kPi = 3.14159265358979f;

struct Rgba {
  float r = 1, g = 1, b = 1, a = 1;
};

Rgba Grey(float v, float a = 1) { return {v, v, v, a}; }

Rgba Mix(Rgba x, Rgba y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

float Smooth(float e0, float e1, float x) {
  float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

float Fract(float x) { return x - std::floor(x); }

// Tileable value noise: lattice values hashed with the coordinates wrapped at `period`.
float Hash(int x, int y, int seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                    static_cast<std::uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

float Noise(float x, float y, int period, int seed) {
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  auto at = [&](int i, int j) { return Hash(((i % period) + period) % period, ((j % period) + period) % period, seed); };
  float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return a + (b - a) * sy;
}

// Octaves of noise over a tile of `cells` lattice cells (tileable).
float Fbm(float u, float v, int cells, int octaves, int seed) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    int p = cells << o;
    sum += amp * Noise(u * static_cast<float>(p), v * static_cast<float>(p), p, seed + o);
    norm += amp;
    amp *= 0.5f;
  }
  return sum / norm;
}

// A picture drawn by a function of (u, v) in 0..1 (v = 0 at the top row), 3x3 supersampled.
bool Write(const std::filesystem::path& file, int w, int h, const std::function<Rgba(float, float)>& shade,
           int samples = 3) {
  std::vector<std::uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Rgba acc{0, 0, 0, 0};
      for (int sy = 0; sy < samples; ++sy)
        for (int sx = 0; sx < samples; ++sx) {
          float u = (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / static_cast<float>(samples)) / static_cast<float>(w);
          float v = (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / static_cast<float>(samples)) / static_cast<float>(h);
          Rgba c = shade(u, v);
          // Colours are summed weighted by coverage so that transparent edges do not darken.
          acc.r += c.r * c.a;
          acc.g += c.g * c.a;
          acc.b += c.b * c.a;
          acc.a += c.a;
        }
      const float n = static_cast<float>(samples * samples);
      const float a = acc.a / n;
      const Rgba c = acc.a > 0 ? Rgba{acc.r / acc.a, acc.g / acc.a, acc.b / acc.a, a} : Rgba{1, 1, 1, 0};
      auto byte = [](float f) { return static_cast<std::uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
      size_t i = (static_cast<size_t>(y) * w + x) * 4;
      px[i] = byte(c.r);
      px[i + 1] = byte(c.g);
      px[i + 2] = byte(c.b);
      px[i + 3] = byte(c.a);
    }
  std::filesystem::create_directories(file.parent_path());
  std::filesystem::path tmp = file;
  tmp += ".tmp";
  if (stbi_write_png(tmp.string().c_str(), w, h, 4, px.data(), w * 4) == 0) {
    std::fprintf(stderr, "texture_gen: cannot write %s\n", file.string().c_str());
    return false;
  }
  std::filesystem::rename(tmp, file);
  return true;
}

// --- shapes in a unit cell (x, y in -1..1), answering coverage 0..1 ---------------------------

float Circle(float x, float y, float r, float soft = 0.04f) { return 1 - Smooth(r - soft, r + soft, std::hypot(x, y)); }

float Star(float x, float y, float r) {
  // Signed distance to a five-pointed star (after Inigo Quilez's sdStar5), inner radius 0.5.
  const float k1x = 0.809017f, k1y = -0.587785f, k2x = -k1x, k2y = k1y, rf = 0.5f;
  x = std::fabs(x);
  float d1 = std::max(k1x * x + k1y * y, 0.0f);
  x -= 2 * d1 * k1x;
  y -= 2 * d1 * k1y;
  float d2 = std::max(k2x * x + k2y * y, 0.0f);
  x -= 2 * d2 * k2x;
  y -= 2 * d2 * k2y;
  x = std::fabs(x);
  y -= r;
  const float bax = rf * -k1y, bay = rf * k1x - 1;
  float h = std::clamp((x * bax + y * bay) / (bax * bax + bay * bay), 0.0f, r);
  float dist = std::hypot(x - bax * h, y - bay * h) * ((y * bax - x * bay) > 0 ? 1.0f : -1.0f);
  return 1 - Smooth(-0.05f, 0.05f, dist);
}

float Triangle(float x, float y, float r) {
  // Upward equilateral triangle: distance to the three edges.
  float d = std::max({-y - r * 0.5f, 0.866f * x + 0.5f * y - r * 0.5f, -0.866f * x + 0.5f * y - r * 0.5f});
  return 1 - Smooth(-0.05f, 0.05f, d);
}

float Cross(float x, float y, float r) {
  float u = (x + y) * 0.7071f, v = (x - y) * 0.7071f;
  float bar1 = std::max(std::fabs(u) - r, std::fabs(v) - r * 0.28f);
  float bar2 = std::max(std::fabs(v) - r, std::fabs(u) - r * 0.28f);
  return 1 - Smooth(-0.05f, 0.05f, std::min(bar1, bar2));
}

enum class Mark { None, Stripes, Star, Triangle, Cross };

float MarkAt(Mark mark, float x, float y, float r) {
  switch (mark) {
    case Mark::Star: return Star(x, y, r);
    case Mark::Triangle: return Triangle(x, y, r);
    case Mark::Cross: return Cross(x, y, r);
    default: return 0;
  }
}

// --- the textures ------------------------------------------------------------------------------

// Baize: a soft mottle a hand wide, fibres running every way, a fine cross weave and a few
// brighter flecks; light grey around 0.85 so the material's colour stays the felt's colour.
Rgba Felt(float u, float v) {
  float coarse = Fbm(u, v, 4, 4, 11);
  float fibre = Noise(u * 256, v * 256, 256, 5) * 0.5f + Noise(u * 96, v * 384, 96, 7) * 0.25f +
                Noise(u * 384, v * 96, 384, 9) * 0.25f;
  float weave = std::cos(u * 2 * kPi * 170) * std::cos(v * 2 * kPi * 170);
  float fleck = Smooth(0.78f, 0.9f, Noise(u * 192, v * 192, 192, 13));
  float g = 0.84f + 0.16f * (coarse - 0.5f) + 0.14f * (fibre - 0.5f) + 0.025f * weave + 0.05f * fleck;
  return Grey(g);
}

// Planks of wood whose grain runs along u: growth rings bent by a slow warp, darker late wood
// at each ring's end, long fine streaks and the odd pore line.
Rgba Wood(float u, float v) {
  float warp = Fbm(u, v, 2, 3, 21);
  float rings = Fract(v * 9 + warp * 1.8f + 0.12f * std::sin(u * 2 * kPi * 2));
  float late = Smooth(0.55f, 0.92f, rings) * (1 - Smooth(0.95f, 1.0f, rings));
  float streak = Noise(u * 8, v * 160, 8, 23) * 0.6f + Noise(u * 16, v * 320, 16, 29) * 0.4f;
  float pores = Smooth(0.82f, 0.9f, Noise(u * 32, v * 256, 32, 31));
  float g = 0.86f - 0.24f * late + 0.14f * (streak - 0.5f) - 0.08f * pores;
  return Grey(g);
}

// Two chevrons per tile pointing along +u; the material's offset scrolls them.
Rgba Arrow(float u, float v) {
  float x = Fract(u * 2) * 2 - 1, y = v * 2 - 1;
  float d = std::fabs(x + 0.35f - (1 - std::fabs(y)) * 0.7f);
  float body = 1 - Smooth(0.16f, 0.22f, d);
  body *= 1 - Smooth(0.80f, 0.88f, std::fabs(y));
  return Mix(Grey(1, 0.18f), Grey(1, 1), body);
}

// Speed bumps: soft ridges across the slower with small studs between them.
Rgba Slower(float u, float v) {
  float ridge = 0.5f + 0.5f * std::cos(v * 2 * kPi * 4);
  float stud = Circle(Fract(u * 8) * 2 - 1, Fract(v * 8 + 0.5f) * 2 - 1, 0.35f, 0.12f);
  float g = 0.72f + 0.2f * ridge + 0.08f * stud;
  return Grey(g);
}

// A spiral for spin pads.
Rgba Pad(float u, float v) {
  float x = u * 2 - 1, y = v * 2 - 1;
  float r = std::hypot(x, y), a = std::atan2(y, x);
  float arms = 0.5f + 0.5f * std::sin(a * 3 + r * 9);
  float g = 0.70f + 0.28f * Smooth(0.35f, 0.65f, arms);
  float rim = Smooth(0.86f, 0.9f, r) * (1 - Smooth(0.96f, 1.0f, r));
  return Grey(std::min(1.0f, g + rim * 0.3f), 1 - Smooth(0.98f, 1.02f, r) * 0.0f);
}

// The switch wall: diagonal light bands on a see-through field.
Rgba Wall(float u, float v) {
  float band = 0.5f + 0.5f * std::sin((u + v) * 2 * kPi * 3);
  float glow = Smooth(0.55f, 1.0f, band);
  return Grey(1, 0.35f + 0.5f * glow);
}

// The black hole: a dark swirl fading out at the rim.
Rgba BlackHole(float u, float v) {
  float x = u * 2 - 1, y = v * 2 - 1;
  float r = std::hypot(x, y), a = std::atan2(y, x);
  float swirl = 0.5f + 0.5f * std::sin(a * 4 + 6 / (r + 0.15f));
  float core = 1 - Smooth(0.0f, 0.55f, r);
  Rgba c = Mix({0.30f, 0.12f, 0.45f, 1}, {0.05f, 0.02f, 0.10f, 1}, core);
  c = Mix(c, {0.65f, 0.40f, 0.95f, 1}, swirl * (1 - core) * 0.5f);
  c.a = 1 - Smooth(0.85f, 1.0f, r);
  return c;
}

// A ball: the picture wraps once around the sphere (u around, v from top to bottom). Colour
// marks sit around the equator; the stripes run round the sphere like a pool ball's.
Rgba Ball(Mark mark, float u, float v) {
  const float lat = (0.5f - v) * kPi;  // +pi/2 at the top
  float ink = 0;
  if (mark == Mark::Stripes) {
    ink = Smooth(0.30f, 0.34f, std::fabs(lat)) * (1 - Smooth(0.62f, 0.66f, std::fabs(lat)));
  } else if (mark != Mark::None) {
    // Four marks around the equator and one over each pole, widened as the map stretches.
    for (int i = 0; i < 4; ++i) {
      float du = (Fract(u - (static_cast<float>(i) + 0.5f) / 4 + 0.5f) - 0.5f) * 2 * kPi;
      float x = du * std::cos(lat), y = lat;
      ink = std::max(ink, MarkAt(mark, x / 0.42f, y / 0.42f, 0.8f));
    }
    for (float pole : {1.0f, -1.0f}) {
      float colat = kPi / 2 - pole * lat;
      float x = colat * std::cos(u * 2 * kPi), y = colat * std::sin(u * 2 * kPi);
      ink = std::max(ink, MarkAt(mark, x / 0.42f, y / 0.42f, 0.8f));
    }
  } else {
    // The neutral ball: one thin ring round its middle, so spin still shows.
    ink = 0.5f * (1 - Smooth(0.03f, 0.05f, std::fabs(lat)));
  }
  return Mix(Grey(1), Grey(0.32f), ink);
}

// A hole's ring (a flat annulus whose picture covers the unit square). Rings on the tables are
// thin, so the colour's pattern runs round the ring where a thin band still shows it: solid
// (NoColor), long dashes (Blue), short beads (Yellow), dash-and-dot (Green), fine hatching (Red).
Rgba Hole(Mark mark, float u, float v) {
  float x = u * 2 - 1, y = v * 2 - 1;
  float r = std::hypot(x, y), a = std::atan2(y, x);
  float t = Fract(a / (2 * kPi) + 1);
  float ink = 0;
  auto gaps = [](float s, float on) { return Smooth(on - 0.03f, on + 0.03f, s) * (1 - Smooth(0.97f, 1.0f, s)); };
  switch (mark) {
    case Mark::None: break;
    case Mark::Stripes: ink = gaps(Fract(t * 8), 0.62f); break;
    case Mark::Star: ink = gaps(Fract(t * 20), 0.5f); break;
    case Mark::Triangle: {
      float s = Fract(t * 6);  // a long dash, a gap, a dot, a gap
      ink = 1 - (Smooth(0.0f, 0.03f, s) * (1 - Smooth(0.50f, 0.53f, s)) + Smooth(0.68f, 0.71f, s) * (1 - Smooth(0.80f, 0.83f, s)));
      break;
    }
    case Mark::Cross: {
      float s = Fract(t * 24 + r * 3);  // slanted hatching
      ink = Smooth(0.35f, 0.45f, s) * (1 - Smooth(0.75f, 0.85f, s));
      break;
    }
  }
  float edge = Smooth(0.58f, 0.62f, r) * (1 - Smooth(0.97f, 1.0f, r));
  return Grey(0.95f - 0.62f * ink + 0.05f * edge);
}

// A scored hole's lid, seen sunk in the hole: a lit disc of the hole's colour (the material tints
// it) with the colour's mark six times round it, so the done hole still tells its colour apart
// without the colour; the tick lies on top of it (Tick below).
Rgba HoleDone(Mark mark, float u, float v) {
  float x = u * 2 - 1, y = v * 2 - 1;
  float r = std::hypot(x, y), a = std::atan2(y, x);
  float ink = 0;
  if (mark == Mark::Stripes) {
    ink = Smooth(0.45f, 0.5f, Fract((x + y) * 3.0f)) * (1 - Smooth(0.8f, 0.85f, Fract((x + y) * 3.0f)));
    ink *= Smooth(0.55f, 0.6f, r);
  } else if (mark != Mark::None) {
    for (int i = 0; i < 6; ++i) {
      float ang = static_cast<float>(i) * kPi / 3 + kPi / 6;
      float mx = x - 0.74f * std::cos(ang), my = y - 0.74f * std::sin(ang);
      ink = std::max(ink, MarkAt(mark, mx / 0.17f, my / 0.17f, 0.8f));
    }
  } else {
    ink = Smooth(0.70f, 0.73f, r) * (1 - Smooth(0.80f, 0.83f, r));
  }
  float shade = 0.92f - 0.12f * r * r + 0.06f * std::cos(a - 2.2f) * r;
  Rgba c = Mix(Grey(shade), Grey(0.35f), ink * 0.85f);
  c.a = 1 - Smooth(0.93f, 0.99f, r);
  return c;
}

// A white tick on a see-through field, with a soft dark edge so it reads on light colours too.
Rgba Tick(float u, float v) {
  float x = u * 2 - 1, y = 1 - v * 2;  // y up
  auto segment = [](float px, float py, float ax, float ay, float bx, float by) {
    float dx = bx - ax, dy = by - ay;
    float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - ax - t * dx, py - ay - t * dy);
  };
  float d = std::min(segment(x, y, -0.55f, 0.02f, -0.15f, -0.42f), segment(x, y, -0.15f, -0.42f, 0.6f, 0.45f));
  float body = 1 - Smooth(0.12f, 0.15f, d);
  float edge = 1 - Smooth(0.15f, 0.24f, d);
  Rgba c = Mix(Grey(0.1f, 0.55f * edge), Grey(1, 1), body);
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: texture_gen OUTPUT_FOLDER\n");
    return 2;
  }
  const std::filesystem::path out = std::filesystem::path(argv[1]) / "Textures";
  bool ok = true;
  ok &= Write(out / "Felt.png", 512, 512, Felt, 1);
  ok &= Write(out / "Wood.png", 512, 512, Wood, 1);
  ok &= Write(out / "Arrow.png", 256, 128, Arrow);
  ok &= Write(out / "Slower.png", 256, 256, Slower);
  ok &= Write(out / "Pad.png", 256, 256, Pad);
  ok &= Write(out / "Wall.png", 256, 256, Wall);
  ok &= Write(out / "BlackHole.png", 256, 256, BlackHole);
  ok &= Write(out / "Tick.png", 256, 256, Tick);
  const struct {
    const char* colour;
    Mark mark;
  } colours[] = {{"NoColor", Mark::None}, {"Blue", Mark::Stripes}, {"Yellow", Mark::Star},
                 {"Green", Mark::Triangle}, {"Red", Mark::Cross}};
  for (const auto& c : colours) {
    ok &= Write(out / (std::string("Ball-") + c.colour + ".png"), 512, 256,
                [m = c.mark](float u, float v) { return Ball(m, u, v); });
    ok &= Write(out / (std::string("Hole-") + c.colour + ".png"), 256, 256,
                [m = c.mark](float u, float v) { return Hole(m, u, v); });
    ok &= Write(out / (std::string("HoleDone-") + c.colour + ".png"), 256, 256,
                [m = c.mark](float u, float v) { return HoleDone(m, u, v); });
  }
  return ok ? 0 : 1;
}
