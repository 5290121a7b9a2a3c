/*
 * Makes the nine feedback components known to the registry, one Register call for each type. A new
 * component needs its header and its own call here before this function registers it.
 */
#include "play/feedback/feel_components.h"

#include "platform/core/component_registry.h"
#include "play/feedback/aim_guide.h"
#include "play/feedback/count_up_text.h"
#include "play/feedback/episode_theme.h"
#include "play/feedback/hand_hint.h"
#include "play/feedback/play_feedback.h"
#include "play/feedback/scale_pop.h"
#include "play/feedback/stamp_in.h"
#include "play/feedback/tutorial_hand.h"
#include "play/feedback/ui_confetti.h"

namespace vx {

void RegisterFeelComponents(ComponentRegistry& registry) {
  registry.Register<AimGuide>();
  registry.Register<PlayFeedback>();
  registry.Register<CountUpText>();
  registry.Register<StampIn>();
  registry.Register<UiConfetti>();
  registry.Register<ScalePop>();
  registry.Register<TutorialHand>();
  registry.Register<HandHint>();
  registry.Register<EpisodeTheme>();
}

}  // namespace vx
