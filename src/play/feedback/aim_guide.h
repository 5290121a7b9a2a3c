#pragma once
// The aim guide: while the finger drags from the waiting ball, a row of glowing discs runs from
// the ball in the direction the release would throw it, as far as the strength would carry the
// aim, coloured from green (soft) through yellow to red (the strongest shot), with a ring where
// it aims. It asks the ball controller for the shot the release would make (the same computation
// as the shot itself), so it never shows a shot the swipe would not make; and nothing at all when
// the release would not shoot.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace vx {

class GameObject;
class Material;
struct SwipeShot;

class AimGuide : public Component {
 public:
  static constexpr std::string_view kTypeName = "AimGuide";
  /// Number of dots in the row.
  int dots = 12;
  /// Diameter of a dot (world units).
  float dotSize = 0.26f;
  /// The longest row (world units).
  float maxLength = 16.0f;

  void Bind(FieldBinder& b) override;
  void Awake() override;
  void LateUpdate() override;

  /// Shown this frame (a swipe in progress would shoot).
  bool IsShowing() const { return showing_; }
  /// Length of the row (world units) and its colour for a shot: the aim's distance scaled by the
  /// share of Force × distance the strength cap lets through, at most maxLength.
  static float RowLength(float aimDistance, float magnitude, float force, float maxLength);
  /// Green at no strength, yellow at half, red at the strongest shot (35).
  static Color StrengthColor(float magnitude);

 private:
  void Build();
  void Show(const Vec3& from, const SwipeShot& shot, float force);
  void Hide();

  std::vector<Ref<GameObject>> dot_objects_;
  std::vector<std::shared_ptr<Material>> dot_materials_;
  Ref<GameObject> ring_;
  std::shared_ptr<Material> ring_material_;
  bool showing_ = false;
};

}  // namespace vx
