#include "render/gpu.h"

#include "platform/core/log.h"
#include "render/assets.h"

namespace hs::render {

namespace {

GLuint compile(GLenum kind, const char* body, std::string& error) {
  const GLuint shader = gl::CreateShader(kind);
  const char* parts[] = {gl::shaderVersionLine(), body};
  gl::ShaderSource(shader, 2, parts, nullptr);
  gl::CompileShader(shader);
  GLint ok = 0;
  gl::GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    gl::GetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    gl::DeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GLuint buildProgram(const char* vertexBody, const char* fragmentBody, std::string& error) {
  const GLuint vs = compile(GL_VERTEX_SHADER, vertexBody, error);
  if (!vs) return 0;
  const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentBody, error);
  if (!fs) {
    gl::DeleteShader(vs);
    return 0;
  }
  const GLuint program = gl::CreateProgram();
  gl::AttachShader(program, vs);
  gl::AttachShader(program, fs);
  gl::LinkProgram(program);
  gl::DeleteShader(vs);
  gl::DeleteShader(fs);
  GLint ok = 0;
  gl::GetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    gl::GetProgramInfoLog(program, sizeof log, nullptr, log);
    error = std::string("link: ") + log;
    gl::DeleteProgram(program);
    return 0;
  }
  return program;
}

GLuint uploadTexture(int width, int height, const unsigned char* rgba, bool mipmaps) {
  GLuint texture = 0;
  gl::GenTextures(1, &texture);
  gl::BindTexture(GL_TEXTURE_2D, texture);
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  if (mipmaps) gl::GenerateMipmap(GL_TEXTURE_2D);
  return texture;
}

TextureCache::~TextureCache() {
  for (auto& [name, texture] : loaded_)
    if (texture) gl::DeleteTextures(1, &texture);
  if (white_) gl::DeleteTextures(1, &white_);
}

GLuint TextureCache::white() {
  if (!white_) {
    const unsigned char pixel[4] = {255, 255, 255, 255};
    white_ = uploadTexture(1, 1, pixel, false);
  }
  return white_;
}

GLuint TextureCache::get(const std::string& name) {
  if (name.empty()) return 0;
  if (auto it = loaded_.find(name); it != loaded_.end()) return it->second;
  GLuint texture = 0;
  std::string problem;
  // Rows top first: texture coordinates put v = 0 at the top.
  if (const std::optional<Picture> picture = readPicture(*files_, name, problem))
    texture = uploadTexture(picture->width, picture->height, picture->rgba.data(), true);
  else if (!problem.empty())
    Log::warning(problem);
  loaded_.emplace(name, texture);
  return texture;
}

void floatAttribute(GLuint index, GLint size, GLsizei stride, size_t offset) {
  gl::EnableVertexAttribArray(index);
  gl::VertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
}

bool makeColourTarget(glm::ivec2 size, const char* what, ColourTarget& out, std::string& error) {
  ColourTarget t;
  gl::GenTextures(1, &t.colour);
  gl::BindTexture(GL_TEXTURE_2D, t.colour);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl::BindTexture(GL_TEXTURE_2D, 0);
  gl::GenRenderbuffers(1, &t.depth);
  gl::BindRenderbuffer(GL_RENDERBUFFER, t.depth);
  gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
  gl::BindRenderbuffer(GL_RENDERBUFFER, 0);

  GLint previous = 0;
  gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  gl::GenFramebuffers(1, &t.framebuffer);
  gl::BindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.colour, 0);
  gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  const GLenum status = gl::CheckFramebufferStatus(GL_FRAMEBUFFER);
  gl::BindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    error =
        std::string(what) + " framebuffer is incomplete (status " + std::to_string(status) + ")";
    deleteColourTarget(t);
    return false;
  }
  out = t;
  return true;
}

void deleteColourTarget(ColourTarget& target) {
  if (!gl::DeleteFramebuffers) return;
  if (target.framebuffer) gl::DeleteFramebuffers(1, &target.framebuffer);
  if (target.colour) gl::DeleteTextures(1, &target.colour);
  if (target.depth) gl::DeleteRenderbuffers(1, &target.depth);
  target = {};
}

}  // namespace hs::render
