#include "platform/sdl/sdl_audio_output.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <dlfcn.h>

#include <cctype>
#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"

namespace vx {
namespace {

extern "C" void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// The ALSA library prints its own errors to stderr (nine lines on a machine without a sound
// card) before SDL reports one of them; the game's own warning says what matters. Its printer is
// replaced when the library is there (SDL loads the same copy); nothing happens without it.
void QuietAlsa() {
  static const bool done = [] {
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
    if (alsa == nullptr) return true;
    using Printer = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto set = reinterpret_cast<int (*)(Printer)>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&DropAlsaMessage);
    return true;  // the library stays loaded, with its quiet printer
  }();
  (void)done;
}

}  // namespace

SdlAudioOutput::SdlAudioOutput() {
  QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("no sound: SDL audio could not start (") + SDL_GetError() + "); the game runs silent");
    return;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Log::Warning(std::string("no sound: no audio device could be opened (") + Mix_GetError() + "); the game runs silent");
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  Mix_AllocateChannels(kChannels);
  open_ = true;
}

SdlAudioOutput::~SdlAudioOutput() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  if (music_ != nullptr) Mix_FreeMusic(music_);
  for (auto& kv : chunks_) Mix_FreeChunk(kv.second);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudioOutput::GainToMixVolume(float gain) {
  if (!(gain > 0)) return 0;  // also NaN
  if (gain >= 1) return MIX_MAX_VOLUME;
  return static_cast<int>(std::lround(gain * MIX_MAX_VOLUME));
}

bool SdlAudioOutput::StreamsAsMusic(const AudioClip& clip) { return !clip.file().empty(); }

Mix_Chunk* SdlAudioOutput::ChunkFor(const AudioClip& clip) {
  const std::string file = clip.file().string();
  auto it = chunks_.find(file);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
  // A clip that does not decode is remembered as such: one warning, not one per play.
  if (chunk == nullptr) Log::Warning("sound " + clip.name() + " could not be decoded: " + Mix_GetError());
  chunks_[file] = chunk;
  return chunk;
}

bool SdlAudioOutput::VoiceIsLive(const Voice& v) const {
  if (v.channel < 0) return Mix_PlayingMusic() != 0;
  return Mix_Playing(v.channel) != 0 && Mix_GetChunk(v.channel) == v.chunk;
}

void SdlAudioOutput::Play(std::uint64_t voice, const std::shared_ptr<AudioClip>& clip, float gain, bool loop) {
  if (!open_ || !clip) return;
  Stop(voice);
  // The music track streams from its file (a decoded loop would hold megabytes for the whole
  // run); a second loop while the stream is taken plays as a chunk on a channel.
  if (loop && StreamsAsMusic(*clip) && (music_voice_ == 0 || music_voice_ == voice)) {
    if (music_ != nullptr) Mix_FreeMusic(music_);
    music_ = Mix_LoadMUS(clip->file().string().c_str());
    if (music_ == nullptr) {
      Log::Warning("music " + clip->name() + " could not be decoded: " + Mix_GetError());
      return;
    }
    Mix_VolumeMusic(GainToMixVolume(gain));
    if (Mix_PlayMusic(music_, -1) != 0) {
      Log::Warning("music " + clip->name() + " could not play: " + Mix_GetError());
      return;
    }
    music_voice_ = voice;
    voices_[voice] = Voice{-1, nullptr};
    return;
  }
  Mix_Chunk* chunk = ChunkFor(*clip);
  if (chunk == nullptr) return;
  int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0) return;  // every channel busy: the sound is dropped, as on a phone
  Mix_Volume(channel, GainToMixVolume(gain));
  ForgetChannel(channel);
  voices_[voice] = Voice{channel, chunk};
}

void SdlAudioOutput::Stop(std::uint64_t voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  if (VoiceIsLive(it->second)) {
    if (it->second.channel < 0) Mix_HaltMusic();
    else Mix_HaltChannel(it->second.channel);
  }
  if (it->second.channel < 0) music_voice_ = 0;
  voices_.erase(it);
}

void SdlAudioOutput::SetGain(std::uint64_t voice, float gain) {
  auto it = voices_.find(voice);
  if (it == voices_.end() || !VoiceIsLive(it->second)) return;
  if (it->second.channel < 0) Mix_VolumeMusic(GainToMixVolume(gain));
  else Mix_Volume(it->second.channel, GainToMixVolume(gain));
}

void SdlAudioOutput::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float gain) {
  if (!open_ || !clip) return;
  Mix_Chunk* chunk = ChunkFor(*clip);
  if (chunk == nullptr) return;
  int channel = Mix_PlayChannel(-1, chunk, 0);
  if (channel < 0) return;
  Mix_Volume(channel, GainToMixVolume(gain));
  ForgetChannel(channel);
}

void SdlAudioOutput::ForgetChannel(int channel) {
  // The channel's earlier voice has ended; it must not stop or re-gain the new sound.
  std::erase_if(voices_, [channel](const auto& kv) { return kv.second.channel == channel; });
}

}  // namespace vx
