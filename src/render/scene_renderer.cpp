#include "render/scene_renderer.h"

#include <cstddef>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/log.h"
#include "render/assets.h"
#include "render/gpu.h"
#include "render/mesh_file.h"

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
uniform mat4 uLightViewProjection;
uniform vec3 uLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCamera;
uniform float uNormalOffset;
uniform float uShadowed;
uniform float uHaze;
#ifdef HAZE_PER_PIXEL
out vec3 vWorld;
#else
out float vHaze;
#endif
out vec4 vLit;
out vec3 vSunlit;
out vec3 vShadow;
out vec2 vUv;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  // The cofactor matrix carries normals through non-uniform scales without an inverse.
  mat3 m = mat3(model);
  mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  vec3 n = normalize(cofactor * aNormal);
  if (dot(n, uCamera - world.xyz) < 0.0) n = -n;  // planes and thin shapes are seen from both sides
  // Soft (half-Lambert) light, per vertex: the shapes are flat-faced or smooth, and a software
  // renderer shades far fewer vertices than pixels (and interpolates every output for each of
  // them, so there are few). Sky light from above, a warmer bounce below.
  float facing = dot(n, -uLight);
  float wrap = facing * 0.5 + 0.5;
  vec3 ambient = mix(uAmbient * vec3(0.9, 0.85, 0.8), uAmbient, n.y * 0.5 + 0.5);
  vec3 direct = uLightColor * wrap * wrap;
  // In shadow a surface keeps its ambient and loses the direct light. Sides turned away from
  // the light only have the soft wrap-around term, which a shadow leaves alone, so curved
  // shapes darken smoothly into their own shade.
  float shadowable = uShadowed * smoothstep(0.0, 0.25, facing);
  vLit = vec4(aColor.rgb * (ambient + direct * (1.0 - shadowable)), aColor.a);
  vSunlit = aColor.rgb * direct * shadowable;
  // Looked up a little off the surface, so that a surface does not shadow itself.
  vec4 s = uLightViewProjection * vec4(world.xyz + n * uNormalOffset, 1.0);
  vShadow = s.xyz * 0.5 + 0.5;
#ifdef HAZE_PER_PIXEL
  vWorld = world.xyz;
#else
  vHaze = uHaze * clamp((length(uCamera - world.xyz) - 40.0) / 260.0, 0.0, 0.85);
#endif
  vUv = aUv;
  gl_Position = uViewProjection * world;
}
)";

const char* kFragment = R"(
#ifdef HAZE_PER_PIXEL
in vec3 vWorld;
uniform vec3 uCamera;
uniform float uHaze;
#else
in float vHaze;
#endif
in vec4 vLit;
in vec3 vSunlit;
in vec3 vShadow;
in vec2 vUv;
uniform vec3 uSky;
#ifdef TEXTURED
uniform sampler2D uTexture;
#endif
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowTexel;
layout(location = 0) out vec4 fragColor;
void main() {
#ifdef SHARP_SHADOWS
  float sun = texture(uShadowMap, vShadow);
#else
  // Four comparison taps a texel apart: edges in five steps of light, soft at a few metres.
  float d = uShadowTexel;
  float sun = texture(uShadowMap, vec3(vShadow.xy + vec2(-d, -d), vShadow.z));
  sun += texture(uShadowMap, vec3(vShadow.xy + vec2(d, -d), vShadow.z));
  sun += texture(uShadowMap, vec3(vShadow.xy + vec2(-d, d), vShadow.z));
  sun += texture(uShadowMap, vec3(vShadow.xy + vec2(d, d), vShadow.z));
  sun *= 0.25;
#endif
  // Beyond the map (the minimap sees farther than it reaches) nothing is known to shade: lit.
  if (any(greaterThan(abs(vShadow - 0.5), vec3(0.5)))) sun = 1.0;
  vec4 c = vec4(vLit.rgb + vSunlit * sun, vLit.a);
#ifdef TEXTURED
  c *= texture(uTexture, vUv);
#endif
#ifdef HAZE_PER_PIXEL
  float haze = uHaze * clamp((length(uCamera - vWorld) - 40.0) / 260.0, 0.0, 0.85);
#else
  float haze = vHaze;
#endif
  fragColor = vec4(mix(c.rgb, uSky, haze), c.a);
}
)";

