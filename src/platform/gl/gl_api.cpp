/*
 * Fills the table of GL function pointers by name; Load must succeed before HasExtension, which
 * calls through it, and before ShaderHeader, which reads the es flag it sets.
 */
#include "platform/gl/gl_api.h"

namespace vx {

bool GlApi::Load(ProcLookup lookup, bool is_es, std::string& missing) {
#define VX_GL_LOAD(type, name)                       \
  name = reinterpret_cast<type>(lookup("gl" #name)); \
  if (name == nullptr) {                             \
    missing = "gl" #name;                            \
    return false;                                    \
  }
  // The first name not found ends the load, with es and the later pointers untouched.
  VX_GL_FUNCTIONS(VX_GL_LOAD)
#undef VX_GL_LOAD
  es = is_es;
  return true;
}

bool GlApi::HasExtension(const char* name) const {
  GLint count = 0;
  GetIntegerv(GL_NUM_EXTENSIONS, &count);
  // Compared whole: a longer name containing it does not match.
  const std::string wanted(name);
  for (GLint i = 0; i < count; ++i)
    if (const GLubyte* ext = GetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
        ext != nullptr && wanted == reinterpret_cast<const char*>(ext))
      return true;
  return false;
}

std::string GlApi::ShaderHeader() const {
  return es ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
}

}  // namespace vx
