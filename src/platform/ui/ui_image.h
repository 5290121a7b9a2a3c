#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/ui_graphic.h"

namespace vx {

class Texture;

/// An image element: a sprite named by resource path ("Sprites/Info"), or a picture set by code
/// (a downloaded one), tinted by its colour; optionally filled only in part (a gauge).
class UiImage : public UiGraphic {
 public:
  static constexpr std::string_view kTypeName = "Image";
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  UiImage() : UiGraphic(true) {}
  void Bind(FieldBinder& b) override;

  const std::string& sprite() const { return sprite_; }
  /// Shows the sprite at that resource path; an empty path clears it. A path with no picture file
  /// behind it is kept but shows nothing (one warning per path).
  void SetSprite(std::string path);
  /// A picture made by code; replaces the sprite until cleared (null).
  const std::shared_ptr<Texture>& picture() const { return picture_; }
  void SetPicture(std::shared_ptr<Texture> picture);
  /// True when the element holds something to show: a picture with pixels or a sprite whose file exists.
  bool HasPicture() const;
  /// The sprite's file (for the renderer), when it exists.
  const std::string& spriteFile() const { return sprite_file_; }

  Type type() const { return type_; }
  void SetType(Type t) { type_ = t; }
  FillMethod fillMethod() const { return fill_method_; }
  void SetFillMethod(FillMethod m) { fill_method_ = m; }
  /// 0 to 1: how much of a Filled image shows (from the left, bottom, or clockwise from the top).
  float fillAmount() const { return fill_amount_; }
  void SetFillAmount(float amount);
  bool preserveAspect() const { return preserve_aspect_; }
  /// The picture keeps its proportions and covers the whole rectangle, cut at the long sides
  /// (full-screen backdrops in windows of any shape); drawing only.
  bool coverAspect() const { return cover_aspect_; }
  void SetCoverAspect(bool on) { cover_aspect_ = on; }
  /// The part of the picture (texture coordinates x, y, width, height) a rectangle of aspect
  /// `rectAspect` (width / height) shows of a picture of `pictureAspect` when covering it.
  static Rect CoverUv(float rectAspect, float pictureAspect);

 private:
  void Resolve();
  std::string sprite_;
  std::string sprite_file_;
  std::shared_ptr<Texture> picture_;
  Type type_ = Type::Simple;
  FillMethod fill_method_ = FillMethod::Horizontal;
  float fill_amount_ = 1;
  bool preserve_aspect_ = false;
  bool cover_aspect_ = false;
};

}  // namespace vx
