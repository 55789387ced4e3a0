#include "render/gl_api.h"

#include <SDL2/SDL.h>

namespace hs::gl {

#define HS_GL_DEFINE(type, name) type name = nullptr;
HS_GL_FUNCTIONS(HS_GL_DEFINE)
#undef HS_GL_DEFINE

std::string load() {
  std::string missing;
#define HS_GL_LOAD(type, name)                                      \
  name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
  if (!name) missing += (missing.empty() ? "gl" : ", gl") + std::string(#name);
  HS_GL_FUNCTIONS(HS_GL_LOAD)
#undef HS_GL_LOAD
  return missing;
}

const char* shaderVersionLine() {
#ifdef __ANDROID__
  return "#version 300 es\nprecision highp float;\n";
#else
  return "#version 330 core\n";
#endif
}

}  // namespace hs::gl
