/*
 * Hands the registry the audio component type, AudioSource, through its template registration
 * call.
 */
#include "platform/audio/audio_components.h"

#include "platform/audio/audio_source.h"
#include "platform/core/component_registry.h"

namespace vx {

void RegisterAudioComponents(ComponentRegistry& registry) { registry.Register<AudioSource>(); }

}  // namespace vx
