#include "platform/gl/soft_shadows.h"

#include <algorithm>
#include <cmath>

namespace vx {
namespace {

constexpr float kMinHeight = 0.08f;  // flatter boxes (patches, badges) lie on the felt: no shadow
constexpr float kLift = 0.004f;      // above the surface, against depth fighting
constexpr Color kShade{0.02f, 0.03f, 0.06f, SoftShadows::kDarkness};

float Cross2(const Vec2& o, const Vec2& a, const Vec2& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Andrew's monotone chain; counter-clockwise in x/z, no repeated end point.
std::vector<Vec2> Hull(std::vector<Vec2> p) {
  std::sort(p.begin(), p.end(), [](const Vec2& a, const Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  if (p.size() < 3) return p;
  std::vector<Vec2> h(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && Cross2(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && Cross2(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
    h[k++] = p[i - 1];
  }
  h.resize(k - 1);
  return h;
}

GlStreamMesh::Vertex At(const Vec2& p, float y, float alpha, Vec2 uv = {0.5f, 0.5f}) {
  return {p.x, y, p.y, uv.x, uv.y, kShade.r, kShade.g, kShade.b, alpha};
}

}  // namespace

void SoftShadows::Begin(const Vec3& light_dir) {
  light_ = light_dir.Normalized();
  // A light grazing the table would throw shadows to the horizon: no flatter than 0.35 down.
  if (light_.y > -0.35f) {
    const float flat = std::sqrt(light_.x * light_.x + light_.z * light_.z);
    const float k = flat > 0 ? std::sqrt(1 - 0.35f * 0.35f) / flat : 0;
    light_ = {light_.x * k, -0.35f, light_.z * k};
  }
  receivers_.clear();
  casters_.clear();
}

void SoftShadows::AddReceiver(const Vec3& min, const Vec3& max) { receivers_.push_back({min, max}); }

void SoftShadows::AddCaster(Kind kind, const Mat4& model) { casters_.push_back({kind, model}); }

const SoftShadows::Receiver* SoftShadows::ReceiverFor(float bottom, float top, float x, float z) const {
  const Receiver* best = nullptr;
  for (const Receiver& r : receivers_) {
    if (x < r.min.x || x > r.max.x || z < r.min.z || z > r.max.z) continue;
    if (r.max.y < bottom - 0.25f || r.max.y > top) continue;
    if (best == nullptr || r.max.y > best->max.y) best = &r;
  }
  return best;
}

SoftShadows::Pool SoftShadows::pool() const {
  if (receivers_.empty()) return {};
  Vec3 lo = receivers_.front().min, hi = receivers_.front().max;
  for (const Receiver& r : receivers_) {
    lo = {std::min(lo.x, r.min.x), 0, std::min(lo.z, r.min.z)};
    hi = {std::max(hi.x, r.max.x), 0, std::max(hi.z, r.max.z)};
  }
  return {(lo.x + hi.x) * 0.5f, (lo.z + hi.z) * 0.5f, (hi.x - lo.x) * 0.5f, (hi.z - lo.z) * 0.5f};
}

void SoftShadows::Build(std::vector<GlStreamMesh::Vertex>& solid, std::vector<GlStreamMesh::Vertex>& spots) const {
  const float down = -light_.y;
  std::vector<Vec3> outline;
  for (const Caster& c : casters_) {
    // The caster's outline: the corners of a box, or rings round a cylinder or a ball.
    outline.clear();
    if (c.kind == Kind::Box) {
      for (float y : {-0.5f, 0.5f})
        for (float x : {-0.5f, 0.5f})
          for (float z : {-0.5f, 0.5f}) outline.push_back(c.model.TransformPoint({x, y, z}));
    } else if (c.kind == Kind::Cylinder) {
      constexpr int kSteps = 16;
      for (int i = 0; i < kSteps; ++i) {
        const float a = static_cast<float>(i) * 2 * kPi / kSteps;
        const float x = 0.5f * std::cos(a), z = 0.5f * std::sin(a);
        outline.push_back(c.model.TransformPoint({x, -0.5f, z}));
        outline.push_back(c.model.TransformPoint({x, 0.5f, z}));
      }
    } else {
      // A ball's silhouette as the light sees it: the circle of its radius square to the light,
      // whatever way the ball has turned (a ring of the ball's own turned with it, and a rolled
      // ball threw a thin shard).
      const Vec3 centre = c.model.TransformPoint({0, 0, 0});
      const float radius = (c.model.TransformPoint({0.5f, 0, 0}) - centre).Length();
      const Vec3 side = std::fabs(light_.y) < 0.99f ? Vec3::Cross(light_, {0, 1, 0}).Normalized() : Vec3{1, 0, 0};
      const Vec3 up = Vec3::Cross(side, light_).Normalized();
      constexpr int kSteps = 24;
      for (int i = 0; i < kSteps; ++i) {
        const float a = static_cast<float>(i) * 2 * kPi / kSteps;
        outline.push_back(centre + side * (radius * std::cos(a)) + up * (radius * std::sin(a)));
      }
    }
    float bottom = outline.front().y, top = bottom;
    for (const Vec3& p : outline) {
      bottom = std::min(bottom, p.y);
      top = std::max(top, p.y);
    }
    const Vec3 centre = c.model.TransformPoint({0, 0, 0});
    float radius = 0;  // a ball's, in the world
    if (c.kind == Kind::Ball) {
      radius = (c.model.TransformPoint({0.5f, 0, 0}) - centre).Length();
      bottom = centre.y - radius;
      top = centre.y + radius;
    }
    if (c.kind != Kind::Ball && top - bottom < kMinHeight) continue;
    const Receiver* r = ReceiverFor(bottom, top, centre.x, centre.z);
    if (r == nullptr) continue;
    const float ground = r->max.y;
    const float y = ground + kLift;
    // Every outline point pushed along the light onto the surface (points below it stay put).
    std::vector<Vec2> flat;
    flat.reserve(outline.size());
    for (const Vec3& p : outline) {
      const float h = std::max(0.0f, p.y - ground);
      flat.push_back({p.x + light_.x * h / down, p.z + light_.z * h / down});
    }
    std::vector<Vec2> hull = Hull(flat);
    if (hull.size() < 3) continue;
    // Soft edge: wider for a taller caster, as a penumbra is.
    const float rise = std::max(0.0f, top - ground);
    const float margin = std::clamp(0.06f + 0.35f * rise, 0.06f, 0.6f);
    Vec2 mid{0, 0};
    for (const Vec2& p : hull) mid = {mid.x + p.x, mid.y + p.y};
    mid = {mid.x / static_cast<float>(hull.size()), mid.y / static_cast<float>(hull.size())};
    auto clamp = [r](Vec2 p) { return Vec2{std::clamp(p.x, r->min.x, r->max.x), std::clamp(p.y, r->min.z, r->max.z)}; };
    const size_t n = hull.size();
    std::vector<Vec2> inner(n), outer(n);
    for (size_t i = 0; i < n; ++i) {
      // Each corner goes in and out by half the margin along its bisector.
      const Vec2 a = hull[(i + n - 1) % n], b = hull[i], d = hull[(i + 1) % n];
      auto normal = [](Vec2 from, Vec2 to) {
        const float dx = to.x - from.x, dz = to.y - from.y, len = std::hypot(dx, dz);
        return len > 0 ? Vec2{dz / len, -dx / len} : Vec2{0, 0};
      };
      const Vec2 n1 = normal(a, b), n2 = normal(b, d);
      Vec2 bis{n1.x + n2.x, n1.y + n2.y};
      const float len = std::hypot(bis.x, bis.y);
      bis = len > 0 ? Vec2{bis.x / len, bis.y / len} : n1;
      const float cosine = std::max(0.35f, bis.x * n1.x + bis.y * n1.y);
      const float k = 0.5f * margin / cosine;
      // Not past the middle on the way in, for shapes thinner than the margin.
      const float to_mid = std::hypot(b.x - mid.x, b.y - mid.y);
      const float in = std::min(k, to_mid * 0.9f);
      inner[i] = clamp({b.x - bis.x * in, b.y - bis.y * in});
      outer[i] = clamp({b.x + bis.x * k, b.y + bis.y * k});
    }
    const float core = kDarkness;
    const Vec2 m = clamp(mid);
    for (size_t i = 0; i < n; ++i) {
      const size_t j = (i + 1) % n;
      solid.insert(solid.end(), {At(m, y, core), At(inner[i], y, core), At(inner[j], y, core)});
      solid.insert(solid.end(), {At(inner[i], y, core), At(outer[i], y, 0), At(outer[j], y, 0)});
      solid.insert(solid.end(), {At(inner[i], y, core), At(outer[j], y, 0), At(inner[j], y, core)});
    }
    if (c.kind == Kind::Ball && centre.y - radius <= ground + radius * 0.5f) {
      // The contact: a small darker spot right under a ball that rests on the surface.
      const float s = radius * 0.85f;
      const Vec2 p{centre.x, centre.z};
      const Vec2 a{p.x - s, p.y - s}, b{p.x + s, p.y - s}, cc{p.x + s, p.y + s}, d{p.x - s, p.y + s};
      const float dark = 0.7f;
      spots.insert(spots.end(), {At(a, y + kLift, dark, {0, 0}), At(b, y + kLift, dark, {1, 0}), At(cc, y + kLift, dark, {1, 1}),
                                 At(a, y + kLift, dark, {0, 0}), At(cc, y + kLift, dark, {1, 1}), At(d, y + kLift, dark, {0, 1})});
    }
  }
}

}  // namespace vx
