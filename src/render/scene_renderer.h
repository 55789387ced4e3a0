#pragma once

#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/draw_list.h"
#include "render/gl_api.h"
#include "render/scene_view.h"
#include "render/shadow_map.h"
#include "render/view_culling.h"

namespace hs::render {

class TextureCache;

// Draws a DrawList: one instanced call per batch, lit by one directional light with soft
// (half-Lambert) shading, simple soft-edged shadows from a shadow map, and a little distance
// haze towards the sky colour. A frame uploads its instances once and then draws any of the
// passes from them: the shadow map, the top-down minimap picture, the scene itself.
class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // `shadowMapSize` 0 draws without shadows.
  bool init(std::string& error, int shadowMapSize = 1024);
  // Readies the list for the passes below (mesh files are read on first use here). Each pass
  // then sends only the instances that may show in its own view.
  void upload(const DrawList& list);
  // The light's depth, fitted around what `camera` looks at. Changes the framebuffer binding
  // and the viewport. Without `refresh`, the map of an earlier frame is used again where there
  // is one. With it, what stands still is drawn again only where it (or the map's place) has
  // changed since it was last drawn; figures and cars are drawn over a copy of it. Returns the
  // number of draw calls made.
  int drawShadows(const DrawList& list, const CameraView& camera, bool refresh = true);
  // The scene into the bound framebuffer. Returns the number of draw calls made.
  int draw(const DrawList& list, const CameraView& camera, TextureCache& textures);
  // The scene from straight above with `viewProjection` (no haze), into the bound framebuffer.
  int drawFromAbove(const DrawList& list, const glm::mat4& viewProjection, glm::vec3 centre,
                    TextureCache& textures);

  glm::vec3 skyColor{0.62f, 0.78f, 0.92f};
  glm::vec3 lightDirection{-0.35f, -1.f, 0.45f};  // the way the light travels
  glm::vec3 lightColor{0.50f, 0.48f, 0.44f};
  glm::vec3 ambient{0.60f, 0.62f, 0.66f};
  // Shadows fall inside this many metres of the point the camera looks at.
  float shadowRadius = 18.f;
  // Shapes wholly farther than this from the camera look the shadow map up once per pixel, not
  // four times: there a texel is about a pixel wide, and softening its edge shows nothing.
  float softShadowRange = 20.f;
  bool shadows = true;
  // Keep the still world's depth between refreshes (off: every refresh draws every caster, and
  // the map follows the camera texel by texel).
  bool keepStillShadows = true;
  // Hands the colour pass to the rasteriser in parts of about this many triangles (0: whole).
  // A software renderer shades vertices on the calling thread and starts its pixel threads
  // only when a part is handed over, so that the two work side by side; a GPU gains nothing.
  long splitTriangles = 0;
  // Where mesh files are read from (none: every mesh file is drawn as nothing).
  std::shared_ptr<const ContentFiles> content;

