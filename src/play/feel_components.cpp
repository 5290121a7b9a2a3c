/*
 * Adds the effect components, EpisodeTheme among them, to the given registry with one Register
 * call per type, so a further component of this group needs its own include and line here.
 */
#include "play/feel_components.h"

#include "platform/core/component_registry.h"
#include "play/aim_guide.h"
#include "play/count_up_text.h"
#include "play/episode_theme.h"
#include "play/play_feedback.h"
#include "play/scale_pop.h"
#include "play/stamp_in.h"
#include "play/tutorial_hand.h"
#include "play/ui_confetti.h"

namespace vx {

void RegisterFeelComponents(ComponentRegistry& registry) {
  registry.Register<AimGuide>();
  registry.Register<PlayFeedback>();
  registry.Register<CountUpText>();
  registry.Register<StampIn>();
  registry.Register<UiConfetti>();
  registry.Register<ScalePop>();
  registry.Register<TutorialHand>();
  registry.Register<EpisodeTheme>();
}

}  // namespace vx