const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uViewProjection;
void main() {
  gl_Position = uViewProjection * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
}
)";

const char* kDepthFragment = R"(
void main() {}
)";

constexpr size_t kTexturedVariant = 1, kHazePerPixelVariant = 2, kSharpShadowVariant = 4;

// Drawing order: opaque, then the opaque background, then see-through.
int passOf(const Batch& b) {
  return b.transparent ? 2 : b.background ? 1 : 0;
}

// While the still world's depth is kept, the map moves in steps of this many texels (2.25 m at
// 1024 texels over 36 m): walking redraws the still casters every second or so, not every
// refresh, and what the camera looks at stays at least 16 m inside the map's edge.
constexpr int kStillStepTexels = 64;

bool opaqueCaster(const Batch& b) {
  return passOf(b) == 0;
}

// A 64-bit digest of one instance's bytes (FNV-1a, then mixed), summed over a batch: the sum
// does not depend on the order the instances come in.
uint64_t instanceDigest(const Instance& instance) {
  unsigned char bytes[sizeof(Instance)];
  std::memcpy(bytes, &instance, sizeof(Instance));
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char b : bytes) h = (h ^ b) * 0x100000001b3ull;
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h;
}

}  // namespace

SceneRenderer::~SceneRenderer() {
  if (!gl::DeleteProgram) return;
  for (GpuMesh& m : meshes_) freeMesh(m);
  for (GpuMesh& m : distantMeshes_) freeMesh(m);
  for (GpuMesh& m : coarseMeshes_) freeMesh(m);
  for (auto& [name, m] : contentMeshes_) freeMesh(m);
  gl::DeleteBuffers(1, &instances_);
  for (const ColourProgram& p : colourPrograms_) gl::DeleteProgram(p.id);
  gl::DeleteProgram(depthProgram_);
}

