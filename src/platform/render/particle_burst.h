#pragma once
#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace vx {

/// A short burst of sparks (a hit, a wrong ball, a switch). Play() throws `count` particles out
/// from the object's position; they fly, fall with `gravity`, shrink and fade over `lifetime`
/// seconds of real time, so a burst still plays out while the game is frozen. Same seed, same burst.
class ParticleBurst : public Component {
 public:
  static constexpr std::string_view kTypeName = "ParticleBurst";
  struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;       ///< seconds since emitted
    float lifetime = 1;  ///< seconds it lives
    float size = 0.1f;   ///< diameter when emitted, world units
    Color color;         ///< colour when emitted
  };

  void Bind(FieldBinder& b) override;
  void Awake() override;
  void Update() override;

  /// Emits a burst in the configured colour.
  void Play() { Emit(count, startColor); }
  /// Emits a burst in another colour (the colour of the ball or hole involved).
  void Play(Color color) { Emit(count, color); }
  /// Emits n particles of that colour from the object's current position.
  void Emit(int n, Color color);
  /// Removes every live particle.
  void Clear() { particles_.clear(); }
  bool isPlaying() const { return !particles_.empty(); }
  const std::vector<Particle>& particles() const { return particles_; }
  /// The colour and diameter of a particle at its age.
  Color ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;
  /// Advances the particles by dt seconds (Update does it with the real frame time).
  void Step(float dt);

  int count = 24;
  float lifetime = 0.6f;
  float lifetimeVariance = 0.25f;  ///< fraction of the lifetime, randomly taken off or added
  float speed = 2.5f;
  float speedVariance = 0.4f;      ///< fraction of the speed
  float size = 0.12f;
  float endSize = 0.02f;
  float gravity = -6.0f;           ///< added to the vertical speed every second
  float upward = 0.6f;             ///< 0 throws in every direction, 1 only upward (a fountain)
  Color startColor{1, 0.9f, 0.4f, 1};
  Color endColor{1, 1, 1, 0};      ///< faded towards at the end of life (alpha 0: fades out)
  bool playOnAwake = false;
  int seed = 1;

 private:
  static constexpr int kMaxParticles = 512;
  std::vector<Particle> particles_;
  std::minstd_rand random_;
};

}  // namespace vx
