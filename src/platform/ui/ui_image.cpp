#include "platform/ui/ui_image.h"

#include <cmath>
#include <set>

#include "platform/core/field_binder.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/render/texture.h"

namespace vx {
namespace {
constexpr std::string_view kPictureExtensions = ".png .jpg .jpeg";
}

void UiImage::Bind(FieldBinder& b) {
  UiGraphic::Bind(b);
  b.Field("sprite", sprite_);
  b.Field("imageType", type_, {"Simple", "Filled"});  // "type" names the component itself
  b.Field("fillMethod", fill_method_, {"Horizontal", "Vertical", "Radial360"});
  b.Field("fillAmount", fill_amount_);
  b.Field("preserveAspect", preserve_aspect_);
  b.Field("coverAspect", cover_aspect_);
  fill_amount_ = std::isfinite(fill_amount_) ? Clamp01(fill_amount_) : 1;
  Resolve();
}

void UiImage::SetSprite(std::string path) {
  sprite_ = std::move(path);
  Resolve();
}

void UiImage::Resolve() {
  sprite_file_.clear();
  if (sprite_.empty()) return;
  if (auto file = Resources::Locate(sprite_, kPictureExtensions); file) {
    sprite_file_ = file->string();
    return;
  }
  // A missing picture is art still to come, not an error of the game: say it once per path.
  static std::set<std::string, std::less<>> warned;
  if (warned.insert(sprite_).second) Log::Warning("Image: no picture file for sprite '" + sprite_ + "'");
}

void UiImage::SetPicture(std::shared_ptr<Texture> picture) { picture_ = std::move(picture); }

bool UiImage::HasPicture() const { return (picture_ && picture_->HasPixels()) || !sprite_file_.empty(); }

void UiImage::SetFillAmount(float amount) {
  if (!std::isfinite(amount)) return;
  fill_amount_ = Clamp01(amount);
}

Rect UiImage::CoverUv(float rectAspect, float pictureAspect) {
  if (!(rectAspect > 0) || !(pictureAspect > 0)) return {0, 0, 1, 1};
  if (rectAspect > pictureAspect) {  // wider than the picture: its top and bottom are cut
    const float shown = pictureAspect / rectAspect;
    return {0, (1 - shown) / 2, 1, shown};
  }
  const float shown = rectAspect / pictureAspect;  // taller: its sides are cut
  return {(1 - shown) / 2, 0, shown, 1};
}

}  // namespace vx
