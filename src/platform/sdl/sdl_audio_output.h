#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/audio/audio_output.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace vx {

/// Sound through SDL2_mixer. A looping voice (the music track) streams from its file as the
/// mixer's music while no other voice holds the stream; every other voice and one-shot sound plays
/// a decoded chunk on a channel.
/// When no audio device opens, every call is a silent no-op (one warning at start).
class SdlAudioOutput : public AudioOutput {
 public:
  static constexpr int kChannels = 32;

  SdlAudioOutput();
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  /// False when the audio device could not be opened.
  bool IsOpen() const { return open_; }

  void Play(std::uint64_t voice, const std::shared_ptr<AudioClip>& clip, float gain, bool loop) override;
  void Stop(std::uint64_t voice) override;
  void SetGain(std::uint64_t voice, float gain) override;
  void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float gain) override;

  /// A gain of 0..1 as SDL_mixer's volume 0..128 (out-of-range and NaN gains are clamped; NaN is 0).
  static int GainToMixVolume(float gain);
  /// True for clips that can stream as music when looping (any clip read from a file).
  static bool StreamsAsMusic(const AudioClip& clip);

 private:
  struct Voice {
    int channel = -1;        // -1: the music stream
    Mix_Chunk* chunk = nullptr;
  };
  Mix_Chunk* ChunkFor(const AudioClip& clip);
  bool VoiceIsLive(const Voice& v) const;
  void ForgetChannel(int channel);

  bool open_ = false;
  std::map<std::string, Mix_Chunk*> chunks_;  // by file
  std::map<std::uint64_t, Voice> voices_;
  Mix_Music* music_ = nullptr;
  std::uint64_t music_voice_ = 0;
};

}  // namespace vx
