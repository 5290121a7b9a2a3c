/*
 * Shows a looping hand that demonstrates a swipe until the player takes a shot. Each LateUpdate
 * checks the play state afresh, gets the swipe's two screen points from the ball controller,
 * converts them to the units of the hand's parent layer and places the hand with PoseAt, which
 * depends only on its arguments. When there is nothing to demonstrate, Hide switches the hand off.
 */
#include "play/feedback/tutorial_hand.h"

#include <algorithm>
#include <cmath>

#include "catalogue/level_item.h"
#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "play/ball_controller.h"
#include "play/feedback/hand_hint.h"
#include "play/game_controller.h"
#include "play/hole_ai.h"
#include "play/table_controller.h"

namespace vx {

void TutorialHand::Bind(FieldBinder& b) { b.Field("hand", hand); }

void TutorialHand::Awake() {
  Hide();
  WantLateUpdate();
}

TutorialHand::Pose TutorialHand::PoseAt(float t, Vec2 from, Vec2 to) {
  // Wraps the time so the round repeats: t 2.0 becomes 0.2, two thirds into the press, with alpha
  // 0.67 and scale 1.08.
  t = std::fmod(std::max(0.0f, t), kRoundSeconds);
  Pose pose;
  if (t < 0.3f) {  // comes down on the ball
    const float u = t / 0.3f;
    pose.at = from;
    pose.alpha = u;
    pose.scale = 1.25f - 0.25f * u;
  } else if (t < 1.1f) {  // the drag, eased in and out
    const float u = (t - 0.3f) / 0.8f;
    const float e = u * u * (3 - 2 * u);
    pose.at = from + (to - from) * e;
    pose.alpha = 1;
    pose.scale = 1;
  } else if (t < 1.4f) {  // lifts off where the swipe ends
    const float u = (t - 1.1f) / 0.3f;
    pose.at = to;
    pose.alpha = 1 - u;
    pose.scale = 1 + 0.2f * u;
  } else {
    pose.at = from;
    pose.alpha = 0;
  }
  return pose;
}

void TutorialHand::Hide() {
  showing_ = false;
  if (RectTransform* h = hand.get(); h && h->gameObject().activeSelf()) h->gameObject().SetActive(false);
}

void TutorialHand::LateUpdate() {
  GameController* game = GameController::Instance();
  BallController* balls = BallController::Instance();
  TableController* table = TableController::Instance();
  RectTransform* h = hand.get();
  const LevelItem* level = game ? game->CurrentLevel() : nullptr;
  const HandHint* hint = table ? table->gameObject().GetComponent<HandHint>() : nullptr;
  // A level other than the first needs a HandHint on its table. This exit rewinds age_, so the
  // hand comes back with a fresh press; the exits further down keep age_ and the round resumes
  // where it stopped.
  if (h == nullptr || game == nullptr || balls == nullptr || table == nullptr || level == nullptr ||
      (level->UniqueNum() != kFirstLevel && hint == nullptr) || game->Tries() > 0 || !game->InGameModePlay() ||
      !balls->BallCreated() || balls->InputStarted()) {
    Hide();
    age_ = 0;
    return;
  }
  const std::vector<HoleAI*> open = table->OpenHoles();
  // Must come before front() below, so even a table with a hint shows no hand once its holes are
  // all closed.
  if (open.empty()) {
    Hide();
    return;
  }
  // The table's hint, else the first open hole.
  const Vec3 hole = open.front()->transform().position();
  const auto swipe = hint ? balls->SwipeToward(hint->aimX, hint->aimZ) : balls->SwipeToward(hole.x, hole.z);
  auto* parent = h->transform().parent() ? h->transform().parent()->gameObject().GetComponent<RectTransform>() : nullptr;
  if (!swipe || parent == nullptr) {
    Hide();
    return;
  }
  const Rect r = parent->screenRect();
  const Vec2 size = parent->size();
  // An empty screen rectangle would make to_layer divide by zero; the hand stays as it was for
  // this frame.
  if (r.width <= 0 || r.height <= 0) return;
  // Takes off the layer's screen offset, then rescales: on a layer 960 units wide that covers 1920
  // pixels from x 0, 480 becomes 240.
  auto to_layer = [&](Vec2 p) { return Vec2{(p.x - r.x) * size.x / r.width, (p.y - r.y) * size.y / r.height}; };
  age_ += static_cast<float>(std::min(0.1, engine().time().unscaledDeltaTime()));
  // The finger tip sits just under the ball, so the ball it presses stays in sight.
  const Vec2 under{0, -kTipBelowBall};
  const Pose pose = PoseAt(age_, to_layer(swipe->first) + under, to_layer(swipe->second) + under);
  if (!h->gameObject().activeSelf()) h->gameObject().SetActive(true);
  h->SetAnchors({0, 0}, {0, 0});
  h->SetAnchoredPosition(pose.at);
  h->transform().SetLocalScale({pose.scale, pose.scale, 1});
  for (UiImage* image : h->gameObject().GetComponentsInChildren<UiImage>(true)) image->SetAlpha(pose.alpha);
  showing_ = true;
}

}  // namespace vx
