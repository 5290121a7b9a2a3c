/*
 * Looks the clip up in the AudioMixer by name and plays it on the element's own source, returning
 * quietly when something needed is lacking.
 */
#include "play/elements/element_audio.h"

#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace vx {

void PlayElementClip(Component& element, const std::string& clip) {
  if (clip.empty()) return;
  AudioSource* source = element.gameObject().GetComponent<AudioSource>();
  if (source == nullptr) return;
  if (auto sound = element.engine().System<AudioMixer>().Clip(clip)) source->PlayOneShot(sound);
}

}  // namespace vx
