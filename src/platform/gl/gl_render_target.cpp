/*
 * Owns a framebuffer with its colour texture and depth buffer, and rebuilds all three whenever the
 * size changes. Resize ends with either a complete target or, if the driver refuses, no objects at
 * all, so a framebuffer() of 0 tells callers there is nothing to draw into. A rebuild can change
 * the GL names, so fetch them after Resize rather than keeping them.
 */
#include "platform/gl/gl_render_target.h"

#include "platform/core/log.h"

namespace vx {

GlRenderTarget::~GlRenderTarget() { Release(); }

void GlRenderTarget::Release() {
  if (fbo_ != 0) gl_.DeleteFramebuffers(1, &fbo_);
  if (color_ != 0) gl_.DeleteTextures(1, &color_);
  if (depth_ != 0) gl_.DeleteRenderbuffers(1, &depth_);
  // Zeroed names make a second call harmless, which matters because Resize and the destructor both
  // come here.
  fbo_ = color_ = depth_ = 0;
  width_ = height_ = 0;
}

bool GlRenderTarget::Resize(int width, int height) {
  // A size without area is refused before anything is released, so an existing target stays as it
  // was.
  if (width <= 0 || height <= 0) return false;
  if (fbo_ != 0 && width == width_ && height == height_) return true;
  Release();
  gl_.GenTextures(1, &color_);
  gl_.BindTexture(GL_TEXTURE_2D, color_);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // There is a single mipmap level, and GL's default minifying filter expects a full chain;
  // without this line the texture would be incomplete for sampling.
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl_.GenRenderbuffers(1, &depth_);
  gl_.BindRenderbuffer(GL_RENDERBUFFER, depth_);
  // Depth only: nothing draws with a stencil, and a depth-only clear of a packed depth-stencil
  // buffer is a masked write on a software renderer.
  gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  gl_.GenFramebuffers(1, &fbo_);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
  gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  // The check looks at the bound framebuffer, so it must run before the unbinding below. That
  // unbinding leaves framebuffer 0 current, and callers bind their own target afterwards.
  const GLenum status = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl_.BindTexture(GL_TEXTURE_2D, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Log::Warning("render target of " + std::to_string(width) + "x" + std::to_string(height) + " refused by the driver");
    Release();
    return false;
  }
  // The size is stored only on success, so the early return above never matches a refused target.
  width_ = width;
  height_ = height;
  return true;
}

}  // namespace vx
