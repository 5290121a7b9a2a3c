/*
 * Adds uvRect to the base graphic's fields; a set texture without pixels counts as no picture.
 */
#include "platform/raw_image.h"

#include "platform/field_binder.h"
#include "platform/texture.h"

namespace vx {

void RawImage::Bind(FieldBinder& b) {
  UiGraphic::Bind(b);
  b.Field("uvRect", uv_);
}

bool RawImage::HasPicture() const { return texture_ && texture_->HasPixels(); }

}  // namespace vx
