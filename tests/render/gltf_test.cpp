// The glTF mesh reader: the three ways a file can be packed, node transforms, computed normals,
// damaged and hostile files refused with a one-line error, and the shipped content meshes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "render/mesh_file.h"

namespace hs::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using render::MeshData;
using render::readMeshFile;

// Makes small glTF files, writes them to a temporary folder and checks what readMeshFile() returns
// or refuses. A Shape goes through build() into a Gltf, a JSON document with its binary buffer; a
// test may edit either half, then write() packs the two in one of the three ways and read() loads
// the file back. Edits must come before write(), while damage to the raw bytes is done to the
// written file. The refusal tests call readMeshFile() directly because they need its error text.
// The last test reads the meshes in the content folder instead.
enum class Packing { Embedded, Glb, Separate };

const char* packingName(Packing p) {
  return p == Packing::Embedded ? "embedded" : p == Packing::Glb ? "glb" : "separate";
}

// The number of positions sets the vertex count. Normals and uvs are either empty or hold one
// entry per position, since build() reads them with the same index.
struct Shape {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;  // none: no NORMAL
  std::vector<glm::vec2> uvs;      // none: no TEXCOORD_0
  std::vector<uint32_t> indices;   // none: not indexed
  // The component type written for the indices: build() stores 5121 as 8-bit, 5123 as 16-bit and
  // 5125 as 32-bit values. With another number it would write no index bytes at all.
  int indexType = 5123;
};

// A unit quad in the x-y plane facing +z, as two counter-clockwise triangles.
Shape quad() {
  // The first triangle's edges from corner 0 are (1, 0, 0) and (1, 1, 0), and their cross product
  // is (0, 0, 1), the same way as the stored normals.
  return {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
          {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}},
          {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
          {0, 1, 2, 0, 2, 3}};
}

// One triangle facing +z with its corners at the origin, +x and +y.
Shape triangle() {
  return {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}}, {}, {}};
}

// The document records the buffer's length when build() makes it, so changing bin afterwards
// leaves the two in disagreement. The truncation cases depend on that.
struct Gltf {
  json doc;
  std::string bin;
};

