/*
 * Hands each sound request to the page's JavaScript through EM_ASM and keeps no state on this
 * side. Play and PlayOneShot pass the clip's file path as text, with the gain clamped to 0..1, and
 * do nothing when the clip is null.
 */
#include "platform/web/web_audio_output.h"

#include <emscripten.h>

#include <cmath>

#include "platform/audio/audio_clip.h"

namespace vx {
namespace {

// Out-of-range and NaN gains are clamped (NaN is silence).
double Clamped(float gain) { return std::isnan(gain) ? 0.0 : std::fmin(1.0, std::fmax(0.0, static_cast<double>(gain))); }

}  // namespace

void WebAudioOutput::Play(std::uint64_t voice, const std::shared_ptr<AudioClip>& clip, float gain, bool loop) {
  if (!clip) return;
  // The voice number crosses as a double, which holds integers exactly up to 2^53.
  EM_ASM({ Module.vxAudio.play($0, UTF8ToString($1), $2, $3 != 0); }, static_cast<double>(voice),
         clip->file().c_str(), Clamped(gain), loop ? 1 : 0);
}

void WebAudioOutput::Stop(std::uint64_t voice) {
  EM_ASM({ Module.vxAudio.stop($0); }, static_cast<double>(voice));
}

void WebAudioOutput::SetGain(std::uint64_t voice, float gain) {
  EM_ASM({ Module.vxAudio.setGain($0, $1); }, static_cast<double>(voice), Clamped(gain));
}

void WebAudioOutput::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float gain) {
  if (!clip) return;
  EM_ASM({ Module.vxAudio.oneShot(UTF8ToString($0), $1); }, clip->file().c_str(), Clamped(gain));
}

}  // namespace vx