bool SceneRenderer::init(std::string& error, int shadowMapSize) {
  // A software renderer runs both sides of a branch for every pixel, so the texture lookup
  // is compiled in only where a batch has a picture. The haze is worked out per vertex,
  // except on the ground under everything, whose corners are far beyond the view: on the
  // shapes of the world it is nought within 40 m and changes too slowly beyond for a face to
  // show the difference.
  for (size_t variant = 0; variant < colourPrograms_.size(); ++variant) {
    ColourProgram& p = colourPrograms_[variant];
    std::string defines;
    if (variant & kTexturedVariant) defines += "#define TEXTURED\n";
    if (variant & kHazePerPixelVariant) defines += "#define HAZE_PER_PIXEL\n";
    if (variant & kSharpShadowVariant) defines += "#define SHARP_SHADOWS\n";
    const std::string vertex = defines + kVertex, fragment = defines + kFragment;
    p.id = buildProgram(vertex.c_str(), fragment.c_str(), error);
    if (!p.id) return false;
    p.uViewProjection = gl::GetUniformLocation(p.id, "uViewProjection");
    p.uLight = gl::GetUniformLocation(p.id, "uLight");
    p.uLightColor = gl::GetUniformLocation(p.id, "uLightColor");
    p.uAmbient = gl::GetUniformLocation(p.id, "uAmbient");
    p.uCamera = gl::GetUniformLocation(p.id, "uCamera");
    p.uSky = gl::GetUniformLocation(p.id, "uSky");
    p.uTexture = gl::GetUniformLocation(p.id, "uTexture");
    p.uHaze = gl::GetUniformLocation(p.id, "uHaze");
    p.uLightViewProjection = gl::GetUniformLocation(p.id, "uLightViewProjection");
    p.uShadowMap = gl::GetUniformLocation(p.id, "uShadowMap");
    p.uShadowTexel = gl::GetUniformLocation(p.id, "uShadowTexel");
    p.uNormalOffset = gl::GetUniformLocation(p.id, "uNormalOffset");
    p.uShadowed = gl::GetUniformLocation(p.id, "uShadowed");
  }
  depthProgram_ = buildProgram(kDepthVertex, kDepthFragment, error);
  if (!depthProgram_) return false;
  uDepthViewProjection_ = gl::GetUniformLocation(depthProgram_, "uViewProjection");
  if (shadowMapSize > 0) {
    haveShadowMap_ = shadowMap_.init(shadowMapSize, error) && stillMap_.init(shadowMapSize, error);
    if (!haveShadowMap_) return false;
  }

  gl::GenBuffers(1, &instances_);
  for (size_t i = 0; i < meshes_.size(); ++i)
    meshes_[i] = uploadMesh(makeShape(static_cast<BaseShape>(i)));
  // The shadow map (3.5 cm texels, edges softened over two of them) and the minimap picture
  // (a metre is a few pixels) cannot tell 14 sides from 8, and the software renderer's single
  // vertex thread pays for every one in both passes.
  coarseMeshes_[size_t(BaseShape::Sphere)] = uploadMesh(makeSphere(8, 5));
  coarseMeshes_[size_t(BaseShape::Cylinder)] = uploadMesh(makeCylinder(8));
  // Beyond the soft shadows' reach a tree's crown is a few dozen pixels across: ten sides
  // still draw it round, at half the vertices.
  distantMeshes_[size_t(BaseShape::Sphere)] = uploadMesh(makeSphere(10, 6));
  distantMeshes_[size_t(BaseShape::Cylinder)] = uploadMesh(makeCylinder(10));
  return true;
}

SceneRenderer::GpuMesh SceneRenderer::uploadMesh(const MeshData& data) {
  GpuMesh m;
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
  m.bound = boundOf(data);

  gl::BindBuffer(GL_ARRAY_BUFFER, instances_);
  for (GLuint attribute = 3; attribute <= 7; ++attribute) {
    gl::EnableVertexAttribArray(attribute);
    gl::VertexAttribDivisor(attribute, 1);
  }
  pointInstances(0);
  gl::BindVertexArray(0);
  return m;
}

void SceneRenderer::freeMesh(GpuMesh& m) {
  gl::DeleteVertexArrays(1, &m.vao);
  gl::DeleteBuffers(1, &m.vertices);
  gl::DeleteBuffers(1, &m.indices);
  m = {};
}

const SceneRenderer::GpuMesh& SceneRenderer::meshOf(const Batch& batch, Detail detail) {
  if (batch.mesh.empty()) {
    const auto shape = static_cast<size_t>(batch.shape);
    const GpuMesh& fewer = detail == Detail::Coarse ? coarseMeshes_[shape] : distantMeshes_[shape];
    return detail != Detail::Full && fewer.vao ? fewer : meshes_[shape];
  }
  const auto [entry, added] = contentMeshes_.try_emplace(batch.mesh);
  if (!added) return entry->second;
  // A file that cannot be read is said once and then drawn as nothing.
  std::string error = "no file " + batch.mesh + ".gltf or .glb in the content";
  if (const auto file =
          content ? findContent(*content, batch.mesh, {".gltf", ".glb"}) : std::nullopt)
    if (const std::optional<MeshData> data = readMeshFile(*content, *file, error))
      entry->second = uploadMesh(*data);
  if (!entry->second.vao) Log::warning("mesh '" + batch.mesh + "' is not drawn: " + error);
  return entry->second;
}