// Copies the value's bytes as they lie in memory. glTF is little-endian, so this gives a right
// file on a little-endian host, and only for plain types without padding.
template <typename T>
void put(std::string& bytes, const T& value) {
  bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The vertices go interleaved into one view with spare bytes at the end of each vertex and
// in front of the view, so byteStride and both byteOffsets matter to every read.
Gltf build(const Shape& shape) {
  Gltf g;
  const bool hasNormals = !shape.normals.empty(), hasUvs = !shape.uvs.empty();
  // Position, optional normal, optional uv, then 4 spare bytes: 36 for the quad, 28 for the
  // triangle, which has no uvs.
  const size_t stride = 12 + (hasNormals ? 12 : 0) + (hasUvs ? 8 : 0) + 4;
  g.bin.assign(8, '\x55');
  // The bounds start inside out so that the first vertex replaces both. They become the min and
  // max that glTF requires on a POSITION accessor.
  glm::vec3 lo(1e30f), hi(-1e30f);
  for (size_t i = 0; i < shape.positions.size(); ++i) {
    put(g.bin, shape.positions[i]);
    lo = glm::min(lo, shape.positions[i]);
    hi = glm::max(hi, shape.positions[i]);
    if (hasNormals) put(g.bin, shape.normals[i]);
    if (hasUvs) put(g.bin, shape.uvs[i]);
    put(g.bin, uint32_t{0xDEADBEEF});
  }
  // The 8 filler bytes in front are not part of the view: the quad's four vertices give 4 * 36 =
  // 144 bytes.
  const size_t vertexBytes = g.bin.size() - 8;
  json views = json::array(
      {{{"buffer", 0}, {"byteOffset", 8}, {"byteLength", vertexBytes}, {"byteStride", stride}}});
  const auto count = shape.positions.size();
  json accessors = json::array({{{"bufferView", 0},
                                 {"componentType", 5126},
                                 {"count", count},
                                 {"type", "VEC3"},
                                 {"min", {lo.x, lo.y, lo.z}},
                                 {"max", {hi.x, hi.y, hi.z}}}});
  json attributes = {{"POSITION", 0}};
  // Where the next attribute starts inside a vertex. The uvs land at 24 when there are normals and
  // at 12 when there are none.
  size_t offset = 12;
  if (hasNormals) {
    attributes["NORMAL"] = accessors.size();
    accessors.push_back({{"bufferView", 0},
                         {"byteOffset", offset},
                         {"componentType", 5126},
                         {"count", count},
                         {"type", "VEC3"}});
    offset += 12;
  }
  if (hasUvs) {
    attributes["TEXCOORD_0"] = accessors.size();
    accessors.push_back({{"bufferView", 0},
                         {"byteOffset", offset},
                         {"componentType", 5126},
                         {"count", count},
                         {"type", "VEC2"}});
  }
  json primitive = {{"attributes", attributes}};
  if (!shape.indices.empty()) {
    // The indices follow the vertices directly, at 8 + 144 = 152 for the quad. The stride is a
    // multiple of 4, so this start is aligned for each of the three index sizes.
    const size_t start = g.bin.size();
    for (uint32_t i : shape.indices) {
      if (shape.indexType == 5121) put(g.bin, uint8_t(i));
      if (shape.indexType == 5123) put(g.bin, uint16_t(i));
      if (shape.indexType == 5125) put(g.bin, i);
    }
    views.push_back({{"buffer", 0}, {"byteOffset", start}, {"byteLength", g.bin.size() - start}});
    primitive["indices"] = accessors.size();
    accessors.push_back({{"bufferView", 1},
                         {"componentType", shape.indexType},
                         {"count", shape.indices.size()},
                         {"type", "SCALAR"}});
  }
  while (g.bin.size() % 4) g.bin += '\0';
  // In these brace lists a list of key and value pairs becomes a JSON object and other lists
  // become arrays, so {0} is the array [0]. The buffer length is taken after the padding above,
  // which also lets write() emit the BIN chunk without padding it again.
  g.doc = {{"asset", {{"version", "2.0"}}},
           {"scene", 0},
           {"scenes", {{{"nodes", {0}}}}},
           {"nodes", {{{"mesh", 0}}}},
           {"meshes", {{{"primitives", {primitive}}}}},
           {"buffers", {{{"byteLength", g.bin.size()}}}},
           {"bufferViews", views},
           {"accessors", accessors}};
  return g;
}

// Each three bytes become four digits; bytes missing at the end count as zero and their digits
// become '='. The bytes 0, 1 give "AAE=".
std::string base64(const std::string& bytes) {
  static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // The cast through uint8_t matters where char is signed: a byte such as 0xEF would otherwise
    // widen to a negative number and spill ones over the whole group.
    uint32_t group = uint32_t(uint8_t(bytes[i])) << 16;
    if (i + 1 < bytes.size()) group |= uint32_t(uint8_t(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) group |= uint8_t(bytes[i + 2]);
    out += digits[group >> 18 & 63];
    out += digits[group >> 12 & 63];
    out += i + 1 < bytes.size() ? digits[group >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? digits[group & 63] : '=';
  }
  return out;
}

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class GltfFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests that run at the same time out of each other's
    // folders. Whatever an earlier run left under the same name is removed first.
    dir = fs::temp_directory_path() /
          ("hs-gltf-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "models");
  }
  void TearDown() override { fs::remove_all(dir); }

  // Writes the file under models/, so a URI that climbs out has somewhere to land. A buffer
  // that already has a uri keeps it.
  fs::path write(Gltf g, Packing packing) {
    const fs::path folder = dir / "models";
    // The Gltf was passed by value, so a uri set here never reaches the caller's copy, and a test
    // can write the same one again after another edit.
    json& buffer = g.doc["buffers"][0];
    if (packing == Packing::Glb) {
      // A chunk's length must be a multiple of 4. The text is padded with spaces because they are
      // still valid JSON after the closing brace.
      std::string text = g.doc.dump();
      while (text.size() % 4) text += ' ';
      std::string bytes = "glTF";
      put(bytes, uint32_t{2});
      // The whole file: a 12-byte header, then an 8-byte header in front of each chunk. With 600
      // bytes of text and 164 of buffer that is 12 + 8 + 600 + 8 + 164 = 792.
      put(bytes, uint32_t(12 + 8 + text.size() + 8 + g.bin.size()));
      put(bytes, uint32_t(text.size()));
      bytes += "JSON";
      bytes += text;
      put(bytes, uint32_t(g.bin.size()));
      // The length is given because the chunk type ends in a zero byte, which a plain string
      // literal would lose.
      bytes += std::string("BIN\0", 4);
      bytes += g.bin;
      writeFile(folder / "mesh.glb", bytes);
      return folder / "mesh.glb";
    }
    if (!buffer.contains("uri")) {
      if (packing == Packing::Embedded) {
        buffer["uri"] = "data:application/octet-stream;base64," + base64(g.bin);
      } else {
        buffer["uri"] = "mesh.bin";
        writeFile(folder / "mesh.bin", g.bin);
      }
    }
    writeFile(folder / "mesh.gltf", g.doc.dump(1));
    return folder / "mesh.gltf";
  }

  // A failed read is recorded but does not stop the test; the caller gets an empty mesh. Assert
  // the size before indexing into the result.
  MeshData read(const fs::path& file) {
    std::string error;
    auto mesh = readMeshFile(file, error);
    EXPECT_TRUE(mesh) << error;
    return mesh ? *mesh : MeshData{};
  }

  fs::path dir;
};

void expectNear(glm::vec3 actual, glm::vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// Every triangle is counter-clockwise seen from the side its normals point to.
void expectFrontFacesMatchNormals(const MeshData& mesh) {
  // A leftover of one or two indices is ignored and an empty mesh passes, so the callers check the
  // counts themselves.
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    const auto& a = mesh.vertices[mesh.indices[t]];
    const auto& b = mesh.vertices[mesh.indices[t + 1]];
    const auto& c = mesh.vertices[mesh.indices[t + 2]];
    const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    // A triangle with no area has no facing side to compare.
    if (glm::length(face) < 1e-9f) continue;
    // The three normals are summed, so on a smoothly shaded mesh one corner may lean away as long
    // as the triangle as a whole agrees.
    EXPECT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0) << "triangle " << t / 3;
  }
}

