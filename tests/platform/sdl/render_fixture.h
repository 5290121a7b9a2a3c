#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/codec/image.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/sdl/headless_render_device.h"
#include "support/temp_dir.h"

namespace vx::test {

/// An engine on the headless device with offscreen rendering (skipped when this machine gives no
/// GL context), a data folder of its own, and helpers to build a small scene and read pixels.
class RenderFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  /// The context kind asked for (OpenGL ES when true).
  virtual bool UseGles() const { return false; }

  void Frames(int n);
  /// A camera at `position` looking at `target`, tagged as the main camera.
  Camera* AddCamera(Vec3 position, Vec3 target, float fov = 40);
  /// A unit shape of that colour at a position and scale.
  MeshRenderer* AddShape(MeshRenderer::Shape shape, Color color, Vec3 position, Vec3 scale = Vec3::One());
  /// Builds a document ({"objects": [...]}) with every engine component type known, and wakes it.
  void Load(std::string_view json);
  /// The current frame, drawn again and read back.
  Image Snapshot();
  /// The pixel of the snapshot at a screen point (origin bottom left, as the engine counts).
  static Color PixelAt(const Image& image, Vec2 screen_point);

  TempDir data_dir;
  std::unique_ptr<HeadlessRenderDevice> device;
  std::unique_ptr<Engine> engine;
};

/// True when two colours differ by at most `tolerance` in every channel.
bool Near(const Color& a, const Color& b, float tolerance);
std::string Describe(const Color& c);

}  // namespace vx::test
