/*
 * Keeps the hole turning with an endless tween, counts the balls reported through
 * OnBallInBlackHole and places the effect prefab at the hole.
 */
#include "play/elements/black_hole_ai.h"

#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/core/prefab_library.h"
#include "platform/motion/tween_system.h"
#include "play/elements/element_audio.h"

namespace vx {

void BlackHoleAI::Bind(FieldBinder& b) {
  b.Field("BlackHoleFx", BlackHoleFx);
  b.Field("BlackHoleAudioClip", BlackHoleAudioClip);
}

void BlackHoleAI::Start() {
  // One full turn about y takes 2 s; incremental loops carry on from the angle the last one
  // reached.
  engine().System<TweenSystem>().RotateBy(transform(), {0, -360, 0}, 2.0).SetLoops(-1, LoopType::Incremental)
      .SetUpdate(TweenUpdate::Fixed);
}

void BlackHoleAI::OnBallInBlackHole(BallAI&) {
  ++swallowed_;
  if (BlackHoleFx.empty()) return;
  if (GameObject* fx = engine().System<PrefabLibrary>().Instantiate(BlackHoleFx, &transform()))
    fx->transform().SetPosition(transform().position());
  PlayElementClip(*this, BlackHoleAudioClip);
}

}  // namespace vx
