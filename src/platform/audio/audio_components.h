#pragma once

namespace vx {

class ComponentRegistry;

/// Registers the audio component types by their type names: AudioSource.
void RegisterAudioComponents(ComponentRegistry& registry);

}  // namespace vx
