#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/math.h"
#include "platform/gl/gl_api.h"

namespace vx {

/// A linked shader program. Sources are written once, without a version line: the context's
/// header (GLSL 3.30 core or GLSL ES 3.00) is put in front. Attributes are bound by name to
/// fixed locations: a_position 0, a_normal 1, a_uv 2, a_color 3.
class GlProgram {
 public:
  explicit GlProgram(const GlApi& gl) : gl_(gl) {}
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  /// Compiles and links; false with the compiler's message in `error`.
  bool Build(std::string_view name, std::string_view vertex, std::string_view fragment, std::string& error);
  /// Keeps the sources and builds at the first Use: the software driver holds megabytes of
  /// compiled code per program, which a screen that draws none of it (the menus, for the lit
  /// programs) need not pay. A failed build is logged once and draws nothing.
  void Prepare(std::string_view name, std::string_view vertex, std::string_view fragment);
  void Use();
  bool built() const { return id_ != 0; }
  GLuint id() const { return id_; }

  /// Uniform setters by name (locations are looked up once); unknown names are ignored. A value
  /// the program holds already is not sent again (the program keeps its uniforms between uses,
  /// and in the browser each call crosses from WebAssembly to WebGL and the GPU process).
  void Set(const char* name, int v);
  void Set(const char* name, float v);
  void Set(const char* name, Vec2 v);
  void Set(const char* name, const Vec3& v);
  void Set(const char* name, const Color& c);
  void Set(const char* name, const Mat4& m);

 private:
  struct Uniform {
    GLint location = -1;
    int size = 0;  // floats (or ints) held in `value`; 0 before the first set
    std::array<std::uint32_t, 16> value{};
  };
  /// The uniform of that name when the program has one and `bits` differ from what it holds
  /// (which they then become); null otherwise.
  Uniform* Changed(const char* name, const void* bits, int size);
  const GlApi& gl_;
  GLuint id_ = 0;
  std::string name_, vertex_, fragment_;  // sources of a program prepared and not built yet
  bool failed_ = false;
  std::unordered_map<std::string, Uniform> uniforms_;
};

}  // namespace vx
