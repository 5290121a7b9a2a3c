/*
 * Binds the uvRect field on top of the base graphic's fields, and counts a texture without pixels
 * as no picture.
 */
#include "platform/ui/raw_image.h"

#include "platform/core/field_binder.h"
#include "platform/render/texture.h"

namespace vx {

void RawImage::Bind(FieldBinder& b) {
  UiGraphic::Bind(b);
  b.Field("uvRect", uv_);
}

bool RawImage::HasPicture() const { return texture_ && texture_->HasPixels(); }

}  // namespace vx
