/*
 * Keeps named volumes in decibels and turns them into linear gains for the sources that follow
 * them. Sources add themselves on waking and leave on destruction, so a volume change can reach
 * voices already playing. Clips are cached by path, and the recording output lists play requests
 * instead of sounding them.
 */
#include "platform/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"

namespace vx {

void RecordingAudioOutput::Play(std::uint64_t, const std::shared_ptr<AudioClip>& clip, float gain, bool loop) {
  played.push_back({clip ? clip->name() : "", gain, loop, false});
}

void RecordingAudioOutput::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float gain) {
  played.push_back({clip ? clip->name() : "", gain, false, true});
}

AudioMixer::AudioMixer(Engine&) {}
AudioMixer::~AudioMixer() = default;

float AudioMixer::DecibelsToGain(float decibels) {
  if (!(decibels > kSilentDb)) return 0.0f;  // also catches NaN
  // -20 dB gives 0.1 and the top value, 20 dB, gives 10, so a gain may exceed 1.
  return std::pow(10.0f, decibels / 20.0f);
}

void AudioMixer::SetFloat(std::string_view name, float decibels) {
  // NaN would pass through the clamp unchanged, so it becomes silence first.
  if (std::isnan(decibels)) decibels = kSilentDb;
  volumes_[std::string(name)] = std::clamp(decibels, kSilentDb, 20.0f);
  for (AudioSource* source : sources_)
    if (source->output() == name) source->RefreshGain();
}

bool AudioMixer::GetFloat(std::string_view name, float& decibels) const {
  auto it = volumes_.find(name);
  if (it == volumes_.end()) return false;
  decibels = it->second;
  return true;
}

float AudioMixer::GroupGain(std::string_view volume_name) const {
  float db = 0;
  return GetFloat(volume_name, db) ? DecibelsToGain(db) : 1.0f;
}

std::shared_ptr<AudioClip> AudioMixer::Clip(std::string_view resource_path) {
  auto it = clips_.find(resource_path);
  if (it != clips_.end()) return it->second;
  auto clip = AudioClip::Load(resource_path);
  // A null result is cached too, so a missing sound is searched for and warned about once.
  clips_.emplace(std::string(resource_path), clip);
  return clip;
}

void AudioMixer::Add(AudioSource* source) { sources_.push_back(source); }
void AudioMixer::Remove(AudioSource* source) { std::erase(sources_, source); }

}  // namespace vx
