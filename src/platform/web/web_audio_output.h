#pragma once
#include <cstdint>
#include <memory>

#include "platform/audio/audio_output.h"

namespace vx {

/// Sound through the page's Web Audio context (page/vendrix-pre.js keeps it): each clip's file
/// is decoded once by the browser, each voice is a buffer source through a gain of its own.
/// Browsers keep the context silent until the first touch or key; the page unlocks it there,
/// and suspends it while the page is hidden. One-shot sounds asked for while it is silent are
/// dropped (they would all burst out at the unlock); looping voices start when it unlocks.
class WebAudioOutput : public AudioOutput {
 public:
  void Play(std::uint64_t voice, const std::shared_ptr<AudioClip>& clip, float gain, bool loop) override;
  void Stop(std::uint64_t voice) override;
  void SetGain(std::uint64_t voice, float gain) override;
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float gain) override;
};

}  // namespace vx