void SceneRenderer::pointInstances(size_t offset) {
  const auto stride = GLsizei(sizeof(Instance));
  for (GLuint column = 0; column < 4; ++column)
    gl::VertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offset + column * sizeof(glm::vec4)));
  gl::VertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offset + offsetof(Instance, color)));
}

void SceneRenderer::upload(const DrawList& list) {
  shadowsDrawn_ = false;
  // Mesh files are read the first time they are drawn, here rather than in the middle of a pass.
  for (const Batch& batch : list.batches())
    if (!batch.instances.empty()) meshOf(batch);
  prepared_ = list.batches().size();
}

template <typename Wanted>
void SceneRenderer::uploadVisible(const DrawList& list, const glm::mat4& viewProjection,
                                  Wanted&& wanted, const SoftShadows* soft) {
  // The whole world is in the list; a view sees a part of it, and every shape sent costs the
  // software renderer's one vertex thread its transform and setup even when it is clipped.
  const ViewVolume volume(viewProjection);
  const std::vector<Batch>& batches = list.batches();
  staging_.clear();
  firstInstance_.assign(batches.size(), 0);
  shownCount_.assign(batches.size(), 0);
  sharpCount_.assign(batches.size(), 0);
  sharp_.clear();
  for (size_t i = 0; i < batches.size(); ++i) {
    const Batch& batch = batches[i];
    if (batch.instances.empty() || !wanted(batch)) continue;
    const Bound local = meshOf(batch).bound;
    firstInstance_[i] = staging_.size();
    // See-through batches keep their order, which their blending depends on.
    const bool split = soft && !batch.transparent;
    sharp_.clear();
    for (const Instance& instance : batch.instances) {
      const Bound bound = placed(local, instance.model);
      if (!volume.mayShow(bound)) continue;
      if (split && glm::distance(bound.centre, soft->eye) - bound.radius > soft->range)
        sharp_.push_back(instance);
      else
        staging_.push_back(instance);
    }
    shownCount_[i] = GLsizei(staging_.size() - firstInstance_[i]);
    sharpCount_[i] = GLsizei(sharp_.size());
    staging_.insert(staging_.end(), sharp_.begin(), sharp_.end());
  }
  gl::BindBuffer(GL_ARRAY_BUFFER, instances_);
  const size_t bytes = staging_.size() * sizeof(Instance);
  if (bytes > instanceCapacity_) instanceCapacity_ = bytes * 2;
  // A fresh store each pass: the driver may still be drawing from the last one.
  gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);
  gl::BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), staging_.data());
}

int SceneRenderer::drawShadows(const DrawList& list, const CameraView& camera, bool refresh) {
  if (!shadows || !haveShadowMap_ || !camera.found) {
    shadowMapKept_ = stillKept_ = false;
    return 0;
  }
  if (prepared_ != list.batches().size()) return 0;  // not uploaded
  if (!refresh && shadowMapKept_) {
    shadowsDrawn_ = true;
    return 0;
  }
  lightBox_ = fitLightBox(camera, lightDirection, shadowRadius, shadowMap_.size(),
                          keepStillShadows ? kStillStepTexels : 1);
  const glm::mat4& view = lightBox_.viewProjection;
  int calls = 0;
  // The ground under everything and see-through things throw no shadow.
  if (!keepStillShadows) {
    stillKept_ = false;
    uploadVisible(list, view, opaqueCaster);
    calls = drawDepth(list, shadowMap_, true);
    lookedUp_ = &shadowMap_;
  } else {
    uploadVisible(list, view, [](const Batch& b) { return opaqueCaster(b) && !b.moving; });
    if (!stillMapHolds(view)) {
      calls += drawDepth(list, stillMap_, true);
      rememberStill(view);
    }
    uploadVisible(list, view, [](const Batch& b) { return opaqueCaster(b) && b.moving; });
    lookedUp_ = &stillMap_;
    if (!staging_.empty()) {
      shadowMap_.copyFrom(stillMap_);
      calls += drawDepth(list, shadowMap_, false);
      lookedUp_ = &shadowMap_;
    }
  }
  shadowsDrawn_ = shadowMapKept_ = true;
  return calls;
}

