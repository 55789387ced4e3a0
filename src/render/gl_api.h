#pragma once

// The OpenGL entry points the renderer uses, looked up through SDL once a context exists. The
// desktop build speaks OpenGL 3.3 core; everything here also exists in OpenGL ES 3.0, so an ES
// context (a phone, or --gles on the desktop) changes only the shader version line.
//
// Types and constants come from the ES 3.0 header alone, which every platform has (a phone's
// toolchain has no desktop header). Its prototypes only lend their types to the pointers below:
// nothing calls them, so no ES library is linked on the desktop.

#include <GLES3/gl3.h>

#include <string>

namespace hs::gl {

#define HS_GL_FUNCTIONS(X)   \
  X(GetString)               \
  X(GetError)                \
  X(GetIntegerv)             \
  X(Viewport)                \
  X(ClearColor)              \
  X(Clear)                   \
  X(Enable)                  \
  X(Disable)                 \
  X(BlendFuncSeparate)       \
  X(DepthFunc)               \
  X(DepthMask)               \
  X(PixelStorei)             \
  X(ReadPixels)              \
  X(ReadBuffer)              \
  X(Finish)                  \
  X(GenBuffers)              \
  X(DeleteBuffers)           \
  X(BindBuffer)              \
  X(BufferData)              \
  X(BufferSubData)           \
  X(GenVertexArrays)         \
  X(DeleteVertexArrays)      \
  X(BindVertexArray)         \
  X(EnableVertexAttribArray) \
  X(VertexAttribPointer)     \
  X(VertexAttribDivisor)     \
  X(CreateShader)            \
  X(ShaderSource)            \
  X(CompileShader)           \
  X(GetShaderiv)             \
  X(GetShaderInfoLog)        \
  X(DeleteShader)            \
  X(CreateProgram)           \
  X(AttachShader)            \
  X(LinkProgram)             \
  X(GetProgramiv)            \
  X(GetProgramInfoLog)       \
  X(DeleteProgram)           \
  X(UseProgram)              \
  X(GetUniformLocation)      \
  X(Uniform1i)               \
  X(Uniform1f)               \
  X(Uniform2f)               \
  X(Uniform3f)               \
  X(UniformMatrix4fv)        \
  X(GenTextures)             \
  X(DeleteTextures)          \
  X(BindTexture)             \
  X(ActiveTexture)           \
  X(TexImage2D)              \
  X(TexParameteri)           \
  X(GenerateMipmap)          \
  X(DrawArrays)              \
  X(DrawElementsInstanced)   \
  X(PolygonOffset)           \
  X(Scissor)                 \
  X(DrawBuffers)             \
  X(GenFramebuffers)         \
  X(DeleteFramebuffers)      \
  X(BindFramebuffer)         \
  X(FramebufferTexture2D)    \
  X(CheckFramebufferStatus)  \
  X(GenRenderbuffers)        \
  X(DeleteRenderbuffers)     \
  X(BindRenderbuffer)        \
  X(RenderbufferStorage)     \
  X(FramebufferRenderbuffer) \
  X(BlitFramebuffer)         \
  X(Flush)

#define HS_GL_DECLARE(name) extern decltype(&::gl##name) name;
HS_GL_FUNCTIONS(HS_GL_DECLARE)
#undef HS_GL_DECLARE

// Looks every entry point up in the current context. Empty on success, else the names missing.
std::string load();

// Whether the context loaded last is OpenGL ES.
bool isEs();

// The first lines of every shader: desktop core profile or ES, the same body below them.
const char* shaderVersionLine();

}  // namespace hs::gl
