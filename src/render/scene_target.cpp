#include "render/scene_target.h"

#include "render/gpu.h"

namespace hs::render {

namespace {

// One triangle covering the window; its corners come from the vertex number alone.
const char* kVertex = R"(
out vec2 vUv;
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = corner;
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(
in vec2 vUv;
uniform sampler2D uPicture;
layout(location = 0) out vec4 fragColor;
void main() {
  fragColor = vec4(texture(uPicture, vUv).rgb, 1.0);
}
)";

}  // namespace

SceneTarget::~SceneTarget() {
  release();
  if (!gl::DeleteProgram) return;
  if (program_) gl::DeleteProgram(program_);
  if (vao_) gl::DeleteVertexArrays(1, &vao_);
}

bool SceneTarget::init(std::string& error) {
  program_ = buildProgram(kVertex, kFragment, error);
  if (!program_) return false;
  uPicture_ = gl::GetUniformLocation(program_, "uPicture");
  gl::GenVertexArrays(1, &vao_);
  return true;
}

void SceneTarget::release() {
  if (!gl::DeleteFramebuffers) return;
  if (framebuffer_) gl::DeleteFramebuffers(1, &framebuffer_);
  if (colour_) gl::DeleteTextures(1, &colour_);
  if (depth_) gl::DeleteRenderbuffers(1, &depth_);
  framebuffer_ = colour_ = depth_ = 0;
  size_ = {0, 0};
}

bool SceneTarget::begin(glm::ivec2 size, std::string& error) {
  if (size != size_ || !framebuffer_) {
    release();
    gl::GenTextures(1, &colour_);
    gl::BindTexture(GL_TEXTURE_2D, colour_);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   nullptr);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl::BindTexture(GL_TEXTURE_2D, 0);
    gl::GenRenderbuffers(1, &depth_);
    gl::BindRenderbuffer(GL_RENDERBUFFER, depth_);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    gl::BindRenderbuffer(GL_RENDERBUFFER, 0);
    gl::GenFramebuffers(1, &framebuffer_);
    gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const GLenum status = gl::CheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
      error = "the scene's framebuffer is incomplete (status " + std::to_string(status) + ")";
      release();
      return false;
    }
    size_ = size;
  }
  gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  gl::Viewport(0, 0, size_.x, size_.y);
  return true;
}

void SceneTarget::present(GLuint window, glm::ivec2 windowSize) const {
  gl::BindFramebuffer(GL_FRAMEBUFFER, window);
  gl::Viewport(0, 0, windowSize.x, windowSize.y);
  gl::Disable(GL_DEPTH_TEST);
  gl::Disable(GL_BLEND);
  gl::UseProgram(program_);
  gl::Uniform1i(uPicture_, 0);
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, colour_);
  gl::BindVertexArray(vao_);
  gl::DrawArrays(GL_TRIANGLES, 0, 3);
  gl::BindVertexArray(0);
}

}  // namespace hs::render
