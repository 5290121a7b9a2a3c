/*
 * Turns a logo image into a share request for the device. The public calls narrow down to
 * shareNativePost: one overload finds the logo by name, the next reads its pixels through
 * ReadableLogo, and the last queues the work on the engine's scheduler. Errors found before
 * queuing come back as false, while later ones are only logged.
 */
#include "menus/native_share.h"

#include "menus/localized_texts.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/file_system.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/texture.h"
#include "platform/services/analytics.h"
#include "platform/services/app_folders.h"
#include "platform/services/services.h"
#include "platform/ui/ui_image.h"

namespace vx {

std::optional<Image> NativeShare::ReadableLogo(const UiImage* image) {
  if (image == nullptr) return std::nullopt;
  // Pixels in memory win over the sprite file. A picture that fails IsValid() does not end the
  // search, and the file is tried next.
  if (const auto& texture = image->picture(); texture && texture->HasPixels()) {
    Image picture;
    picture.width = texture->width();
    picture.height = texture->height();
    picture.pixels = texture->pixels();
    if (picture.IsValid()) return picture;
  }
  if (!image->spriteFile().empty())
    if (auto bytes = FileSystem::ReadText(image->spriteFile()))
      if (auto picture = Image::Decode(*bytes)) return picture;
  return std::nullopt;
}

bool NativeShare::shareNative(Engine& engine, const Object* owner, const UiImage* shareLogo, InterfaceLanguage language) {
  return shareNativePost(engine, owner, ReadableLogo(shareLogo), std::string(kTitle),
                         std::string(LocalizedTexts::ShareAppText(language)));
}

bool NativeShare::shareNative(Engine& engine, const Object* owner, InterfaceLanguage language) {
  const UiImage* logo = nullptr;
  // An object with the right name but no UiImage is passed over, so the search goes on to a later
  // one with the same name.
  for (GameObject* o : engine.Objects(true))
    if (o->name() == kShareLogoName)
      if ((logo = o->GetComponent<UiImage>()) != nullptr) break;
  return shareNative(engine, owner, logo, language);
}

bool NativeShare::shareNativePost(Engine& engine, const Object* owner, std::optional<Image> logo, std::string title,
                                  std::string text) {
  // A missing logo and an invalid one stop here, before anything is queued.
  if (!logo || !logo->IsValid()) return false;
  // The task runs after this call has returned, so it owns the picture and both texts. The engine
  // is held by reference only.
  engine.scheduler().AtEndOfFrame(owner, [&engine, logo = std::move(*logo), title = std::move(title),
                                          text = std::move(text)] {
    const std::filesystem::path file = AppFolders::Temp() / std::string(kFileName);
    if (!logo.SavePng(file)) {
      Log::Warning("Share: the picture could not be written to " + file.string() + "; nothing was shared");
      return;
    }
    if (!engine.device().Share(ShareRequest{text, title, file})) {
      Log::Warning("Share: the device has no share sheet; nothing was shared");
      return;
    }
    engine.System<Services>().analytics().Record(kEvent, {{"network", std::string(kNetwork)}, {"type", "application"}});
  });
  // True means the task was queued, not that the sheet opened.
  return true;
}

}  // namespace vx
