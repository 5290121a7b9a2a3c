#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace vx {

class RenderTexture;
class Texture;

/// Shows what a camera renders into a render texture (the small table view) in the RawImage of
/// the same object: it gives the image a picture linked to the named render texture. A renderer
/// draws the linked picture straight from the camera's output; elsewhere the picture follows the
/// render texture's pixels whenever a renderer wrote some.
/// Data-file fields: renderTexture (the name a camera's targetTexture uses), size ([256, 256]).
class RenderTextureView : public Component {
 public:
  static constexpr std::string_view kTypeName = "RenderTextureView";

  void Bind(FieldBinder& b) override;
  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

  /// The render texture shown (null before Awake or without a name).
  const std::shared_ptr<RenderTexture>& renderTexture() const { return render_texture_; }
  /// The picture handed to the RawImage.
  const std::shared_ptr<Texture>& picture() const { return picture_; }
  /// The render texture linked to a picture (null when the picture is not one of these views').
  static std::shared_ptr<RenderTexture> LinkedTo(const Texture* picture);

  std::string renderTextureName;
  Vec2 size{256, 256};

 private:
  std::shared_ptr<RenderTexture> render_texture_;
  std::shared_ptr<Texture> picture_;
  std::uint64_t copied_version_ = 0;
};

}  // namespace vx
