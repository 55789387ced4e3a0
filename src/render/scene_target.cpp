/*
 * Lets the scene be rendered at a resolution of its own: init() runs once, then each frame calls
 * begin(), draws the scene and calls present(), which samples the colour texture those draws
 * filled.
 */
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
  // Holds no attributes, but a core profile refuses to draw without a vertex array bound.
  gl::GenVertexArrays(1, &vao_);
  return true;
}

void SceneTarget::release() {
  deleteColourTarget(target_);
  size_ = {0, 0};
}

bool SceneTarget::begin(glm::ivec2 size, std::string& error) {
  if (size != size_ || !target_.framebuffer) {
    release();
    if (!makeColourTarget(size, "the scene's", target_, error)) return false;
    // Recorded only on success: after a failure size_ stays {0, 0}, so the next begin() tries
    // again.
    size_ = size;
  }
  gl::BindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
  gl::Viewport(0, 0, size_.x, size_.y);
  return true;
}

void SceneTarget::present(GLuint window, glm::ivec2 windowSize) const {
  gl::BindFramebuffer(GL_FRAMEBUFFER, window);
  gl::Viewport(0, 0, windowSize.x, windowSize.y);
  // Both stay off afterwards; whatever draws next must enable what it needs.
  gl::Disable(GL_DEPTH_TEST);
  gl::Disable(GL_BLEND);
  gl::UseProgram(program_);
  gl::Uniform1i(uPicture_, 0);
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, target_.colour);
  gl::BindVertexArray(vao_);
  // Vertices 0, 1, 2 land at (-1,-1), (3,-1), (-1,3); clipping leaves exactly the window, with vUv
  // from 0 to 1.
  gl::DrawArrays(GL_TRIANGLES, 0, 3);
  gl::BindVertexArray(0);
}

}  // namespace hs::render
