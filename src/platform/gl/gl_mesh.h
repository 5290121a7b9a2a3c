#pragma once
#include "platform/gl/gl_api.h"
#include "platform/gl/render_mesh.h"

namespace vx {

/// A mesh in GPU buffers (position, normal, uv), drawn as indexed triangles. A draw leaves its
/// vertex array bound (each draw binds its own; unbinding after each one doubled the calls, and
/// in the browser every call crosses from WebAssembly to WebGL): whoever draws with meshes unbinds
/// once when done (the renderer, at the end of its frame).
class GlMesh {
 public:
  explicit GlMesh(const GlApi& gl) : gl_(gl) {}
  ~GlMesh();
  GlMesh(const GlMesh&) = delete;
  GlMesh& operator=(const GlMesh&) = delete;

  void Upload(const RenderMesh& data);
  void Draw() const;
  bool empty() const { return index_count_ == 0; }

 private:
  const GlApi& gl_;
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  GLsizei index_count_ = 0;
};

/// Vertices rebuilt every frame (UI quads, particles, trails): position (x, y, z), uv, colour.
class GlStreamMesh {
 public:
  struct Vertex {
    float x, y, z;
    float u, v;
    float r, g, b, a;
  };
  explicit GlStreamMesh(const GlApi& gl) : gl_(gl) {}
  ~GlStreamMesh();
  GlStreamMesh(const GlStreamMesh&) = delete;
  GlStreamMesh& operator=(const GlStreamMesh&) = delete;

  /// Replaces the buffer's contents (it grows as needed); then draw ranges of it.
  void Upload(const Vertex* vertices, size_t count);
  /// Draws `count` vertices from `first` as triangles (binding the mesh's vertex array, which
  /// stays bound as GlMesh's does).
  void DrawRange(size_t first, size_t count) const;
  /// Binds the vertex array once for several DrawBound calls in a row.
  void Bind() const;
  /// DrawRange for a mesh bound with Bind and nothing else bound since.
  void DrawBound(size_t first, size_t count) const;
  /// Upload and draw all of it.
  void Draw(const Vertex* vertices, size_t count) {
    Upload(vertices, count);
    DrawRange(0, count);
  }

 private:
  const GlApi& gl_;
  GLuint vao_ = 0, vbo_ = 0;
  size_t capacity_ = 0;
};

}  // namespace vx
