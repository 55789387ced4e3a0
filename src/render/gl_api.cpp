#include "render/gl_api.h"

#include <SDL2/SDL.h>

namespace hs::gl {

#define HS_GL_DEFINE(name) decltype(&::gl##name) name = nullptr;
HS_GL_FUNCTIONS(HS_GL_DEFINE)
#undef HS_GL_DEFINE

namespace {

bool es = false;

}  // namespace

std::string load() {
  std::string missing;
#define HS_GL_LOAD(name)                                                      \
  name = reinterpret_cast<decltype(name)>(SDL_GL_GetProcAddress("gl" #name)); \
  if (!name) missing += (missing.empty() ? "gl" : ", gl") + std::string(#name);
  HS_GL_FUNCTIONS(HS_GL_LOAD)
#undef HS_GL_LOAD
  int profile = 0;
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
  es = profile == SDL_GL_CONTEXT_PROFILE_ES;
  return missing;
}

bool isEs() {
  return es;
}

const char* shaderVersionLine() {
  // ES has no default precision for floats in fragment shaders, nor for shadow samplers in any.
  if (es) return "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n";
  return "#version 330 core\n";
}

}  // namespace hs::gl
