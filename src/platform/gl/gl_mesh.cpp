/*
 * Copies vertices into GPU buffers and draws them as triangles through a vertex array object.
 * GlMesh holds indexed geometry meant to stay; GlStreamMesh takes a plain vertex list that is sent
 * again whenever it changes. Both create their GL names at the first upload, so a mesh never
 * filled owns none and draws nothing. The attribute numbers must match those GlProgram binds by
 * name.
 */
#include "platform/gl/gl_mesh.h"

#include <cstddef>

namespace vx {

GlMesh::~GlMesh() {
  if (vao_ != 0) gl_.DeleteVertexArrays(1, &vao_);
  if (vbo_ != 0) gl_.DeleteBuffers(1, &vbo_);
  if (ibo_ != 0) gl_.DeleteBuffers(1, &ibo_);
}

void GlMesh::Upload(const RenderMesh& data) {
  if (vao_ == 0) {
    gl_.GenVertexArrays(1, &vao_);
    gl_.GenBuffers(1, &vbo_);
    gl_.GenBuffers(1, &ibo_);
  }
  gl_.BindVertexArray(vao_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
  gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(RenderMesh::Vertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
  // The index buffer binding is part of the vertex array's state, so it is made while vao_ is
  // bound. Draw then needs to bind only the vertex array.
  gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(RenderMesh::Vertex));
  gl_.EnableVertexAttribArray(0);
  gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(RenderMesh::Vertex, position)));
  gl_.EnableVertexAttribArray(1);
  gl_.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(RenderMesh::Vertex, normal)));
  gl_.EnableVertexAttribArray(2);
  gl_.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(RenderMesh::Vertex, uv)));
  gl_.BindVertexArray(0);
  index_count_ = static_cast<GLsizei>(data.indices.size());
}

void GlMesh::Draw() const {
  if (index_count_ == 0) return;
  gl_.BindVertexArray(vao_);
  gl_.DrawElements(GL_TRIANGLES, index_count_, GL_UNSIGNED_INT, nullptr);
}

GlStreamMesh::~GlStreamMesh() {
  if (vao_ != 0) gl_.DeleteVertexArrays(1, &vao_);
  if (vbo_ != 0) gl_.DeleteBuffers(1, &vbo_);
}

void GlStreamMesh::Upload(const Vertex* vertices, size_t count) {
  // An empty upload keeps the previous contents; Draw passes the same zero count on to DrawRange,
  // which then draws nothing.
  if (count == 0) return;
  // The layout is recorded once: the vertex array refers to the buffer by name, so the new stores
  // made below leave it valid. Attribute 1 stays disabled because these vertices carry no normal.
  if (vao_ == 0) {
    gl_.GenVertexArrays(1, &vao_);
    gl_.GenBuffers(1, &vbo_);
    gl_.BindVertexArray(vao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    gl_.EnableVertexAttribArray(0);
    gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
    gl_.EnableVertexAttribArray(2);
    gl_.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
    gl_.EnableVertexAttribArray(3);
    gl_.VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
    gl_.BindVertexArray(0);
  }
  gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
  const size_t bytes = count * sizeof(Vertex);
  // 100 vertices of 36 bytes need 3600, so the capacity becomes 7200, and a later upload of 150
  // (5400 bytes) leaves it alone. It never shrinks.
  if (bytes > capacity_) capacity_ = bytes * 2;
  // A fresh store each time, so the driver never waits for last frame's draws.
  gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
  gl_.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices);
  gl_.BindBuffer(GL_ARRAY_BUFFER, 0);
}

void GlStreamMesh::DrawRange(size_t first, size_t count) const {
  if (count == 0 || vao_ == 0) return;
  Bind();
  DrawBound(first, count);
}

void GlStreamMesh::Bind() const {
  if (vao_ != 0) gl_.BindVertexArray(vao_);
}

void GlStreamMesh::DrawBound(size_t first, size_t count) const {
  if (count == 0 || vao_ == 0) return;
  // The range counts vertices, not triangles; GL ignores one or two left over at its end.
  gl_.DrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(count));
}

}  // namespace vx
