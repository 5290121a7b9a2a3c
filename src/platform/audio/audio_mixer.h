#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_output.h"
#include "platform/core/engine_system.h"

namespace vx {

class Engine;
class AudioSource;
class AudioClip;

/// The mixer: exposed volumes in decibels ("MusicVol", "SfxVol"), each the level of a group of
/// sources, and the output the sources play through. Volumes are clamped to -80..20 dB;
/// -80 dB is silence.
class AudioMixer : public EngineSystem {
 public:
  static constexpr float kSilentDb = -80.0f;

  explicit AudioMixer(Engine& engine);
  ~AudioMixer() override;

  /// Sets an exposed volume; the sources of its group follow at once.
  void SetFloat(std::string_view name, float decibels);
  /// False when the name was never set.
  bool GetFloat(std::string_view name, float& decibels) const;
  /// 0 dB gives 1, -80 dB and below give 0, other values 10^(dB/20).
  static float DecibelsToGain(float decibels);
  /// The gain of a group's exposed volume ("MusicVol" for "Music"; 1 when unset).
  float GroupGain(std::string_view volume_name) const;

  /// Where sound goes; by default a recording output (the headless device's).
  void SetOutput(AudioOutput* output) { output_ = output ? output : &recording_; }
  AudioOutput& output() { return *output_; }
  RecordingAudioOutput& recording() { return recording_; }

  /// Clips by resource path, loaded once.
  std::shared_ptr<AudioClip> Clip(std::string_view resource_path);

  // Sources register themselves to follow volume changes.
  void Add(AudioSource* source);
  void Remove(AudioSource* source);
  std::uint64_t NextVoice() { return ++last_voice_; }

 private:
  std::map<std::string, float, std::less<>> volumes_;
  std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips_;
  std::vector<AudioSource*> sources_;
  RecordingAudioOutput recording_;
  AudioOutput* output_ = &recording_;
  std::uint64_t last_voice_ = 0;
};

}  // namespace vx
