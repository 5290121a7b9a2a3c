#pragma once
// A confetti burst over an interface element: when `trigger` is shown (the completed dialog's
// third star), `count` paper pieces (copies of the `piece` prefab, an Image) shoot up from the
// bottom corners in the party colours, tumble (their width flips like turning paper), fall and
// fade, over about 2.5 s of real time. Nothing is left behind.
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace vx {

class GameObject;
class RectTransform;
class UiImage;

class UiConfetti : public Component {
 public:
  static constexpr std::string_view kTypeName = "UiConfetti";
  Ref<GameObject> trigger;
  std::string piece = "Prefabs/UI/ConfettiPiece";
  int count = 70;
  float delay = 0.25f;
  /// Interface sound played with the burst.
  std::string sound;

  void Bind(FieldBinder& b) override;
  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;

  /// Starts a burst now (the trigger does it by itself).
  void Burst();
  size_t LiveCount() const { return pieces_.size(); }

 private:
  struct Piece {
    Ref<GameObject> object;
    Ref<RectTransform> rect;
    Ref<UiImage> image;
    Vec2 position, velocity;
    float spin = 0, phase = 0, age = 0, life = 2.5f;
  };
  void Clear();

  std::vector<Piece> pieces_;
  std::minstd_rand random_{7};
  bool was_shown_ = false;
  float pending_ = -1;
};

}  // namespace vx