bool SceneRenderer::stillMapHolds(const glm::mat4& lightViewProjection) {
  digests_.assign(shownCount_.size(), 0);
  for (size_t i = 0; i < shownCount_.size(); ++i)
    for (GLsizei k = 0; k < shownCount_[i]; ++k)
      digests_[i] += instanceDigest(staging_[firstInstance_[i] + size_t(k)]);
  return stillKept_ && stillView_ == lightViewProjection && stillCounts_ == shownCount_ &&
         stillDigests_ == digests_;
}

void SceneRenderer::rememberStill(const glm::mat4& lightViewProjection) {
  stillDigests_ = digests_;
  stillCounts_ = shownCount_;
  stillView_ = lightViewProjection;
  stillKept_ = true;
}

int SceneRenderer::drawDepth(const DrawList& list, ShadowMap& target, bool clear) {
  const std::vector<Batch>& batches = list.batches();
  target.begin(clear);
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LESS);
  // Slope-scaled offset: surfaces at a grazing angle to the light need the most.
  gl::Enable(GL_POLYGON_OFFSET_FILL);
  gl::PolygonOffset(1.5f, 2.f);
  gl::UseProgram(depthProgram_);
  gl::UniformMatrix4fv(uDepthViewProjection_, 1, GL_FALSE,
                       glm::value_ptr(lightBox_.viewProjection));
  gl::BindBuffer(GL_ARRAY_BUFFER, instances_);
  int calls = 0;
  for (size_t i = 0; i < batches.size(); ++i) {
    const GpuMesh& mesh = meshOf(batches[i], Detail::Coarse);
    if (!shownCount_[i] || !mesh.count) continue;
    gl::BindVertexArray(mesh.vao);
    pointInstances(firstInstance_[i] * sizeof(Instance));
    gl::DrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_SHORT, nullptr, shownCount_[i]);
    ++calls;
  }
  target.end();
  gl::Disable(GL_POLYGON_OFFSET_FILL);
  gl::Disable(GL_DEPTH_TEST);
  gl::BindVertexArray(0);
  return calls;
}

int SceneRenderer::draw(const DrawList& list, const CameraView& camera, TextureCache& textures) {
  if (!camera.found) return 0;
  return drawColour(list, camera.projection * camera.view, camera.position, true, textures, false,
                    SoftShadows{camera.position, softShadowRange});
}

int SceneRenderer::drawFromAbove(const DrawList& list, const glm::mat4& viewProjection,
                                 glm::vec3 centre, TextureCache& textures) {
  // Faces are turned towards a point high above, which is what looking straight down sees.
  // A metre is a few of its pixels: no shadow edge there needs softening.
  return drawColour(list, viewProjection, centre + glm::vec3(0.f, 1000.f, 0.f), false, textures,
                    true, SoftShadows{});
}

