#pragma once
// The first level's hand: until the first shot of the game's first level, a hand presses on the
// waiting ball and draws the swipe toward the first open hole, again and again (a press, the
// drag, a lift and a pause, 1.8 s a round). The swipe it draws is the one the console's `aim`
// computes, so copying it scores. It hides while the player's own finger is on the ball. A table
// with a HandHint (level 5's bank) gets the hand too, drawing the swipe toward the hint's point.
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace vx {

class RectTransform;

class TutorialHand : public Component {
 public:
  static constexpr std::string_view kTypeName = "TutorialHand";
  static constexpr int kFirstLevel = 10101;
  static constexpr float kRoundSeconds = 1.8f;
  /// Canvas units between the swipe's points and the finger tip (below them).
  static constexpr float kTipBelowBall = 34.0f;
  /// The hand picture (its pivot is the finger tip) in a full-screen layer.
  Ref<RectTransform> hand;

  void Bind(FieldBinder& b) override;
  void Awake() override;
  void LateUpdate() override;

  /// Where the hand is `t` seconds into a round, between the two screen points, and its alpha
  /// and scale: pressed on `from`, moved to `to`, lifted, then a rest.
  struct Pose {
    Vec2 at;
    float alpha = 0;
    float scale = 1;
  };
  static Pose PoseAt(float t, Vec2 from, Vec2 to);
  bool IsShowing() const { return showing_; }

 private:
  void Hide();
  float age_ = 0;
  bool showing_ = false;
};

}  // namespace vx
