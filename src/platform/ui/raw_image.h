#pragma once
#include <memory>
#include <string_view>

#include "platform/ui/ui_graphic.h"

namespace vx {

class Texture;

/// An element that shows a texture as it is: a downloaded picture, a camera's render.
class RawImage : public UiGraphic {
 public:
  static constexpr std::string_view kTypeName = "RawImage";
  RawImage() : UiGraphic(true) {}
  void Bind(FieldBinder& b) override;

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  void SetTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
  /// The part of the texture shown, 0 to 1 (x, y, width, height).
  Rect uvRect() const { return uv_; }
  void SetUvRect(Rect uv) { uv_ = uv; }
  bool HasPicture() const;

 private:
  std::shared_ptr<Texture> texture_;
  Rect uv_{0, 0, 1, 1};
};

}  // namespace vx
