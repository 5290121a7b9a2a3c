#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/component.h"

namespace vx {

class AudioClip;

/// Plays clips through the mixer. `output` names the mixer volume it follows ("MusicVol" or
/// "SfxVol"). A playing source without loop stops by itself when its clip's length has passed
/// (in real time).
class AudioSource : public Component {
 public:
  static constexpr std::string_view kTypeName = "AudioSource";

  void Bind(FieldBinder& b) override;
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  void SetClip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }
  void SetClip(const std::string& resource_path);
  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  void Play();
  void Stop();
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volume_scale = 1.0f);
  bool isPlaying() const { return playing_; }
  float volume() const { return volume_; }
  void SetVolume(float v);
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  const std::string& output() const { return output_; }

  /// Recomputes the voice's gain (the mixer calls it when a volume changes).
  void RefreshGain();
  float EffectiveGain() const;

 private:
  std::shared_ptr<AudioClip> clip_;
  std::string clip_path_;
  std::string output_ = "SfxVol";
  float volume_ = 1.0f;
  bool loop_ = false;
  bool play_on_awake_ = false;
  bool playing_ = false;
  double started_at_ = 0;
  std::uint64_t voice_ = 0;
};

}  // namespace vx
