#pragma once
#include "platform/gl/gl_api.h"

namespace vx {

/// A framebuffer with a colour texture and a depth buffer: the offscreen screen, a camera's
/// target texture (the small table view), a capture.
class GlRenderTarget {
 public:
  explicit GlRenderTarget(const GlApi& gl) : gl_(gl) {}
  ~GlRenderTarget();
  GlRenderTarget(const GlRenderTarget&) = delete;
  GlRenderTarget& operator=(const GlRenderTarget&) = delete;

  /// Makes the buffers that size (no work when it already is); false when the driver refuses.
  bool Resize(int width, int height);
  GLuint framebuffer() const { return fbo_; }
  GLuint colorTexture() const { return color_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void Release();
  const GlApi& gl_;
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace vx
