/*
 * Ties a trigger volume to its table at start, then passes on the balls that enter it.
 */
#include "play/hole_ai.h"

#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "play/ball_ai.h"
#include "play/table_controller.h"

namespace vx {

void HoleAI::Bind(FieldBinder& b) {
  b.Field("Color", Color, {"NoColor", "Blue", "Yellow", "Green", "Red"});
  b.Field("tableController", tableController);
}

void HoleAI::Start() {
  // A table bound by the scene is kept; the search upward is the fallback.
  if (!tableController) tableController = gameObject().GetComponentInParent<TableController>();
  if (!tableController) {
    Log::Warning("HoleAI: hole " + gameObject().Path() + " belongs to no table; it will never score");
    return;
  }
  tableController->RegisterHoleAI(this);
}

void HoleAI::OnTriggerEnter(Collider& other) {
  BallAI* ball = other.gameObject().GetComponent<BallAI>();
  // Bodies without a BallAI are ignored, as is any ball while the hole has no table.
  if (ball == nullptr || !tableController) return;
  tableController->OnBallInHole(ball, this);
}

}  // namespace vx
