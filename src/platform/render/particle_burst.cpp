/*
 * Simulates a burst of particles. Emit draws random directions, speeds, lifetimes and sizes and
 * asks for updates; Step then moves and ages the particles, drops the expired ones and ends the
 * updates when none are left. ColorOf and SizeOf derive a particle's look from its age.
 */
#include "platform/render/particle_burst.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/transform.h"

namespace vx {

void ParticleBurst::Bind(FieldBinder& b) {
  b.Field("count", count);
  b.Field("lifetime", lifetime);
  b.Field("lifetimeVariance", lifetimeVariance);
  b.Field("speed", speed);
  b.Field("speedVariance", speedVariance);
  b.Field("size", size);
  b.Field("endSize", endSize);
  b.Field("gravity", gravity);
  b.Field("upward", upward);
  b.Field("startColor", startColor);
  b.Field("endColor", endColor);
  b.Field("playOnAwake", playOnAwake);
  b.Field("seed", seed);
}

void ParticleBurst::Awake() {
  // A seed of 0 runs as 1, so both give the same burst.
  random_.seed(static_cast<std::uint32_t>(seed) == 0 ? 1u : static_cast<std::uint32_t>(seed));
  if (playOnAwake) Play();
}

void ParticleBurst::Emit(int n, Color color) {
  if (n <= 0 || !(lifetime > 0)) return;
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const Vec3 origin = transform().position();
  for (int i = 0; i < n && static_cast<int>(particles_.size()) < kMaxParticles; ++i) {
    // A direction on the sphere, pulled towards +y by `upward`.
    const float z = Lerp(-1.0f, 1.0f, unit(random_));
    // Each particle takes five random draws in a fixed order; adding or reordering one changes the
    // burst a seed produces.
    const float a = 2 * kPi * unit(random_);
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    Vec3 dir{r * std::cos(a), z, r * std::sin(a)};
    const float up = Clamp01(upward);
    // With upward 1 a y of -0.5 becomes 1.0 before normalising; with 0.6 it becomes 0.4.
    dir.y = Lerp(dir.y, std::fabs(dir.y) + 0.5f, up);
    dir = dir.Normalized();
    Particle p;
    p.position = origin;
    p.velocity = dir * (speed * (1 + speedVariance * (2 * unit(random_) - 1)));
    // The floor of 0.05 keeps the later division by lifetime valid when the variance would take it
    // to zero.
    p.lifetime = std::max(0.05f, lifetime * (1 + lifetimeVariance * (2 * unit(random_) - 1)));
    p.size = size * (0.75f + 0.5f * unit(random_));
    p.color = color;
    particles_.push_back(p);
  }
  WantUpdate(true);
}

void ParticleBurst::Update() { Step(static_cast<float>(engine().time().unscaledDeltaTime())); }

void ParticleBurst::Step(float dt) {
  if (!(dt > 0)) return;
  for (auto& p : particles_) {
    p.velocity.y += gravity * dt;
    p.position += p.velocity * dt;
    p.age += dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (particles_.empty()) WantUpdate(false);  // a finished burst costs nothing per frame
}

Color ParticleBurst::ColorOf(const Particle& p) const {
  const float t = Clamp01(p.age / p.lifetime);
  // Bright for most of the life, then the fade.
  const float k = t * t;
  // Colour goes only halfway to endColor, while alpha goes all the way.
  return {Lerp(p.color.r, endColor.r, k * 0.5f), Lerp(p.color.g, endColor.g, k * 0.5f),
          Lerp(p.color.b, endColor.b, k * 0.5f), Lerp(p.color.a, endColor.a, k)};
}

float ParticleBurst::SizeOf(const Particle& p) const {
  // The end size keeps the particle's own random factor: size 0.12, p.size 0.15 and endSize 0.02
  // end at 1.25 * 0.02 = 0.025.
  return Lerp(p.size, endSize * (p.size / (size > 0 ? size : 1)), Clamp01(p.age / p.lifetime));
}

}  // namespace vx