TEST_F(GltfFiles, ReadsAQuadFromEachPackingAndIndexSize) {
  for (Packing packing : {Packing::Embedded, Packing::Glb, Packing::Separate})
    for (int indexType : {5121, 5123, 5125}) {
      SCOPED_TRACE(::testing::Message() << packingName(packing) << " indices " << indexType);
      Shape shape = quad();
      shape.indexType = indexType;
      const MeshData mesh = read(write(build(shape), packing));
      ASSERT_EQ(mesh.vertices.size(), 4u);
      for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(mesh.vertices[i].position, shape.positions[i]);
        EXPECT_EQ(mesh.vertices[i].normal, shape.normals[i]);
        EXPECT_EQ(mesh.vertices[i].uv, shape.uvs[i]);
      }
      // Whatever size the file stores them in, the indices come out as 16-bit.
      EXPECT_EQ(mesh.indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    }
}

TEST_F(GltfFiles, ComputesFlatNormalsAndZeroUvsWhenNoneAreStored) {
  // Indexed: each triangle gets corners of its own, lit by its own face.
  Shape indexed = quad();
  indexed.normals.clear();
  indexed.uvs.clear();
  const MeshData flat = read(write(build(indexed), Packing::Embedded));
  ASSERT_EQ(flat.vertices.size(), 6u);
  ASSERT_EQ(flat.indices.size(), 6u);
  for (size_t k = 0; k < 6; ++k) {
    const auto& v = flat.vertices[flat.indices[k]];
    // Compared corner by corner through both index lists: the quad's shared corners 0 and 2 are
    // split, so vertex numbers no longer match the source.
    EXPECT_EQ(v.position, indexed.positions[indexed.indices[k]]);
    expectNear(v.normal, {0, 0, 1});
    EXPECT_EQ(v.uv, glm::vec2(0));
  }

  // Not indexed, lying in the floor: counter-clockwise seen from above faces up.
  const MeshData floor =
      read(write(build({{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {}, {}, {}}), Packing::Glb));
  ASSERT_EQ(floor.vertices.size(), 3u);
  // The edges (0, 0, 1) and (1, 0, 0) have the cross product (0, 1, 0).
  for (const auto& v : floor.vertices) expectNear(v.normal, {0, 1, 0});
  expectFrontFacesMatchNormals(floor);
}

struct TransformCase {
  const char* name;
  json nodes;  // node 0 is the root; the node with "mesh" holds the triangle
  // In the order of the mesh's indices, so the winding is checked along with the places.
  std::vector<glm::vec3> corners;
  glm::vec3 normal;
};

TEST_F(GltfFiles, PlacesTheMeshByItsNodeTransforms) {
  // The sine and cosine of 45 degrees. Quaternions are stored x, y, z, w, so {0, h, 0, h} is a
  // quarter turn about y, taking +x to -z and +z to +x.
  const float h = std::sqrt(0.5f);
  // The mixed cases are chosen so that a wrong order shows. Scaled by 2 in x, turned about z and
  // moved, the corner (1, 0, 0) goes to (2, 0, 0), (0, 2, 0) and (0, 2, 5); turned first, it would
  // end at (0, 1, 5). In the parent case the child's corner goes to (2, 0, 0) and then (2, 1, 0);
  // the other way round it would end at (2, 2, 0).
  const std::vector<TransformCase> cases = {
      {"translation",
       {{{"mesh", 0}, {"translation", {1, 2, 3}}}},
       {{1, 2, 3}, {2, 2, 3}, {1, 3, 3}},
       {0, 0, 1}},
      {"rotation about y",
       {{{"mesh", 0}, {"rotation", {0, h, 0, h}}}},
       {{0, 0, 0}, {0, 0, -1}, {0, 1, 0}},
       {1, 0, 0}},
      {"scale",
       {{{"mesh", 0}, {"scale", {2, 3, 4}}}},
       {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}},
       {0, 0, 1}},
      {"scale, then rotate, then move",
       {{{"mesh", 0},
         {"translation", {0, 0, 5}},
         {"rotation", {0, 0, h, h}},
         {"scale", {2, 1, 1}}}},
       {{0, 0, 5}, {0, 2, 5}, {-1, 0, 5}},
       {0, 0, 1}},
      {"matrix, column by column",
       {{{"mesh", 0}, {"matrix", {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 5, 6, 7, 1}}}},
       {{5, 6, 7}, {7, 6, 7}, {5, 8, 7}},
       {0, 0, 1}},
      {"a child's transform comes before its parent's",
       {{{"translation", {0, 1, 0}}, {"children", {1}}}, {{"mesh", 0}, {"scale", {2, 2, 2}}}},
       {{0, 1, 0}, {2, 1, 0}, {0, 3, 0}},
       {0, 0, 1}},
      {"a mirror keeps the front face out",
       {{{"mesh", 0}, {"scale", {-1, 1, 1}}}},
       {{0, 0, 0}, {0, 1, 0}, {-1, 0, 0}},
       {0, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Gltf g = build(triangle());
    g.doc["nodes"] = c.nodes;
    const MeshData mesh = read(write(g, Packing::Embedded));
    ASSERT_EQ(mesh.indices.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
      expectNear(mesh.vertices[mesh.indices[k]].position, c.corners[k]);
      expectNear(mesh.vertices[mesh.indices[k]].normal, c.normal);
    }
    // This matters for the mirror: negating x alone would leave the corners clockwise with the
    // normal still at +z, so the expected corners have the last two swapped.
    expectFrontFacesMatchNormals(mesh);
  }
}

TEST_F(GltfFiles, DrawsTheChosenSceneOrElseEveryRootNode) {
  Gltf g = build(triangle());
  // Node 1 hangs under node 0 and so lands at (10, 10, 0). Node 2 stands alone at (0, 0, 10).
  g.doc["nodes"] = {{{"mesh", 0}, {"translation", {10, 0, 0}}, {"children", {1}}},
                    {{"mesh", 0}, {"translation", {0, 10, 0}}},
                    {{"mesh", 0}, {"translation", {0, 0, 10}}}};
  g.doc["scenes"] = {{{"nodes", {2}}}, {{"nodes", {0}}}};
  // Takes the first vertex of each triangle, the mesh's own origin, which shows where its node put
  // it. A multiset ignores the order of nodes but still shows one drawn twice.
  const auto origins = [](const MeshData& mesh) {
    std::multiset<std::tuple<float, float, float>> out;
    for (size_t i = 0; i < mesh.vertices.size(); i += 3)
      out.insert(
          {mesh.vertices[i].position.x, mesh.vertices[i].position.y, mesh.vertices[i].position.z});
    return out;
  };
  using P = std::tuple<float, float, float>;

  // Scene 1, not the first one, so a reader that ignored the choice would return node 2 instead.
  g.doc["scene"] = 1;
  EXPECT_EQ(origins(read(write(g, Packing::Embedded))),
            (std::multiset<P>{{10, 0, 0}, {10, 10, 0}}));
  // Nodes 0 and 2 are the roots. Node 1 must come in through its parent only, not a second time on
  // its own.
  g.doc.erase("scene");
  EXPECT_EQ(origins(read(write(g, Packing::Embedded))),
            (std::multiset<P>{{10, 0, 0}, {10, 10, 0}, {0, 0, 10}}));
}

TEST_F(GltfFiles, SkipsPrimitivesThatAreNotTriangles) {
  Gltf g = build(triangle());
  json lines = g.doc["meshes"][0]["primitives"][0];
  lines["mode"] = 1;
  // The triangles sit between two skipped primitives, so the reader must carry on after the first.
  // The list on the right is built before the assignment replaces what it reads from.
  g.doc["meshes"][0]["primitives"] = {lines, g.doc["meshes"][0]["primitives"][0], lines};
  const MeshData mesh = read(write(g, Packing::Embedded));
  EXPECT_EQ(mesh.vertices.size(), 3u);
  EXPECT_EQ(mesh.indices.size(), 3u);

  // With nothing left to draw, the read must fail rather than return an empty mesh.
  g.doc["meshes"][0]["primitives"] = {lines};
  std::string error;
  EXPECT_FALSE(readMeshFile(write(g, Packing::Embedded), error));
  EXPECT_NE(error.find("no triangles"), std::string::npos) << error;
}

Shape triangles(size_t count) {
  Shape shape;
  for (size_t i = 0; i < count; ++i)
    for (glm::vec3 corner : {glm::vec3(0, 0, 0), glm::vec3(1, 0, 0), glm::vec3(0, 1, 0)}) {
      // Each triangle lies one unit further along z, so no two vertices are equal and none could
      // be merged.
      shape.positions.push_back(corner + glm::vec3(0, 0, float(i)));
      shape.normals.push_back({0, 0, 1});
    }
  return shape;
}

TEST_F(GltfFiles, TakesUpTo65535Vertices) {
  // 65535 / 3 is exactly 21845 triangles, and without indices each corner is a vertex of its own,
  // so the last index is 65534.
  const MeshData mesh = read(write(build(triangles(65535 / 3)), Packing::Glb));
  EXPECT_EQ(mesh.vertices.size(), 65535u);
  EXPECT_EQ(mesh.indices.back(), 65534);
}

// The cases fill these fields by position and leave the rest at their defaults, so a new field
// belongs at the end.
struct BadCase {
  std::string name;
  std::string expected;  // a part of the error
  std::function<void(Gltf&)> edit = [](Gltf&) {};
  Packing packing = Packing::Embedded;
  Shape shape = quad();
  std::function<void(std::string&)> damage = nullptr;  // to the written file's bytes
};

TEST_F(GltfFiles, RefusesBadFilesWithAOneLineError) {
  // The text is captured by value because the returned function runs long after this call has
  // ended.
  const auto uri = [](std::string text) {
    return [text](Gltf& g) { g.doc["buffers"][0]["uri"] = text; };
  };
  // The document still declares the old length: for the quad, 164 bytes with only 156 present. In
  // a .glb the chunk header gives the shorter, true size, so the disagreement is with the JSON.
  const auto truncate = [](Gltf& g) { g.bin.resize(g.bin.size() - 8); };
  Shape badIndex = quad();
  // The quad's vertices are 0 to 3, so 4 is the first index out of range.
  badIndex.indices[5] = 4;
  Shape notTriangles = quad();
  notTriangles.indices.resize(4);

  // Some cases sit just past a limit. A fifth position would start at byte 4 * 36 = 144, where the
  // view ends. In "AAF=" the last digit is 5, binary 000101, and its low two bits belong to no
  // byte. "sub/../../mesh.bin" goes down one folder and up two.
  const std::vector<BadCase> cases = {
      {"truncated embedded buffer", "truncated", truncate},
      {"truncated .bin file", "truncated", truncate, Packing::Separate},
      {"truncated BIN chunk", "truncated", truncate, Packing::Glb},
      {"truncated .glb file", "truncated", nullptr, Packing::Glb, quad(),
       [](std::string& bytes) { bytes.resize(bytes.size() - 20); }},
      {"bad JSON", "not valid JSON", nullptr, Packing::Embedded, quad(),
       [](std::string& bytes) { bytes.resize(bytes.size() / 2); }},
      {"not glTF 2", "glTF 2.0", [](Gltf& g) { g.doc["asset"]["version"] = "1.0"; }},
      {"accessor past its view", "runs past the end of bufferView",
       [](Gltf& g) { g.doc["accessors"][0]["count"] = 5; }},
      {"huge count", "runs past the end of bufferView",
       [](Gltf& g) { g.doc["accessors"][0]["count"] = 4000000000u; }},
      {"view past its buffer", "runs past the end of buffer 0",
       [](Gltf& g) { g.doc["bufferViews"][0]["byteLength"] = 4000; }},
      {"negative offset", "whole number",
       [](Gltf& g) { g.doc["accessors"][1]["byteOffset"] = -12; }},
      {"stride too small", "byteStride",
       [](Gltf& g) { g.doc["bufferViews"][0]["byteStride"] = 6; }},
      {"bad base64 character", "not base64", uri("data:application/octet-stream;base64,AAA*")},
      {"base64 with stray bits", "stray bits", uri("data:application/octet-stream;base64,AAF=")},
      {"data URI that is not base64", "not base64", uri("data:application/octet-stream,AAAA")},
      {"../ buffer URI", "leaves the glTF file's folder", uri("../mesh.bin")},
      {"../ deeper in a buffer URI", "leaves the glTF file's folder", uri("sub/../../mesh.bin")},
      {"absolute buffer URI", "absolute path", uri("/etc/hostname")},
      {"http buffer URI", "is a URL", uri("http://example.com/mesh.bin")},
      {"file URL", "is a URL", uri("file:///etc/hostname")},
      {"missing buffer file", "cannot read", uri("absent.bin")},
      {"buffer file that is a link out of its folder", "resolves outside the glTF file's folder",
       [this](Gltf& g) {
         // The file outside holds the right bytes, so the read can be refused only for where the
         // link leads.
         writeFile(dir / "elsewhere.bin", g.bin);
         fs::create_symlink(dir / "elsewhere.bin", dir / "models/linked.bin");
         g.doc["buffers"][0]["uri"] = "linked.bin";
       }},
      {"number beyond the range of a double", "a number is out of range", nullptr,
       Packing::Embedded, quad(), [](std::string& bytes) { bytes.insert(1, "\"x\": 1e400, "); }},
      {"nesting thousands deep", "nest deeper than 64", nullptr, Packing::Embedded, quad(),
       [](std::string& bytes) {
         // Position 1 is just after the document's opening brace, so this adds a first key. The
         // result is still well-formed JSON, and only its depth is at fault.
         bytes.insert(1, "\"x\": " + std::string(5000, '[') + std::string(5000, ']') + ", ");
       }},
      {"float beyond float range", "in float range",
       [](Gltf& g) {
         // 1e39 fits a double but is above the largest float, about 3.4e38.
         g.doc["nodes"][0]["translation"] = {0, 1e39, 0};
       }},
      {"no POSITION", "has no POSITION",
       [](Gltf& g) { g.doc["meshes"][0]["primitives"][0]["attributes"].erase("POSITION"); }},
      {"index past the vertices", "past its 4 vertices", nullptr, Packing::Embedded, badIndex},
      {"indices that are not triangles", "not a whole number of triangles", nullptr,
       Packing::Embedded, notTriangles},
      {"missing mesh", "mesh 3 does not exist", [](Gltf& g) { g.doc["nodes"][0]["mesh"] = 3; }},
      {"node that is its own child", "reached twice",
       [](Gltf& g) { g.doc["nodes"][0]["children"] = {0}; }},
      {"required extension", "needs the extension",
       [](Gltf& g) { g.doc["extensionsRequired"] = {"EXT_unknown_packing"}; }},
      {"too many vertices in all", "more than 65535 vertices",
       [](Gltf& g) {
         // One mesh has 33000 vertices, which fits; drawn by two nodes it makes 66000, so the
         // limit has to hold for the sum.
         g.doc["nodes"] = {{{"mesh", 0}}, {{"mesh", 0}}};
         g.doc["scenes"][0]["nodes"] = {0, 1};
       },
       Packing::Glb, triangles(11000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Gltf g = build(c.shape);
    // Several cases pass nullptr here to reach the later fields, and calling an empty
    // std::function would throw.
    if (c.edit) c.edit(g);
    fs::path file = write(g, c.packing);
    if (c.damage) {
      std::string bytes = readFile(file);
      c.damage(bytes);
      writeFile(file, bytes);
    }
    // This text contains none of the expected parts, so a reader that fails without setting the
    // error is caught.
    std::string error = "unchanged";
    EXPECT_FALSE(readMeshFile(file, error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    // The message must begin with the file's path.
    EXPECT_EQ(error.rfind(file.string(), 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

TEST(GltfContent, EveryShippedMeshReadsAndStandsOnTheFloor) {
  // Heights the content is made to, so a unit slip in the script shows.
  const std::map<std::string, std::pair<float, float>> heights = {
      {"vase", {0.4f, 0.5f}}, {"kettle", {0.19f, 0.27f}}, {"lamp", {1.5f, 1.7f}}};
  std::set<std::string> found;
  for (const auto& entry : fs::directory_iterator(fs::path(HEARTHSIDE_CONTENT_DIR) / "meshes")) {
    if (entry.path().extension() != ".gltf") continue;
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    found.insert(name);
    std::string error;
    const auto mesh = readMeshFile(entry.path(), error);
    ASSERT_TRUE(mesh) << error;
    // A far lower bound than the reader's own limit of 65535.
    EXPECT_LE(mesh->vertices.size(), 3000u);
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const auto& v : mesh->vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
      EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-3f);
    }
    const glm::vec3 size = hi - lo, centre = (hi + lo) * 0.5f;
    EXPECT_NEAR(lo.y, 0.f, 1e-4f);
    // The centre may be off the axis by a tenth of the width plus 0.005: for a mesh 0.4 wide, up
    // to 0.045.
    EXPECT_LT(std::abs(centre.x), 0.1f * size.x + 0.005f);
    EXPECT_LT(std::abs(centre.z), 0.1f * size.z + 0.005f);
    EXPECT_GT(std::min(size.x, size.z), 0.05f);
    EXPECT_LT(std::max({size.x, size.y, size.z}), 2.5f);
    // A mesh without an entry in the table is held only to the general bounds above.
    if (auto h = heights.find(name); h != heights.end()) {
      EXPECT_GE(size.y, h->second.first);
      EXPECT_LE(size.y, h->second.second);
    }
    expectFrontFacesMatchNormals(*mesh);
  }
  // The loop checks only what it finds, so a listed mesh missing from the folder would otherwise
  // pass unnoticed.
  for (const auto& [name, range] : heights) EXPECT_TRUE(found.count(name)) << name;
}

}  // namespace
}  // namespace hs::testing
