#include "render/scene_renderer.h"

#include <cstddef>
#include <glm/gtc/type_ptr.hpp>

#include "render/gpu.h"

namespace hs::render {

namespace {

const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCamera;
out vec3 vWorld;
out vec3 vLit;
out vec2 vUv;
out vec4 vColor;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  // The cofactor matrix carries normals through non-uniform scales without an inverse.
  mat3 m = mat3(model);
  mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  vec3 n = normalize(cofactor * aNormal);
  if (dot(n, uCamera - world.xyz) < 0.0) n = -n;  // planes and thin shapes are seen from both sides
  // Soft (half-Lambert) light, per vertex: the shapes are flat-faced or smooth, and a software
  // renderer shades far fewer vertices than pixels. Sky light from above, a warmer bounce below.
  float wrap = dot(n, -uLight) * 0.5 + 0.5;
  vec3 ambient = mix(uAmbient * vec3(0.9, 0.85, 0.8), uAmbient, n.y * 0.5 + 0.5);
  vLit = ambient + uLightColor * wrap * wrap;
  vWorld = world.xyz;
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProjection * world;
}
)";

const char* kFragment = R"(
in vec3 vWorld;
in vec3 vLit;
in vec2 vUv;
in vec4 vColor;
uniform vec3 uCamera;
uniform vec3 uSky;
uniform bool uTextured;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 base = vColor;
  if (uTextured) base *= texture(uTexture, vUv);
  float haze = clamp((length(uCamera - vWorld) - 40.0) / 260.0, 0.0, 0.85);
  fragColor = vec4(mix(base.rgb * vLit, uSky, haze), base.a);
}
)";

}  // namespace

SceneRenderer::~SceneRenderer() {
  if (!gl::DeleteProgram) return;
  for (GpuMesh& m : meshes_) {
    gl::DeleteVertexArrays(1, &m.vao);
    gl::DeleteBuffers(1, &m.vertices);
    gl::DeleteBuffers(1, &m.indices);
  }
  gl::DeleteBuffers(1, &instances_);
  gl::DeleteProgram(program_);
}

bool SceneRenderer::init(std::string& error) {
  program_ = buildProgram(kVertex, kFragment, error);
  if (!program_) return false;
  uViewProjection_ = gl::GetUniformLocation(program_, "uViewProjection");
  uLight_ = gl::GetUniformLocation(program_, "uLight");
  uLightColor_ = gl::GetUniformLocation(program_, "uLightColor");
  uAmbient_ = gl::GetUniformLocation(program_, "uAmbient");
  uCamera_ = gl::GetUniformLocation(program_, "uCamera");
  uSky_ = gl::GetUniformLocation(program_, "uSky");
  uTexture_ = gl::GetUniformLocation(program_, "uTexture");
  uTextured_ = gl::GetUniformLocation(program_, "uTextured");

  gl::GenBuffers(1, &instances_);
  for (size_t i = 0; i < meshes_.size(); ++i) {
    const MeshData data = makeShape(static_cast<BaseShape>(i));
    GpuMesh& m = meshes_[i];
    gl::GenVertexArrays(1, &m.vao);
    gl::BindVertexArray(m.vao);
    gl::GenBuffers(1, &m.vertices);
    gl::BindBuffer(GL_ARRAY_BUFFER, m.vertices);
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)),
                   data.vertices.data(), GL_STATIC_DRAW);
    const auto stride = GLsizei(sizeof(MeshVertex));
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    gl::GenBuffers(1, &m.indices);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint16_t)),
                   data.indices.data(), GL_STATIC_DRAW);
    m.count = GLsizei(data.indices.size());

    gl::BindBuffer(GL_ARRAY_BUFFER, instances_);
    for (GLuint attribute = 3; attribute <= 7; ++attribute) {
      gl::EnableVertexAttribArray(attribute);
      gl::VertexAttribDivisor(attribute, 1);
    }
    pointInstances(0);
  }
  gl::BindVertexArray(0);
  return true;
}

void SceneRenderer::pointInstances(size_t offset) {
  const auto stride = GLsizei(sizeof(Instance));
  for (GLuint column = 0; column < 4; ++column)
    gl::VertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offset + column * sizeof(glm::vec4)));
  gl::VertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offset + offsetof(Instance, color)));
}

int SceneRenderer::draw(const DrawList& list, const CameraView& camera, TextureCache& textures) {
  if (!camera.found) return 0;
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LESS);
  gl::UseProgram(program_);
  const glm::mat4 viewProjection = camera.projection * camera.view;
  gl::UniformMatrix4fv(uViewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
  const glm::vec3 light = glm::normalize(lightDirection);
  gl::Uniform3f(uLight_, light.x, light.y, light.z);
  gl::Uniform3f(uLightColor_, lightColor.r, lightColor.g, lightColor.b);
  gl::Uniform3f(uAmbient_, ambient.r, ambient.g, ambient.b);
  gl::Uniform3f(uCamera_, camera.position.x, camera.position.y, camera.position.z);
  gl::Uniform3f(uSky_, skyColor.r, skyColor.g, skyColor.b);
  gl::Uniform1i(uTexture_, 0);
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindBuffer(GL_ARRAY_BUFFER, instances_);

  // Every instance of the frame goes up in one upload; each batch then points its instance
  // attributes at its own stretch of the buffer.
  // Drawing order: opaque, then the opaque background, then see-through.
  const auto pass = [](const Batch& b) { return b.transparent ? 2 : b.background ? 1 : 0; };
  staging_.clear();
  for (int p = 0; p < 3; ++p)
    for (const Batch& batch : list.batches())
      if (pass(batch) == p)
        staging_.insert(staging_.end(), batch.instances.begin(), batch.instances.end());
  const size_t bytes = staging_.size() * sizeof(Instance);
  if (bytes > instanceCapacity_) instanceCapacity_ = bytes * 2;
  gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);
  gl::BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), staging_.data());

  int calls = 0;
  size_t first = 0;
  // See-through batches blend over the rest without writing depth.
  for (int p = 0; p < 3; ++p) {
    if (p == 2) {
      gl::Enable(GL_BLEND);
      gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      gl::DepthMask(GL_FALSE);
    }
    for (const Batch& batch : list.batches()) {
      if (pass(batch) != p || batch.instances.empty()) continue;
      const GLuint texture = textures.get(batch.texture);
      gl::BindTexture(GL_TEXTURE_2D, texture ? texture : textures.white());
      gl::Uniform1i(uTextured_, texture ? 1 : 0);
      const GpuMesh& mesh = meshes_[static_cast<size_t>(batch.shape)];
      gl::BindVertexArray(mesh.vao);
      pointInstances(first * sizeof(Instance));
      gl::DrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_SHORT, nullptr,
                                GLsizei(batch.instances.size()));
      first += batch.instances.size();
      ++calls;
    }
  }
  gl::DepthMask(GL_TRUE);
  gl::Disable(GL_BLEND);
  gl::Disable(GL_DEPTH_TEST);
  gl::BindVertexArray(0);
  return calls;
}

}  // namespace hs::render
