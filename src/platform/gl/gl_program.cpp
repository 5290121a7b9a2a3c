#include "platform/gl/gl_program.h"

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
  gl_.AttachShader(id_, vs);
  gl_.AttachShader(id_, fs);
  gl_.BindAttribLocation(id_, 0, "a_position");
  gl_.BindAttribLocation(id_, 1, "a_normal");
  gl_.BindAttribLocation(id_, 2, "a_uv");
  gl_.BindAttribLocation(id_, 3, "a_color");
  gl_.LinkProgram(id_);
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

GLint GlProgram::Location(const char* name) {
  auto it = locations_.find(name);
  if (it != locations_.end()) return it->second;
  GLint location = gl_.GetUniformLocation(id_, name);
  locations_.emplace(name, location);
  return location;
}

void GlProgram::Set(const char* name, int v) {
  if (GLint l = Location(name); l >= 0) gl_.Uniform1i(l, v);
}
void GlProgram::Set(const char* name, float v) {
  if (GLint l = Location(name); l >= 0) gl_.Uniform1f(l, v);
}
void GlProgram::Set(const char* name, Vec2 v) {
  if (GLint l = Location(name); l >= 0) gl_.Uniform2f(l, v.x, v.y);
}
void GlProgram::Set(const char* name, const Vec3& v) {
  if (GLint l = Location(name); l >= 0) gl_.Uniform3f(l, v.x, v.y, v.z);
}
void GlProgram::Set(const char* name, const Color& c) {
  if (GLint l = Location(name); l >= 0) gl_.Uniform4f(l, c.r, c.g, c.b, c.a);
}
void GlProgram::Set(const char* name, const Mat4& m) {
  if (GLint l = Location(name); l >= 0) gl_.UniformMatrix4fv(l, 1, GL_FALSE, m.m);
}

}  // namespace vx
