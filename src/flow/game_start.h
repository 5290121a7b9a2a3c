#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "flow/interface_language.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace vx {

class Slider;
class Text;
struct SceneLoadOperation;

/// The start scene's driver: caption in the interface language, the stored music volume, then
/// the main scene loaded with a progress bar and percentage.
class GameStart : public Component {
 public:
  static constexpr std::string_view kTypeName = "GameStart";
  static constexpr float kDefaultMusicDb = -20.0f;
  static constexpr double kLoadDelay = 0.5;

  void Bind(FieldBinder& b) override;
  void Start() override;
  void Update() override;

  /// The language the caption uses (chosen on the first frame).
  InterfaceLanguage Language() const { return language_; }
  /// "Starting..." in the language.
  static std::string_view StartingCaption(InterfaceLanguage language);
  /// The stored "MusicVol" text as decibels: -20 when absent or not a number, clamped to -80..0.
  static float MusicVolumeFromText(const std::optional<std::string>& text);
  /// "45%" for a loader progress: clamp(progress / 0.9, 0, 1) × 100 rounded.
  static std::string ProgressPercent(float progress);

 private:
  Ref<Slider> progress_bar_;
  Ref<Text> progress_text_;
  Ref<Text> starting_text_;
  InterfaceLanguage language_ = InterfaceLanguage::English;
  std::shared_ptr<const SceneLoadOperation> loading_;
};

}  // namespace vx
