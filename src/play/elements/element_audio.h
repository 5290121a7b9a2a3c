#pragma once
#include <string>

namespace vx {

class Component;

/// Plays a sound resource once on the AudioSource of the element's own object; nothing when the
/// clip is not named, the object has no audio source or the sound cannot be read.
void PlayElementClip(Component& element, const std::string& clip);

}  // namespace vx
