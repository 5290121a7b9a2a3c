#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vx {

class AudioClip;

/// Where sound goes: the desktop mixer, or a record of what would have been heard.
/// Voices are numbered by the caller; a gain of 0 is silence.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  /// Starts (or restarts) a voice with a clip.
  virtual void Play(std::uint64_t voice, const std::shared_ptr<AudioClip>& clip, float gain, bool loop) = 0;
  virtual void Stop(std::uint64_t voice) = 0;
  virtual void SetGain(std::uint64_t voice, float gain) = 0;
  /// A fire-and-forget sound.
  virtual void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float gain) = 0;
};

/// The headless output: remembers every request, for tests.
class RecordingAudioOutput : public AudioOutput {
 public:
  struct Played {
    std::string clip;
    float gain;
    bool loop;
    bool one_shot;
  };
  void Play(std::uint64_t, const std::shared_ptr<AudioClip>& clip, float gain, bool loop) override;
  void Stop(std::uint64_t) override { ++stops; }
  void SetGain(std::uint64_t, float) override {}
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float gain) override;

  std::vector<Played> played;
  int stops = 0;
};

}  // namespace vx
