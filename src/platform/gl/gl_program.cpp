/*
 * Builds one shader program and sends it its uniforms. Prepare only stores the sources, and the
 * first Use compiles them and drops the text; Build does the same work at once and reports the
 * error to its caller. The Set overloads go through Changed, which remembers each uniform's
 * location and last value, so that only new values reach GL. GL applies a uniform to the program
 * in use, so Use must come before Set.
 */
#include "platform/gl/gl_program.h"

#include <cstring>
#include <vector>

#include "platform/core/log.h"

namespace vx {
namespace {

GLuint Compile(const GlApi& gl, GLenum kind, const std::string& source, std::string& error) {
  GLuint shader = gl.CreateShader(kind);
  const char* text = source.c_str();
  gl.ShaderSource(shader, 1, &text, nullptr);
  gl.CompileShader(shader);
  GLint ok = 0;
  gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == 0) {
    GLint length = 0;
    gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least two zero bytes, so log.data() is a terminated string even when the driver reports a
    // length of 0.
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1) + 1, '\0');
    gl.GetShaderInfoLog(shader, length, nullptr, log.data());
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    gl.DeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

void GlProgram::Prepare(std::string_view name, std::string_view vertex, std::string_view fragment) {
  name_ = name;
  vertex_ = vertex;
  fragment_ = fragment;
}

void GlProgram::Use() {
  // After a failure failed_ stops further attempts, and id_ stays 0, so the call below leaves no
  // program in use.
  if (id_ == 0 && !failed_ && !vertex_.empty()) {
    std::string error;
    if (!Build(name_, vertex_, fragment_, error)) {
      failed_ = true;
      Log::Error("shader program " + error);
    }
    vertex_.clear();
    fragment_.clear();
  }
  gl_.UseProgram(id_);
}

GlProgram::~GlProgram() {
  if (id_ != 0) gl_.DeleteProgram(id_);
}

bool GlProgram::Build(std::string_view name, std::string_view vertex, std::string_view fragment, std::string& error) {
  const std::string header = gl_.ShaderHeader();
  GLuint vs = Compile(gl_, GL_VERTEX_SHADER, header + std::string(vertex), error);
  if (vs == 0) {
    error = std::string(name) + ": " + error;
    return false;
  }
  GLuint fs = Compile(gl_, GL_FRAGMENT_SHADER, header + std::string(fragment), error);
  if (fs == 0) {
    gl_.DeleteShader(vs);
    error = std::string(name) + ": " + error;
    return false;
  }
  id_ = gl_.CreateProgram();
  uniforms_.clear();  // a new program: new locations, and nothing set yet
  gl_.AttachShader(id_, vs);
  gl_.AttachShader(id_, fs);
  // Attribute locations take effect at the link, so they are bound before it. Otherwise the driver
  // would pick its own numbers, which need not match the meshes' vertex arrays.
  gl_.BindAttribLocation(id_, 0, "a_position");
  gl_.BindAttribLocation(id_, 1, "a_normal");
  gl_.BindAttribLocation(id_, 2, "a_uv");
  gl_.BindAttribLocation(id_, 3, "a_color");
  gl_.LinkProgram(id_);
  // Attached shaders are only marked here; GL frees them when the program itself is deleted.
  gl_.DeleteShader(vs);
  gl_.DeleteShader(fs);
  GLint ok = 0;
  gl_.GetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (ok == 0) {
    char log[1024] = {};
    gl_.GetProgramInfoLog(id_, sizeof log - 1, nullptr, log);
    error = std::string(name) + ": link: " + log;
    gl_.DeleteProgram(id_);
    id_ = 0;
    return false;
  }
  return true;
}

// `size` counts 32-bit words, at most the 16 that `value` holds (a Mat4). The new bits are
// recorded before they are sent, so a caller that gets a pointer must send the value, or an equal
// one later would be held back.
GlProgram::Uniform* GlProgram::Changed(const char* name, const void* bits, int size) {
  if (id_ == 0) return nullptr;  // not built (or failed): draws nothing
  auto it = uniforms_.find(name);
  // A name the program lacks is stored as well, with location -1, so GL is asked only once for it.
  if (it == uniforms_.end()) it = uniforms_.emplace(name, Uniform{gl_.GetUniformLocation(id_, name)}).first;
  Uniform& u = it->second;
  if (u.location < 0) return nullptr;
  const size_t bytes = static_cast<size_t>(size) * sizeof(std::uint32_t);
  // Compared as bits: a NaN is sent once, not every time.
  if (u.size == size && std::memcmp(u.value.data(), bits, bytes) == 0) return nullptr;
  u.size = size;
  std::memcpy(u.value.data(), bits, bytes);
  return &u;
}

void GlProgram::Set(const char* name, int v) {
  if (Uniform* u = Changed(name, &v, 1)) gl_.Uniform1i(u->location, v);
}
void GlProgram::Set(const char* name, float v) {
  if (Uniform* u = Changed(name, &v, 1)) gl_.Uniform1f(u->location, v);
}
void GlProgram::Set(const char* name, Vec2 v) {
  const float f[2] = {v.x, v.y};
  if (Uniform* u = Changed(name, f, 2)) gl_.Uniform2f(u->location, v.x, v.y);
}
void GlProgram::Set(const char* name, const Vec3& v) {
  const float f[3] = {v.x, v.y, v.z};
  if (Uniform* u = Changed(name, f, 3)) gl_.Uniform3f(u->location, v.x, v.y, v.z);
}
void GlProgram::Set(const char* name, const Color& c) {
  const float f[4] = {c.r, c.g, c.b, c.a};
  if (Uniform* u = Changed(name, f, 4)) gl_.Uniform4f(u->location, c.r, c.g, c.b, c.a);
}
void GlProgram::Set(const char* name, const Mat4& m) {
  // GL_FALSE hands the 16 floats over as they lie, and GL reads them column by column.
  if (Uniform* u = Changed(name, m.m, 16)) gl_.UniformMatrix4fv(u->location, 1, GL_FALSE, m.m);
}

}  // namespace vx
