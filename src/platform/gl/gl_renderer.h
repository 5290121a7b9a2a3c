#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/codec/image.h"
#include "platform/core/math.h"
#include "platform/gl/gl_api.h"

namespace vx {

class Engine;
class Camera;
class RenderTexture;
class GlProgram;
class GlTextureCache;
class GlSceneRenderer;
class GlUiRenderer;
class GlRenderTarget;
struct CameraView;

/// Where a frame is drawn: a framebuffer (0 is the window's) and its size in pixels.
struct FrameTarget {
  GLuint framebuffer = 0;
  int width = 0, height = 0;
};

/// The renderer of the desktop device. A frame: every camera that draws into a render texture
/// (by depth), then every camera that draws to the screen in its viewport rectangle (by depth),
/// then the interface on top. Needs a current GL context for its whole life.
class GlRenderer {
 public:
  explicit GlRenderer(const GlApi& gl);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  /// Compiles the shaders and makes the shapes; false with the reason.
  bool Init(std::string& error);
  /// Draws the engine's frame into the target.
  void RenderFrame(Engine& engine, const FrameTarget& target);
  /// Reads the target's pixels (RGBA, rows top first) after a frame was drawn into it.
  std::vector<std::uint8_t> ReadPixels(const FrameTarget& target, int x, int y, int width, int height);
  /// The engine's frame drawn again into `scratch` at the screen's size and read back as a
  /// picture (rows top first, opaque), `pixels` clipped to the screen and rounded toward zero;
  /// nullopt (warning) for an empty rectangle. Works at any moment between frames.
  std::optional<Image> Snapshot(Engine& engine, int screen_width, int screen_height, GlRenderTarget& scratch,
                                std::optional<Rect> pixels);

  /// What the last frame drew, for benchmarks and tests.
  struct Stats {
    int cameras = 0;
    int meshes = 0;
    int culled = 0;  ///< meshes a camera could not see
    int uiItems = 0;
  };
  const Stats& stats() const { return stats_; }
  const GlApi& gl() const { return gl_; }
  const GlTextureCache& textures() const { return *textures_; }
  /// When false, render textures are not copied back into their pixels after each frame (they
  /// still show on screen); on by default so that the pixels are always the last ones drawn.
  void SetReadBackRenderTextures(bool on) { read_back_ = on; }

 private:
  CameraView ViewOf(const Camera& camera, int target_width, int target_height) const;
  GlRenderTarget& TargetFor(const std::shared_ptr<RenderTexture>& texture);

  const GlApi& gl_;
  std::unique_ptr<GlProgram> lit_, shiny_, sprite_;
  std::unique_ptr<GlTextureCache> textures_;
  std::unique_ptr<GlSceneRenderer> scene_;
  std::unique_ptr<GlUiRenderer> ui_;
  struct CameraTarget {
    std::weak_ptr<RenderTexture> texture;
    std::unique_ptr<GlRenderTarget> target;
  };
  std::map<const RenderTexture*, CameraTarget> camera_targets_;
  Stats stats_;
  bool read_back_ = true;
};

}  // namespace vx
