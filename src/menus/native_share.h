#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "flow/interface_language.h"
#include "platform/codec/image.h"

namespace vx {

class Engine;
class Object;
class UiImage;

/// Sharing the game through the device's native share sheet: the share logo is written as
/// "VdxShare.png" to the temporary folder and handed to the share sheet with a subject and a
/// text; then the analytics event "SocialMediaShared" is sent.
class NativeShare {
 public:
  static constexpr std::string_view kTitle = "Vendrix";
  static constexpr std::string_view kFileName = "VdxShare.png";
  static constexpr std::string_view kEvent = "SocialMediaShared";
  /// What "network" says for the native share sheet.
  static constexpr std::string_view kNetwork = "NativeShareSheet";
  /// The name of the share logo's image in the main scene.
  static constexpr std::string_view kShareLogoName = "ShareLogo";

  /// `shareNative`: shares the picture of `shareLogo` (when it is a readable image) with the title
  /// "Vendrix" and the language's share text. The task belongs to `owner`. False when nothing is shared.
  static bool shareNative(Engine& engine, const Object* owner, const UiImage* shareLogo, InterfaceLanguage language);
  /// The same with the image named "ShareLogo" in the running scenes.
  static bool shareNative(Engine& engine, const Object* owner, InterfaceLanguage language);
  /// `shareNativePost`: with no logo nothing happens (false). Otherwise, at the end of the frame,
  /// the logo goes to the file, the share sheet opens, and the event is sent once it opened.
  static bool shareNativePost(Engine& engine, const Object* owner, std::optional<Image> logo, std::string title,
                              std::string text);
  /// The picture an image element shows, when it is readable: a picture set by code, else the
  /// sprite's file decoded; nullopt otherwise.
  static std::optional<Image> ReadableLogo(const UiImage* image);
};

}  // namespace vx