 private:
  struct GpuMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei count = 0;
    Bound bound;
  };
  GpuMesh uploadMesh(const MeshData& data);
  static void freeMesh(GpuMesh& mesh);
  // How finely round shapes are made: in full near the camera, with fewer sides far away
  // (a side is a few pixels there), and coarse for pictures where a side is under a pixel.
  enum class Detail { Full, Distant, Coarse };
  // The base shape or mesh file a batch draws; a mesh file is read on first use.
  const GpuMesh& meshOf(const Batch& batch, Detail detail = Detail::Full);
  void pointInstances(size_t byteOffset);
  // Where the shadows of a colour pass are softened: inside `range` of `eye` (a negative range:
  // nowhere).
  struct SoftShadows {
    glm::vec3 eye{0.f};
    float range = -1.f;
  };
  // Sends the instances of the batches `wanted` picks that may show through `viewProjection`;
  // each batch's stretch of the buffer is then firstInstance_[i], shownCount_[i] (those to be
  // softened per `soft`, all of them without it), followed by sharpCount_[i] more.
  template <typename Wanted>
  void uploadVisible(const DrawList& list, const glm::mat4& viewProjection, Wanted&& wanted,
                     const SoftShadows* soft = nullptr);
  // The casters uploadVisible() last sent, into `target`. Returns the number of draw calls made.
  int drawDepth(const DrawList& list, ShadowMap& target, bool clear);
  // Whether the still casters just sent are the ones in stillMap_, seen from the same place.
  bool stillMapHolds(const glm::mat4& lightViewProjection);
  void rememberStill(const glm::mat4& lightViewProjection);
  int drawColour(const DrawList& list, const glm::mat4& viewProjection, glm::vec3 eye, bool haze,
                 TextureCache& textures, bool coarse, const SoftShadows& soft);
  // Counts `triangles` drawn, and hands the part drawn since the last hand-over to the
  // rasteriser once it is big enough (see splitTriangles).
  void handOverPart(long triangles);
  // One batch's instances from `first` on, `count` of them, with the program for its look.
  int drawStretch(const Batch& batch, const GpuMesh& mesh, size_t first, GLsizei count, bool sharp,
                  TextureCache& textures, GLuint& used);

  // The lit colour shading: with or without a picture laid over it, haze per vertex or per
  // pixel, shadow edges softened or not (scene_renderer.cpp's variants).
  struct ColourProgram {
    GLuint id = 0;
    GLint uViewProjection = -1, uLight = -1, uLightColor = -1, uAmbient = -1, uCamera = -1,
          uSky = -1, uTexture = -1, uHaze = -1, uLightViewProjection = -1, uShadowMap = -1,
          uShadowTexel = -1, uNormalOffset = -1, uShadowed = -1;
  };
  void setFrameUniforms(const ColourProgram& p, const glm::mat4& viewProjection, glm::vec3 eye,
                        bool haze) const;

  std::array<ColourProgram, 8> colourPrograms_{};
  GLuint depthProgram_ = 0;
  GLint uDepthViewProjection_ = -1;
  GLuint instances_ = 0;
  size_t instanceCapacity_ = 0;
  std::vector<Instance> staging_;
  std::vector<Instance> sharp_;        // a batch's far instances while they are sorted out
  std::vector<size_t> firstInstance_;  // per batch, where its instances start in the upload
  std::vector<GLsizei> shownCount_;    // per batch, how many of its instances were sent
  std::vector<GLsizei> sharpCount_;    // per batch, how many more follow them, unsoftened
  size_t prepared_ = 0;                // the batches upload() last saw
  long partTriangles_ = 0;             // drawn since the colour pass last handed a part over
  std::array<GpuMesh, static_cast<size_t>(BaseShape::Count)> meshes_{};
  // The sphere and the cylinder with fewer sides (the others have none to spare).
  std::array<GpuMesh, static_cast<size_t>(BaseShape::Count)> distantMeshes_{};
  std::array<GpuMesh, static_cast<size_t>(BaseShape::Count)> coarseMeshes_{};
  std::unordered_map<std::string, GpuMesh> contentMeshes_;
  ShadowMap shadowMap_;  // the still world's depth with the figures and cars over it
  ShadowMap stillMap_;   // the still world's depth alone
  const ShadowMap* lookedUp_ = &shadowMap_;
  bool haveShadowMap_ = false;
  // What stillMap_ was drawn from: per batch, the count and a digest of the casters sent, in
  // any order (the scene's nearest-first order changes as the camera moves); the light's view.
  std::vector<GLsizei> stillCounts_;
  std::vector<uint64_t> stillDigests_;
  std::vector<uint64_t> digests_;  // the same of the casters just sent
  glm::mat4 stillView_{0.f};
  bool stillKept_ = false;
  LightBox lightBox_;
  bool shadowsDrawn_ = false;   // the map is there for this frame
  bool shadowMapKept_ = false;  // what is in the map still fits the scene
};

}  // namespace hs::render
