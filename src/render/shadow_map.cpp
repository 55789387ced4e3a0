#include "render/shadow_map.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace hs::render {

glm::vec3 lookPoint(const CameraView& camera, float reach) {
  const glm::mat4 toWorld = glm::inverse(camera.view);
  const glm::vec3 forward = glm::normalize(glm::vec3(toWorld * glm::vec4(0, 0, -1, 0)));
  const glm::vec3 eye = camera.position;
  // Looking down at the ground: where the view meets it. Above it, or level: straight ahead.
  if (forward.y < -1e-3f && eye.y > 0.f) {
    const float distance = std::min(eye.y / -forward.y, reach);
    return eye + forward * distance;
  }
  return eye + forward * reach;
}

LightBox fitLightBox(const CameraView& camera, glm::vec3 lightDirection, float radius, int size,
                     int stepTexels) {
  LightBox box;
  const glm::vec3 light = glm::normalize(lightDirection);
  const glm::vec3 up = std::abs(light.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const glm::mat4 turn = glm::lookAt(glm::vec3(0.f), light, up);
  box.centre = lookPoint(camera, radius);
  box.texel = 2.f * radius / float(std::max(size, 1));
  glm::vec3 c = glm::vec3(turn * glm::vec4(box.centre, 1.f));
  const float step = box.texel * float(std::max(stepTexels, 1));
  c.x = std::round(c.x / step) * step;
  c.y = std::round(c.y / step) * step;
  // Casters up to this far towards the light (roofs, trees, a hill) still throw their shadow
  // into the box; the depth range stays short enough for 24 bits to be fine-grained.
  const float depth = 80.f;
  const glm::mat4 projection = glm::ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                          -c.z - depth, -c.z + depth);
  box.viewProjection = projection * turn;
  return box;
}

ShadowMap::~ShadowMap() {
  if (!gl::DeleteFramebuffers) return;
  gl::DeleteFramebuffers(1, &framebuffer_);
  gl::DeleteTextures(1, &texture_);
}

bool ShadowMap::init(int size, std::string& error) {
  size_ = size;
  gl::GenTextures(1, &texture_);
  gl::BindTexture(GL_TEXTURE_2D, texture_);
  // Float depth: the software renderer compares it as read, where 24-bit depth is unpacked
  // first for each of the four taps of every pixel.
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_FLOAT, nullptr);
  // Comparison sampling, unfiltered: on the software renderer four linear taps cost about as
  // much again as the rest of the frame, four nearest ones little more than one.
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  gl::BindTexture(GL_TEXTURE_2D, 0);

  GLint previous = 0;
  gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  gl::GenFramebuffers(1, &framebuffer_);
  gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
  const GLenum none = GL_NONE;
  gl::DrawBuffers(1, &none);
  gl::ReadBuffer(GL_NONE);
  const GLenum status = gl::CheckFramebufferStatus(GL_FRAMEBUFFER);
  gl::BindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    error = "the shadow map's framebuffer is incomplete (status " + std::to_string(status) + ")";
    return false;
  }
  return true;
}

void ShadowMap::begin(bool clear) {
  gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  gl::Viewport(0, 0, size_, size_);
  if (clear) gl::Clear(GL_DEPTH_BUFFER_BIT);
  // The outermost texels stay clear: lookups outside the map clamp onto them and find light.
  gl::Enable(GL_SCISSOR_TEST);
  gl::Scissor(1, 1, size_ - 2, size_ - 2);
}

void ShadowMap::end() {
  gl::Disable(GL_SCISSOR_TEST);
}

void ShadowMap::copyFrom(const ShadowMap& other) {
  gl::BindFramebuffer(GL_READ_FRAMEBUFFER, other.framebuffer_);
  gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
  gl::BlitFramebuffer(0, 0, other.size_, other.size_, 0, 0, size_, size_, GL_DEPTH_BUFFER_BIT,
                      GL_NEAREST);
  gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

}  // namespace hs::render
