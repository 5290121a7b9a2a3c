/*
 * Shows a named render texture in the RawImage on the same object by copying its pixels into a
 * picture of its own. Awake gets the render texture, links the picture to it and asks for late
 * updates; LateUpdate then copies when the version has changed. The links are shared by all views,
 * so LinkedTo can find the source of a picture from its address.
 */
#include "platform/ui/render_texture_view.h"

#include <map>

#include "platform/core/engine.h"
#include "platform/core/field_binder.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/render_texture.h"
#include "platform/render/render_texture_library.h"
#include "platform/render/texture.h"
#include "platform/ui/raw_image.h"

namespace vx {
namespace {
// Weak pointers keep the table from holding a render texture alive.
std::map<const Texture*, std::weak_ptr<RenderTexture>>& Links() {
  static std::map<const Texture*, std::weak_ptr<RenderTexture>> links;
  return links;
}
}  // namespace

void RenderTextureView::Bind(FieldBinder& b) {
  b.Field("renderTexture", renderTextureName);
  b.Field("size", size);
}

void RenderTextureView::Awake() {
  if (renderTextureName.empty()) {
    Log::Warning("RenderTextureView on " + gameObject().Path() + " names no render texture");
    return;
  }
  // Width and height are judged separately, and NaN fails the test too: 512 by 0 becomes 512 by
  // 256.
  const int w = size.x >= 1 && size.x <= 4096 ? static_cast<int>(size.x) : 256;
  const int h = size.y >= 1 && size.y <= 4096 ? static_cast<int>(size.y) : 256;
  render_texture_ = engine().System<RenderTextureLibrary>().GetOrCreate(renderTextureName, w, h);
  picture_ = std::make_shared<Texture>();
  Links()[picture_.get()] = render_texture_;
  if (auto* image = gameObject().GetComponent<RawImage>()) image->SetTexture(picture_);
  else Log::Warning("RenderTextureView on " + gameObject().Path() + " has no RawImage to show it in");
  WantLateUpdate();
}

void RenderTextureView::OnDestroy() {
  // The key is a bare address that a later texture could reuse, so the link must go with the view.
  if (picture_) Links().erase(picture_.get());
}

void RenderTextureView::LateUpdate() {
  if (!render_texture_ || render_texture_->version() == copied_version_ || render_texture_->pixels().empty()) return;
  copied_version_ = render_texture_->version();
  // Render textures keep rows bottom up; pictures top down.
  const int w = render_texture_->width(), h = render_texture_->height();
  const auto& src = render_texture_->pixels();
  std::vector<std::uint8_t> rows(src.size());
  const size_t stride = static_cast<size_t>(w) * 4;
  // Row y goes to row h - 1 - y, at four bytes a pixel: with three rows, row 0 lands in row 2.
  for (int y = 0; y < h; ++y)
    std::copy_n(src.begin() + static_cast<std::ptrdiff_t>(stride * y), stride,
                rows.begin() + static_cast<std::ptrdiff_t>(stride * (h - 1 - y)));
  picture_->SetPixels(w, h, std::move(rows));
}

// Null when the picture has no link or its render texture is gone.
std::shared_ptr<RenderTexture> RenderTextureView::LinkedTo(const Texture* picture) {
  auto it = Links().find(picture);
  return it == Links().end() ? nullptr : it->second.lock();
}

}  // namespace vx
