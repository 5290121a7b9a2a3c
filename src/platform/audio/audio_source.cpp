/*
 * Plays one clip at a time on a numbered mixer voice, plus one-shots that have no voice. Awake
 * joins the mixer before any playback, and OnDestroy stops the voice before leaving it. Gain is
 * the source's own volume times its group's, sent again whenever either changes during playback.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/engine.h"
#include "platform/core/field_binder.h"

namespace vx {

void AudioSource::Bind(FieldBinder& b) {
  b.Field("clip", clip_path_);
  b.Field("output", output_);
  b.Field("volume", volume_);
  b.Field("loop", loop_);
  b.Field("playOnAwake", play_on_awake_);
}

void AudioSource::Awake() {
  engine().System<AudioMixer>().Add(this);
  if (!clip_path_.empty()) SetClip(clip_path_);
  if (play_on_awake_) Play();
}

void AudioSource::OnDestroy() {
  Stop();
  engine().System<AudioMixer>().Remove(this);
}

void AudioSource::SetClip(const std::string& resource_path) {
  clip_path_ = resource_path;
  clip_ = engine().System<AudioMixer>().Clip(resource_path);
}

float AudioSource::EffectiveGain() const {
  // The bound volume field bypasses SetVolume, so it is clamped here as well. Volume 0.5 in a
  // group at -20 dB gives 0.5 × 0.1 = 0.05.
  return std::clamp(volume_, 0.0f, 1.0f) * engine().System<AudioMixer>().GroupGain(output_);
}

void AudioSource::SetVolume(float v) {
  volume_ = std::clamp(v, 0.0f, 1.0f);
  RefreshGain();
}

void AudioSource::RefreshGain() {
  if (playing_) engine().System<AudioMixer>().output().SetGain(voice_, EffectiveGain());
}

void AudioSource::Play() {
  if (!clip_) return;
  auto& mixer = engine().System<AudioMixer>();
  if (playing_) mixer.output().Stop(voice_);
  // Each start takes a fresh voice number, after the old voice has been stopped under its own.
  voice_ = mixer.NextVoice();
  mixer.output().Play(voice_, clip_, EffectiveGain(), loop_);
  playing_ = true;
  started_at_ = engine().time().unscaledTime();
  // Updates serve only to notice the end, so a looping clip or one of unknown length asks for
  // none.
  WantUpdate(!loop_ && clip_->length() > 0);
}

void AudioSource::Stop() {
  if (!playing_) return;
  engine().System<AudioMixer>().output().Stop(voice_);
  playing_ = false;
  WantUpdate(false);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volume_scale) {
  if (!clip) return;
  // The gain is fixed here; with no voice number, later volume changes cannot reach this sound.
  engine().System<AudioMixer>().output().PlayOneShot(clip, EffectiveGain() * std::clamp(volume_scale, 0.0f, 1.0f));
}

void AudioSource::Update() {
  if (playing_ && !loop_ && clip_ && engine().time().unscaledTime() - started_at_ >= clip_->length()) {
    playing_ = false;
    WantUpdate(false);
  }
}

}  // namespace vx
