/*
 * Runs the first scene: it shows a starting caption, sets the music volume and, half a second
 * later, begins loading the main scene. Start chooses the language first, because the caption
 * depends on it, and schedules the load. The handle left in loading_ is what Update polls to move
 * the bar and the percentage. Once the load is done or has failed, Update drops the handle and
 * switches itself off.
 */
#include "flow/game_start.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "catalogue/text_parsing.h"
#include "platform/core/number_text.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/scene_manager.h"
#include "platform/services/preferences.h"
#include "platform/services/services.h"
#include "platform/services/system_language.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_text.h"

namespace vx {

void GameStart::Bind(FieldBinder& b) {
  b.Field("ProgressBar", progress_bar_);
  b.Field("ProgressText", progress_text_);
  b.Field("StartingText", starting_text_);
}

std::string_view GameStart::StartingCaption(InterfaceLanguage language) {
  return Localized(language, "Starting...", "Départ...", "Iniciando...");
}

float GameStart::MusicVolumeFromText(const std::optional<std::string>& text) {
  float db = kDefaultMusicDb;
  if (text) {
    if (std::optional<float> value = NumberText::ParseFiniteFloat(*text)) db = *value;
  }
  return std::clamp(db, -80.0f, 0.0f);
}

std::string GameStart::ProgressPercent(float progress) {
  // A progress of 0.9 already counts as full, so 0.45 shows as 50% and 0.95 is held at 100%. A
  // non-finite progress shows 0%, since lround has no defined result for it.
  float v = std::isfinite(progress) ? std::clamp(progress / 0.9f, 0.0f, 1.0f) : 0.0f;
  return std::to_string(static_cast<int>(std::lround(v * 100.0f))) + "%";
}

void GameStart::Start() {
  Services& services = engine().System<Services>();
  language_ = ChooseInterfaceLanguage(services.prefs().GetString("Language"), services.language().Code());
  if (starting_text_) starting_text_->SetText(std::string(StartingCaption(language_)));
  engine().System<AudioMixer>().SetFloat("MusicVol", MusicVolumeFromText(services.prefs().GetText("MusicVol")));
  // The start scene's camera fit (screen layout) comes with the layout components.
  engine().scheduler().After(this, kLoadDelay, [this] {
    loading_ = engine().scenes().LoadSceneAsync("MainScene");
    WantUpdate();
  });
}

void GameStart::Update() {
  if (!loading_) return;
  float progress = loading_->progress;
  float v = std::isfinite(progress) ? std::clamp(progress / 0.9f, 0.0f, 1.0f) : 0.0f;
  if (progress_bar_) progress_bar_->SetValue(v);
  if (progress_text_) progress_text_->SetText(ProgressPercent(progress));
  // A failed load ends the polling as well; the bar and the text keep the values set just above.
  if (loading_->isDone || loading_->failed) {
    loading_.reset();
    WantUpdate(false);
  }
}

}  // namespace vx
