#pragma once
// Background music (menu music, playing music) and the two volume levels the player sets.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event_list.h"
#include "platform/core/object.h"
#include "platform/core/single_instance.h"

namespace vx {

class AudioSource;
class Slider;

/// The single music manager of the main scene; survives every scene change.
class MusicManager : public Component, public SingleInstance<MusicManager> {
 public:
  static constexpr std::string_view kTypeName = "MusicManager";
  static constexpr std::string_view kMusicLevelKey = "MusicVolLin";
  static constexpr std::string_view kSfxLevelKey = "SfxVolLin";
  static constexpr float kDefaultMusicLevel = 0.8f;
  static constexpr float kDefaultSfxLevel = 0.7f;
  static constexpr float kMinLevel = 0.001f;

  /// Sound resources ("Sounds/MenuMusic") of the menu music, the playing music and the loading
  /// music (never started in this game).
  std::vector<std::string> MusicClips;
  std::vector<std::string> PlayingClips;
  std::vector<std::string> LoadingClips;

  void Bind(FieldBinder& b) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  /// The music slider: stores "MusicVolLin", flushes, sets the mixer's "MusicVol" to 20 × ln(level).
  void SetMusicLevel(float level);
  /// The effects slider: stores "SfxVolLin", flushes, sets "SfxVol" and the UI sound volume.
  void SetSfxLevel(float level);
  /// Plays clip n of the list; an index outside it logs an error and changes nothing.
  void PlayMainMenuClip(int n);
  void PlayPlayingClip(int n);
  void PlayLoadingClip(int n);

  /// 20 × ln(level): the mixer decibels of a linear level.
  static float LevelToDecibels(float level);

  bool IsMainMenuMode() const { return is_main_menu_mode_; }
  bool IsPlayingMode() const { return is_playing_mode_; }
  /// The source that plays the music (the manager's own object's).
  AudioSource* MusicSource() const;

 private:
  void OnLevelSetupCompleted();
  void OnMainMenu();
  bool PlayFrom(const std::vector<std::string>& list, int n, int& index, std::string_view what);
  float ReadLevel(std::string_view key, float fallback) const;
  // The parts that touch the UI toolkit (sliders, the panel service's sound volume).
  void BindVolumeControls(FieldBinder& b);
  void ShowOnControl(const Ref<Slider>& control, float level);
  void SetUiSoundVolume(float level);

  Ref<AudioSource> music_source_;
  Ref<Slider> music_volume_control_;
  Ref<Slider> sfx_volume_control_;
  int main_menu_clip_ = 0;
  int playing_clip_ = 0;
  int loading_clip_ = 0;
  bool is_main_menu_mode_ = false;
  bool is_playing_mode_ = false;
  std::vector<Subscription> subscriptions_;
};

}  // namespace vx
