/*
 * Throws paper pieces from two points low on the left and right of its own rectangle and animates
 * them by hand. LateUpdate watches for the trigger to appear, counts down the delay and calls
 * Burst, which adds to pieces_; the same update then moves, flips and fades each piece and
 * destroys the spent ones. Position and velocity live in Piece, and the interface objects only
 * receive the results.
 */
#include "play/feedback/ui_confetti.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/core/prefab_library.h"
#include "platform/ui/panel_service.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"

namespace vx {

namespace {
constexpr float kGravity = -900.0f;  // canvas units per second squared
const Color kColors[] = {Color::Bytes(0xFF, 0x5A, 0x5F), Color::Bytes(0xFF, 0xC8, 0x3A), Color::Bytes(0x4C, 0xD1, 0x7A),
                         Color::Bytes(0x3E, 0x9B, 0xFF), Color::Bytes(0xB5, 0x6C, 0xFF), Color::Bytes(0xFF, 0xFF, 0xFF)};
}  // namespace

void UiConfetti::Bind(FieldBinder& b) {
  b.Field("trigger", trigger);
  b.Field("piece", piece);
  b.Field("count", count);
  b.Field("delay", delay);
  b.Field("sound", sound);
}

void UiConfetti::Awake() {
  count = std::clamp(count, 0, 200);
  WantLateUpdate();
}

// Cuts a burst short and forgets a pending one. With was_shown_ cleared, a trigger still visible
// when updates resume counts as newly shown and starts another burst.
void UiConfetti::OnDisable() {
  Clear();
  was_shown_ = false;
  pending_ = -1;
}

void UiConfetti::Clear() {
  for (Piece& p : pieces_)
    if (GameObject* o = p.object.get()) engine().Destroy(o);
  pieces_.clear();
}

void UiConfetti::Burst() {
  auto* rect = gameObject().GetComponent<RectTransform>();
  if (rect == nullptr) return;
  const Vec2 size = rect->size();
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int i = 0; i < count; ++i) {
    GameObject* o = engine().System<PrefabLibrary>().Instantiate(piece, &transform());
    // Pieces already made stay in pieces_ and play out, but the sound is skipped.
    if (o == nullptr) return;
    Piece p;
    p.object = o;
    p.rect = o->GetComponent<RectTransform>();
    p.image = o->GetComponent<UiImage>();
    const bool left = i % 2 == 0;
    p.position = {left ? size.x * 0.08f : size.x * 0.92f, size.y * 0.12f};
    // Aims up and inward with a spread of 17 degrees either way: 45 to 79 from the left, 101 to
    // 135 from the right.
    const float angle = (left ? 62.0f : 118.0f) + (unit(random_) - 0.5f) * 34.0f;
    const float speed = 1500.0f + 800.0f * unit(random_);
    p.velocity = {speed * std::cos(angle * 3.14159f / 180), speed * std::sin(angle * 3.14159f / 180)};
    p.spin = 4.0f + 8.0f * unit(random_);
    p.phase = 6.283f * unit(random_);
    p.life = 2.0f + unit(random_);
    // The index also picks the side, so with six colours the left throws entries 0, 2 and 4 and
    // the right 1, 3 and 5.
    if (p.image) p.image->SetColor(kColors[static_cast<size_t>(i) % std::size(kColors)]);
    if (p.rect) {
      p.rect->SetAnchors({0, 0}, {0, 0});
      p.rect->SetAnchoredPosition(p.position);
    }
    pieces_.push_back(p);
  }
  if (!sound.empty()) engine().System<PanelService>().PlayUiSound(sound);
}

void UiConfetti::LateUpdate() {
  const float dt = static_cast<float>(std::min(0.1, engine().time().unscaledDeltaTime()));
  const bool shown = trigger && trigger->activeInHierarchy();
  // Only the change from hidden to shown arms the countdown, so a trigger that stays visible fires
  // once. Hiding it during the delay does not cancel the burst.
  if (shown && !was_shown_) pending_ = delay;
  was_shown_ = shown;
  // A negative pending_ means nothing is waiting, which also stops the burst from repeating after
  // it fires.
  if (pending_ >= 0) {
    pending_ -= dt;
    if (pending_ < 0) Burst();
  }
  for (Piece& p : pieces_) {
    p.age += dt;
    // Air drag keeps the pieces floating once their first throw is spent.
    p.velocity.y += kGravity * dt;
    // Exponential decay makes the drag over a given time the same whatever the frame rate.
    const float drag = std::exp(-2.2f * dt);
    p.velocity = p.velocity * drag;
    p.velocity.y = std::max(p.velocity.y, -260.0f);
    p.position = p.position + p.velocity * dt;
    p.position.x += std::sin(p.age * 3.0f + p.phase) * 40.0f * dt;
    if (p.rect) p.rect->SetAnchoredPosition(p.position);
    // The cosine runs from 1 through 0 to -1, so the piece narrows to an edge and then shows
    // mirrored.
    if (GameObject* o = p.object.get()) o->transform().SetLocalScale({std::cos(p.age * p.spin + p.phase), 1, 1});
    // Fades over the last half second: with life 2.5, age 2.25 gives alpha 0.5.
    if (p.image) p.image->SetAlpha(std::clamp((p.life - p.age) / 0.5f, 0.0f, 1.0f));
  }
  std::erase_if(pieces_, [this](Piece& p) {
    // A piece whose object is already gone is dropped early, whatever its age.
    if (p.age < p.life && p.object) return false;
    if (GameObject* o = p.object.get()) engine().Destroy(o);
    return true;
  });
}

}  // namespace vx
