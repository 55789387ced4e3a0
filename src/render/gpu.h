#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include <glm/glm.hpp>

#include "render/gl_api.h"

namespace hs {
class ContentFiles;
}

namespace hs::render {

// Compiles and links a program from shader bodies written for both desktop GL 3.3 and GLES
// 3.0 (the version line is put in front). 0, with the compiler's words in `error`, on failure.
GLuint buildProgram(const char* vertexBody, const char* fragmentBody, std::string& error);

// Pictures of the content, read on first use and kept. A name with no picture (or a picture
// that cannot be read) gives 0 and is not looked for again.
class TextureCache {
 public:
  explicit TextureCache(std::shared_ptr<const ContentFiles> files) : files_(std::move(files)) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  GLuint get(const std::string& name);
  // A 1x1 white texture, for surfaces without a picture.
  GLuint white();

 private:
  std::shared_ptr<const ContentFiles> files_;
  std::unordered_map<std::string, GLuint> loaded_;
  GLuint white_ = 0;
};

GLuint uploadTexture(int width, int height, const unsigned char* rgba, bool mipmaps);

// Points attribute `index` of the bound vertex array at `size` floats, `offset` bytes into each
// interleaved vertex of `stride` bytes.
void floatAttribute(GLuint index, GLint size, GLsizei stride, size_t offset);

// A picture drawn offscreen and sampled afterwards: a linear-filtered colour texture and a depth
// buffer behind one framebuffer.
struct ColourTarget {
  GLuint framebuffer = 0, colour = 0, depth = 0;
};
// Makes a target of `size` pixels and leaves the framebuffer binding as it was. False, with
// the reason naming `what`, if the driver refuses it; nothing is kept then.
bool makeColourTarget(glm::ivec2 size, const char* what, ColourTarget& out, std::string& error);
void deleteColourTarget(ColourTarget& target);

}  // namespace hs::render
