/*
 * Draws a whole frame: the scene is collected once, then drawn for each active camera, first those
 * with a target texture, then those on the screen, and last the interface on top. Init must
 * succeed before RenderFrame does anything. Camera textures get their GL targets from
 * camera_targets_, which the interface also consults to show those pictures. Snapshot runs the
 * same frame into a scratch target and reads its pixels back through ReadPixels.
 */
#include "platform/gl/gl_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/gl/gl_program.h"
#include "platform/gl/gl_render_target.h"
#include "platform/gl/gl_scene_renderer.h"
#include "platform/gl/gl_shaders.h"
#include "platform/gl/gl_texture_cache.h"
#include "platform/gl/gl_ui_renderer.h"
#include "platform/gl/render_interpolation.h"
#include "platform/render/camera.h"
#include "platform/render/render_texture.h"
#include "platform/ui/render_texture_view.h"

namespace vx {

GlRenderer::GlRenderer(const GlApi& gl) : gl_(gl) {}
// Defaulted here, where the included headers make the owned types complete, as deleting them
// through unique_ptr requires.
GlRenderer::~GlRenderer() = default;

bool GlRenderer::Init(std::string& error) {
  lit_ = std::make_unique<GlProgram>(gl_);
  shiny_ = std::make_unique<GlProgram>(gl_);
  sprite_ = std::make_unique<GlProgram>(gl_);
  // The interface's program is built now (every frame draws it, and a context that cannot build
  // it is refused here); the scene's two when a camera first draws a mesh.
  if (!sprite_->Build("sprite", shaders::kSpriteVertex, shaders::kSpriteFragment, error)) return false;
  lit_->Prepare("lit", shaders::kLitVertex, shaders::kLitFragment);
  // Both programs share the lit sources; the define in front of the fragment source makes the
  // variant. The joined string is a temporary, which is fine because Prepare copies it.
  shiny_->Prepare("shiny", shaders::kLitVertex, std::string(shaders::kShinyDefine) + shaders::kLitFragment);
  textures_ = std::make_unique<GlTextureCache>(gl_);
  textures_->SetCompression(gl_.HasExtension("GL_EXT_texture_compression_s3tc"));
  scene_ = std::make_unique<GlSceneRenderer>(gl_, *lit_, *shiny_, *sprite_, *textures_);
  ui_ = std::make_unique<GlUiRenderer>(gl_, *sprite_, *textures_);
  // Gives the interface the GL texture behind a picture linked to a render texture. It answers
  // nullopt when the picture has no link or no camera has drawn into that texture, and the weak
  // pointer check rejects an entry left by a dead texture at the same address.
  ui_->SetRenderTextureLookup([this](const Texture* picture) -> std::optional<GLuint> {
    auto texture = RenderTextureView::LinkedTo(picture);
    if (!texture) return std::nullopt;
    auto it = camera_targets_.find(texture.get());
    if (it == camera_targets_.end() || it->second.texture.lock() != texture) return std::nullopt;
    return it->second.target->colorTexture();
  });
  return true;
}

CameraView GlRenderer::ViewOf(const Camera& camera, int target_width, int target_height) const {
  CameraView view;
  const Rect r = camera.rect();
  const float x0 = Clamp01(r.x), y0 = Clamp01(r.y), x1 = Clamp01(r.x + r.width), y1 = Clamp01(r.y + r.height);
  const auto w = static_cast<float>(target_width), h = static_cast<float>(target_height);
  // The edges are clamped, not the size: x 0.25 with width 1 on a target 1000 wide gives a
  // viewport from 250 that is 750 wide. A rectangle wholly outside ends up with no area, and the
  // aspect then falls back to 1 when its height is 0.
  view.viewport = {x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
  const float aspect = view.viewport.height > 0 ? view.viewport.width / view.viewport.height : 1.0f;
  view.projection = Mat4::Perspective(camera.fieldOfView(), aspect, camera.nearClipPlane(), camera.farClipPlane());
  view.view = camera.worldToCameraMatrix();
  view.position = camera.transform().position();
  // SolidColor clears colour and depth, Nothing clears neither, and other flags clear the depth
  // only.
  view.clearColor = camera.clearFlags() == Camera::ClearFlags::SolidColor;
  view.clearDepth = camera.clearFlags() != Camera::ClearFlags::Nothing;
  view.background = camera.backgroundColor();
  return view;
}

GlRenderTarget& GlRenderer::TargetFor(const std::shared_ptr<RenderTexture>& texture) {
  CameraTarget& slot = camera_targets_[texture.get()];
  // The key is a raw address, which a new texture may reuse after the old one died. The weak
  // pointer tells the two apart, and a mismatch replaces the old target instead of inheriting it.
  if (slot.texture.lock() != texture || !slot.target) {
    slot.texture = texture;
    slot.target = std::make_unique<GlRenderTarget>(gl_);
  }
  slot.target->Resize(texture->width(), texture->height());
  return *slot.target;
}

void GlRenderer::RenderFrame(Engine& engine, const FrameTarget& target) {
  stats_ = {};
  // A frame without area, or one before a successful Init, leaves the statistics at zero.
  if (target.width <= 0 || target.height <= 0 || !scene_) return;
  scene_->Collect(engine, engine.System<RenderInterpolation>());
  const auto cameras = Camera::AllCameras(engine);

  // Cameras that draw into textures first, so the interface can show this frame's pictures.
  std::vector<std::pair<RenderTexture*, GlRenderTarget*>> drawn;
  for (Camera* camera : cameras) {
    const auto& texture = camera->targetTexture();
    if (!texture || !camera->IsActiveAndEnabled()) continue;
    GlRenderTarget& rt = TargetFor(texture);
    if (rt.framebuffer() == 0) continue;
    gl_.BindFramebuffer(GL_FRAMEBUFFER, rt.framebuffer());
    scene_->Draw(ViewOf(*camera, rt.width(), rt.height()));
    stats_.meshes += scene_->meshesDrawn();
    stats_.culled += scene_->meshesCulled();
    ++stats_.cameras;
    // The target's address stays good while the map grows, since the map holds it through a
    // unique_ptr.
    drawn.emplace_back(texture.get(), &rt);
  }

  gl_.BindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  gl_.Viewport(0, 0, target.width, target.height);
  // GL honours the depth mask when clearing, so with writes left off the depth clear below would
  // do nothing.
  gl_.DepthMask(GL_TRUE);
  std::vector<CameraView> screen_views;
  for (Camera* camera : cameras)
    if (!camera->targetTexture() && camera->IsActiveAndEnabled())
      screen_views.push_back(ViewOf(*camera, target.width, target.height));
  // What no camera covers (the bands beside a letterboxed play area) takes the first camera's
  // background when it clears to one (a level's backdrop), else a calm dark blue, rather than
  // last frame's leftovers; a first camera that clears the whole screen itself saves that clear.
  const bool covered = !screen_views.empty() && screen_views.front().clearColor && screen_views.front().clearDepth &&
                       screen_views.front().viewport == Rect{0, 0, static_cast<float>(target.width),
                                                             static_cast<float>(target.height)};
  // The comparison is exact: on 1280x720 a full rectangle gives {0, 0, 1280, 720} and needs no
  // clear here, while one from 0.125 that is 0.75 wide gives 160 to 1120 and leaves bands to fill.
  if (!covered) {
    const bool backdrop = !screen_views.empty() && screen_views.front().clearColor;
    const Color band = backdrop ? screen_views.front().background : Color{0.07f, 0.09f, 0.16f, 1};
    gl_.ClearColor(band.r, band.g, band.b, 1);
    gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (size_t i = 0; i < screen_views.size(); ++i) {
    CameraView& view = screen_views[i];
    // True when each later view clears the depth itself, so none of them relies on what this one
    // leaves there. With three views that clear, keep and clear, the first gets false and the
    // other two true; for the last one the range is empty, which all_of counts as true.
    view.emptyDepthClearMayBeSkipped = std::all_of(screen_views.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                                   screen_views.end(), [](const CameraView& v) { return v.clearDepth; });
    scene_->Draw(view);
    stats_.meshes += scene_->meshesDrawn();
    stats_.culled += scene_->meshesCulled();
    ++stats_.cameras;
  }
  ui_->Render(engine, target.width, target.height);
  stats_.uiItems = ui_->itemsDrawn();
  gl_.BindVertexArray(0);  // the meshes' draws leave theirs bound

  // Read back last, so that waiting for those pixels does not hold up the rest of the frame.
  if (read_back_) {
    for (auto [texture, rt] : drawn) {
      std::vector<std::uint8_t> pixels(static_cast<size_t>(rt->width()) * rt->height() * 4);
      gl_.BindFramebuffer(GL_FRAMEBUFFER, rt->framebuffer());
      gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
      gl_.ReadPixels(0, 0, rt->width(), rt->height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
      texture->SetPixels(std::move(pixels));
    }
    gl_.BindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  }

  textures_->Sweep(engine.scenes().activeHandle());
  // Targets whose texture has died are deleted here, after the interface and the read-back have
  // finished with them.
  std::erase_if(camera_targets_, [](const auto& kv) { return kv.second.texture.expired(); });
}

// Returns RGBA rows, or an empty vector for an area without pixels. x and y count from the lower
// left corner, as GL does, though the rows come back top first: with height 3, GL's row 0 lands in
// row 2. The target's framebuffer stays bound.
std::vector<std::uint8_t> GlRenderer::ReadPixels(const FrameTarget& target, int x, int y, int width, int height) {
  std::vector<std::uint8_t> rows;
  if (width <= 0 || height <= 0) return rows;
  std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * height * 4);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl_.ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL reads bottom row first; pictures are stored top row first.
  rows.resize(pixels.size());
  const size_t stride = static_cast<size_t>(width) * 4;
  for (int row = 0; row < height; ++row)
    std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(stride * row), stride,
                rows.begin() + static_cast<std::ptrdiff_t>(stride * (height - 1 - row)));
  return rows;
}

std::optional<Image> GlRenderer::Snapshot(Engine& engine, int screen_width, int screen_height, GlRenderTarget& scratch,
                                          std::optional<Rect> pixels) {
  if (screen_width <= 0 || !scratch.Resize(screen_width, screen_height)) {
    Log::Warning("screen capture: no frame to capture");
    return std::nullopt;
  }
  const FrameTarget target{scratch.framebuffer(), screen_width, screen_height};
  // This is a complete frame of its own, so it also replaces stats_, sweeps the texture cache and
  // refreshes the cameras' textures.
  RenderFrame(engine, target);
  Rect r = pixels.value_or(Rect{0, 0, static_cast<float>(screen_width), static_cast<float>(screen_height)});
  // Whole pixels, rounded toward zero, inside the frame.
  int x = std::max(0, static_cast<int>(r.x)), y = std::max(0, static_cast<int>(r.y));
  // On a screen 800 wide, x 790.6 becomes 790 and a width of 50.9 becomes 50, then 10, which is
  // all that is left. A start at 800 leaves 0 and is refused below.
  int w = std::min(static_cast<int>(r.width), screen_width - x), h = std::min(static_cast<int>(r.height), screen_height - y);
  if (!(r.width == r.width) || w <= 0 || h <= 0) {
    Log::Warning("screen capture: the rectangle holds no pixel of the screen");
    return std::nullopt;
  }
  Image image;
  image.width = w;
  image.height = h;
  image.pixels = ReadPixels(target, x, y, w, h);
  // Every fourth byte is alpha, and drawing may have left any value there; the capture is made
  // opaque.
  for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  // Drawing that binds no framebuffer of its own should go to the default one, not into the
  // scratch target.
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  return image;
}

}  // namespace vx
