/*
 * Plays the background music and applies the two volume levels to the mixer. Awake claims the
 * single instance, installs the interface sound player and subscribes to the game's events; Start
 * then reads the stored levels, passes them to the mixer and starts the menu music. From there the
 * events switch between menu and playing music, and two mode flags keep a repeated event from
 * restarting the clip. A slider change is stored, flushed and applied at once.
 */
#include "flow/music_manager.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "catalogue/text_parsing.h"
#include "flow/game_manager.h"
#include "platform/core/number_text.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/log.h"
#include "platform/services/preferences.h"
#include "platform/services/services.h"
#include "platform/ui/panel_service.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"

namespace vx {
namespace {

std::optional<float> ParseLevel(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return NumberText::ParseFiniteFloat(*text);
}

std::string LevelText(float level) { return NumberText::Format(level); }

}  // namespace

// A level of 1 gives 0 and 0.8 gives about -4.46; the level must be above zero for a finite
// result.
float MusicManager::LevelToDecibels(float level) { return 20.0f * std::log(level); }

void MusicManager::Bind(FieldBinder& b) {
  b.Field("MusicClips", MusicClips);
  b.Field("PlayingClips", PlayingClips);
  b.Field("LoadingClips", LoadingClips);
  BindVolumeControls(b);
}

void MusicManager::BindVolumeControls(FieldBinder& b) {
  b.Field("MusicVolumeControl", music_volume_control_);
  b.Field("SfxVolumeControl", sfx_volume_control_);
}

void MusicManager::ShowOnControl(const Ref<Slider>& control, float level) {
  // Set without notifying, so that showing the stored level does not run the slider's listener and
  // write the preference back.
  if (control) control->SetValueWithoutNotify(level);
}

void MusicManager::SetUiSoundVolume(float level) { engine().System<PanelService>().SetUiSoundVolume(level); }

void MusicManager::Awake() {
  if (!ClaimManagerInstance(this)) return;
  // Interface sounds ("Woosh Out", button clicks) are clips under Sounds/ played once on the
  // effects volume, at the panel service's UI sound volume.
  Engine* engine_ptr = &engine();
  // The player stays in the panel service after this call, so it captures the engine rather than
  // the manager, and OnDestroy takes it out again. A name without a clip makes no sound.
  engine().System<PanelService>().SetUiSoundPlayer([engine_ptr](std::string_view name, float volume) {
    AudioMixer& mixer = engine_ptr->System<AudioMixer>();
    if (auto clip = mixer.Clip("Sounds/" + std::string(name)))
      mixer.output().PlayOneShot(clip, volume * mixer.GroupGain("SfxVol"));
  });
  if (music_volume_control_)
    music_volume_control_->onValueChanged.AddListener([this](float v) { SetMusicLevel(v); });
  if (sfx_volume_control_) sfx_volume_control_->onValueChanged.AddListener([this](float v) { SetSfxLevel(v); });
  main_menu_clip_ = playing_clip_ = loading_clip_ = 0;
  music_source_ = gameObject().GetComponent<AudioSource>();
  if (!music_source_) Log::Warning("MusicManager: its object has no AudioSource; no music will play");
  subscriptions_.emplace_back(GameManager::OnLevelSetupCompletedEvent, [this] { OnLevelSetupCompleted(); });
  subscriptions_.emplace_back(GameManager::OnMainMenuEvent, [this] { OnMainMenu(); });
  subscriptions_.emplace_back(GameManager::OnLoadingStarted, [] {});  // loading keeps whatever plays
}

void MusicManager::OnDestroy() {
  // A duplicate that Awake turned away installed nothing, so it must leave here before it removes
  // the live manager's sound player.
  if (Instance() != nullptr && Instance() != this) return;
  subscriptions_.clear();
  if (auto* panels = engine().FindSystem<PanelService>()) panels->SetUiSoundPlayer(nullptr);
}

AudioSource* MusicManager::MusicSource() const { return music_source_.get(); }

float MusicManager::ReadLevel(std::string_view key, float fallback) const {
  float level = ParseLevel(engine().System<Services>().prefs().GetText(key)).value_or(fallback);
  // The lower bound keeps the logarithm finite: a stored 0 becomes 0.001, which LevelToDecibels
  // turns into about -138.
  return std::clamp(level, kMinLevel, 1.0f);
}

void MusicManager::Start() {
  if (Instance() != this) return;
  AudioMixer& mixer = engine().System<AudioMixer>();
  float music = ReadLevel(kMusicLevelKey, kDefaultMusicLevel);
  mixer.SetFloat("MusicVol", LevelToDecibels(music));
  ShowOnControl(music_volume_control_, music);
  float sfx = ReadLevel(kSfxLevelKey, kDefaultSfxLevel);
  mixer.SetFloat("SfxVol", LevelToDecibels(sfx));
  ShowOnControl(sfx_volume_control_, sfx);
  SetUiSoundVolume(sfx);
  // Set here so that a main-menu event that follows finds the mode already on and lets the music
  // started below play on.
  is_main_menu_mode_ = true;
  PlayMainMenuClip(main_menu_clip_);
}

void MusicManager::SetMusicLevel(float level) {
  Preferences& prefs = engine().System<Services>().prefs();
  prefs.SetString(kMusicLevelKey, LevelText(level));
  prefs.Save();
  engine().System<AudioMixer>().SetFloat("MusicVol", LevelToDecibels(level));
}

void MusicManager::SetSfxLevel(float level) {
  Preferences& prefs = engine().System<Services>().prefs();
  prefs.SetString(kSfxLevelKey, LevelText(level));
  prefs.Save();
  engine().System<AudioMixer>().SetFloat("SfxVol", LevelToDecibels(level));
  SetUiSoundVolume(level);
}

bool MusicManager::PlayFrom(const std::vector<std::string>& list, int n, int& index, std::string_view what) {
  index = n;
  // With an empty list even index 0 is refused, and the log then reads, for example, "Music clip
  // not found: 0". The source keeps the clip it had.
  if (n < 0 || n >= static_cast<int>(list.size())) {
    Log::Error(std::string(what) + std::to_string(n));
    return false;
  }
  if (!music_source_) return false;
  music_source_->SetClip(list[n]);
  music_source_->Play();
  return true;
}

void MusicManager::PlayMainMenuClip(int n) { PlayFrom(MusicClips, n, main_menu_clip_, "Music clip not found: "); }

void MusicManager::PlayPlayingClip(int n) { PlayFrom(PlayingClips, n, playing_clip_, "Playing clip not found: "); }

void MusicManager::PlayLoadingClip(int n) { PlayFrom(LoadingClips, n, loading_clip_, "Loading clip not found: "); }

void MusicManager::OnLevelSetupCompleted() {
  // Setup completes again for a further level or a restart; while the playing mode is on, the clip
  // simply runs on. The flags change whether or not the clip is found.
  if (is_playing_mode_) return;
  is_playing_mode_ = true;
  is_main_menu_mode_ = false;
  PlayPlayingClip(0);
}

void MusicManager::OnMainMenu() {
  if (is_main_menu_mode_) return;
  is_main_menu_mode_ = true;
  is_playing_mode_ = false;
  PlayMainMenuClip(0);
}

}  // namespace vx
