/*
 * Looks up the GL functions, then notes whether the context is ES, which decides the GLSL header.
 * Load needs a current GL context and must succeed before ShaderHeader is used.
 */
#include "platform/sdl/gl_api.h"

#include <SDL2/SDL.h>

namespace vx {

bool GlApi::Load(std::string& missing) {
// The first name that resolves to null ends Load, with the later pointers and es left as they
// were.
#define VX_GL_LOAD(type, name)                                                   \
  name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));            \
  if (name == nullptr) {                                                         \
    missing = "gl" #name;                                                        \
    return false;                                                                \
  }
  VX_GL_FUNCTIONS(VX_GL_LOAD)
#undef VX_GL_LOAD
  int profile = 0;
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
  es = profile == SDL_GL_CONTEXT_PROFILE_ES;
  return true;
}

std::string GlApi::ShaderHeader() const {
  return es ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
}

}  // namespace vx