void SceneRenderer::setFrameUniforms(const ColourProgram& p, const glm::mat4& viewProjection,
                                     glm::vec3 eye, bool haze) const {
  gl::UseProgram(p.id);
  gl::UniformMatrix4fv(p.uViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  const glm::vec3 light = glm::normalize(lightDirection);
  gl::Uniform3f(p.uLight, light.x, light.y, light.z);
  gl::Uniform3f(p.uLightColor, lightColor.r, lightColor.g, lightColor.b);
  gl::Uniform3f(p.uAmbient, ambient.r, ambient.g, ambient.b);
  gl::Uniform3f(p.uCamera, eye.x, eye.y, eye.z);
  gl::Uniform3f(p.uSky, skyColor.r, skyColor.g, skyColor.b);
  gl::Uniform1f(p.uHaze, haze ? 1.f : 0.f);
  gl::Uniform1i(p.uTexture, 0);
  gl::Uniform1i(p.uShadowMap, 1);
  gl::UniformMatrix4fv(p.uLightViewProjection, 1, GL_FALSE,
                       glm::value_ptr(lightBox_.viewProjection));
  gl::Uniform1f(p.uShadowed, shadowsDrawn_ ? 1.f : 0.f);
  gl::Uniform1f(p.uShadowTexel, haveShadowMap_ ? 1.f / float(shadowMap_.size()) : 0.f);
  gl::Uniform1f(p.uNormalOffset, shadowsDrawn_ ? 1.5f * lightBox_.texel : 0.f);
}

int SceneRenderer::drawColour(const DrawList& list, const glm::mat4& viewProjection, glm::vec3 eye,
                              bool haze, TextureCache& textures, bool coarse,
                              const SoftShadows& soft) {
  const std::vector<Batch>& batches = list.batches();
  if (prepared_ != batches.size()) return 0;  // not uploaded
  uploadVisible(
      list, viewProjection, [](const Batch&) { return true; }, &soft);
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LESS);
  for (const ColourProgram& p : colourPrograms_) setFrameUniforms(p, viewProjection, eye, haze);
  if (haveShadowMap_) {
    gl::ActiveTexture(GL_TEXTURE1);
    gl::BindTexture(GL_TEXTURE_2D, lookedUp_->texture());
  }
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindBuffer(GL_ARRAY_BUFFER, instances_);

  int calls = 0;
  GLuint used = 0;
  partTriangles_ = 0;
  // See-through batches blend over the rest without writing depth. Of the opaque ones, the
  // near stretches go before the far ones, so that what is near hides what is behind it.
  for (int p = 0; p < 3; ++p) {
    if (p == 2) {
      gl::Enable(GL_BLEND);
      gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      gl::DepthMask(GL_FALSE);
    }
    for (size_t i = 0; i < batches.size(); ++i)
      if (passOf(batches[i]) == p)
        calls += drawStretch(batches[i], meshOf(batches[i], coarse ? Detail::Coarse : Detail::Full),
                             firstInstance_[i], shownCount_[i], soft.range < 0.f, textures, used);
    for (size_t i = 0; i < batches.size(); ++i)
      if (passOf(batches[i]) == p)
        calls += drawStretch(
            batches[i], meshOf(batches[i], coarse ? Detail::Coarse : Detail::Distant),
            firstInstance_[i] + size_t(shownCount_[i]), sharpCount_[i], true, textures, used);
  }
  gl::DepthMask(GL_TRUE);
  gl::Disable(GL_BLEND);
  gl::Disable(GL_DEPTH_TEST);
  gl::BindVertexArray(0);
  return calls;
}

int SceneRenderer::drawStretch(const Batch& batch, const GpuMesh& mesh, size_t first, GLsizei count,
                               bool sharp, TextureCache& textures, GLuint& used) {
  if (!count || !mesh.count) return 0;
  const GLuint texture = textures.get(batch.texture);
  if (texture) gl::BindTexture(GL_TEXTURE_2D, texture);
  const size_t variant = (texture ? kTexturedVariant : 0) |
                         (batch.background ? kHazePerPixelVariant : 0) |
                         (sharp ? kSharpShadowVariant : 0);
  const GLuint program = colourPrograms_[variant].id;
  if (program != used) gl::UseProgram(used = program);
  gl::BindVertexArray(mesh.vao);
  pointInstances(first * sizeof(Instance));
  gl::DrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_SHORT, nullptr, count);
  handOverPart(long(mesh.count / 3) * count);
  return 1;
}

void SceneRenderer::handOverPart(long triangles) {
  if (splitTriangles <= 0) return;
  partTriangles_ += triangles;
  if (partTriangles_ < splitTriangles) return;
  gl::Flush();
  partTriangles_ = 0;
}

}  // namespace hs::render
