// Meshes, pictures and sounds come through the one content interface, so a phone's packaged
// assets (or any other source) serve them as the content folder does.

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/scene/content_files.h"
#include "render/assets.h"
#include "render/mesh_file.h"

namespace hs::testing {
namespace {

// Copies the floats as they lie in memory. A glTF buffer is little-endian, so this gives a valid
// buffer on a little-endian machine.
std::string bytesOf(const std::vector<float>& values) {
  std::string out(values.size() * sizeof(float), '\0');
  std::memcpy(out.data(), values.data(), out.size());
  return out;
}

// One triangle whose positions lie in a buffer file beside the glTF file.
std::string triangleGltf(const std::string& uri) {
  // Component type 5126 is a 32-bit float in glTF, so three VEC3 positions take 3 * 3 * 4 = 36
  // bytes, the length given for both the view and the buffer. The uri is resolved against the glTF
  // file's own folder.
  return R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],
    "meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],
    "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"}],
    "bufferViews":[{"buffer":0,"byteLength":36}],
    "buffers":[{"uri":")" +
         uri + R"(","byteLength":36}]})";
}

std::string png(int width, int height, const std::vector<unsigned char>& rgba) {
  std::string out;
  stbi_write_png_to_func(
      [](void* into, void* data, int size) {
        // The writer may hand over the file in several pieces, so each is appended to what came
        // before.
        static_cast<std::string*>(into)->append(static_cast<const char*>(data), size_t(size));
      },
      &out, width, height, 4, rgba.data(), width * 4);
  return out;
}

TEST(ContentSource, MeshAndItsBufferFileAreReadFromTheSource) {
  const auto files = memoryContentFiles({
      {"meshes/props/tri.gltf", triangleGltf("tri.bin")},
      {"meshes/props/tri.bin", bytesOf({0, 0, 0, 1, 0, 0, 0, 1, 0})},
      {"meshes/props/escape.gltf", triangleGltf("../tri.bin")},
      {"meshes/props/lost.gltf", triangleGltf("gone.bin")},
  });
  // The name has no extension; the candidates are tried against the source, and the full name that
  // exists comes back.
  const auto file = render::findContent(*files, "meshes/props/tri", {".gltf", ".glb"});
  ASSERT_EQ(file, "meshes/props/tri.gltf");
  std::string error;
  const auto mesh = render::readMeshFile(*files, *file, error);
  ASSERT_TRUE(mesh) << error;
  ASSERT_EQ(mesh->vertices.size(), 3u);
  // Vertex 1 is made of floats 3 to 5 of the buffer, which are 1, 0, 0.
  EXPECT_EQ(mesh->vertices[1].position, glm::vec3(1, 0, 0));

  // The reader's promises hold whatever the source: nothing outside the mesh's folder, and a
  // missing buffer is an error naming the file.
  EXPECT_FALSE(render::readMeshFile(*files, "meshes/props/escape.gltf", error));
  // Messages name a file with its source in front, and the in-memory source goes by "memory".
  EXPECT_NE(error.find("memory/meshes/props/escape.gltf"), std::string::npos) << error;
  EXPECT_NE(error.find("leaves the glTF file's folder"), std::string::npos) << error;
  EXPECT_FALSE(render::readMeshFile(*files, "meshes/props/lost.gltf", error));
  EXPECT_NE(error.find("gone.bin"), std::string::npos) << error;
}

TEST(ContentSource, PictureIsDecodedFromTheSource) {
  const std::vector<unsigned char> pixels = {255, 0, 0, 255, 0, 0, 255, 128};
  const auto files = memoryContentFiles({
      {"textures/pair.png", png(2, 1, pixels)},
      {"textures/broken.png", "not a picture at all"},
  });
  std::string problem;
  const auto picture = render::readPicture(*files, "textures/pair", problem);
  ASSERT_TRUE(picture) << problem;
  EXPECT_EQ(picture->width, 2);
  EXPECT_EQ(picture->height, 1);
  // PNG is lossless, so the bytes must come back exactly, including the half-transparent alpha of
  // 128.
  EXPECT_EQ(picture->rgba, pixels);

  // Absent and undecodable pictures both give no result; only the text in `problem` tells them
  // apart. It is still empty here because the successful read before it wrote nothing there.
  EXPECT_FALSE(render::readPicture(*files, "textures/absent", problem));
  EXPECT_TRUE(problem.empty()) << "a missing picture is not an error: " << problem;
  EXPECT_FALSE(render::readPicture(*files, "textures/broken", problem));
  EXPECT_NE(problem.find("memory/textures/broken.png"), std::string::npos) << problem;
  // Only plain names reach the source.
  EXPECT_FALSE(render::readPicture(*files, "textures/../textures/pair", problem));
}

TEST(ContentSource, SoundIsReadFromTheSourceWavBeforeOgg) {
  const auto files = memoryContentFiles({
      {"sounds/fx/click.wav", "RIFF wav"},
      {"sounds/fx/click.ogg", "OggS ogg"},
      {"sounds/music/theme.ogg", "OggS theme"},
  });
  // One lookup by clip name, with the file and the bytes it should end at.
  struct Case {
    const char* clip;
    const char* file;  // empty: no sound
    const char* bytes;
  };
  // A clip may be named with or without the leading "sounds/" and reaches the same file. For click
  // both formats exist and the WAV is taken; theme has only an OGG, so that is used. The last name
  // tries to climb out of the folder and finds nothing.
  for (const Case& c : {Case{"sounds/fx/click", "memory/sounds/fx/click.wav", "RIFF wav"},
                        Case{"fx/click", "memory/sounds/fx/click.wav", "RIFF wav"},
                        Case{"music/theme", "memory/sounds/music/theme.ogg", "OggS theme"},
                        Case{"fx/none", "", ""}, Case{"../sounds/fx/click", "", ""}}) {
    std::string found, problem;
    const auto bytes = render::readSound(*files, c.clip, found, problem);
    EXPECT_EQ(bytes.has_value(), *c.file != '\0') << c.clip;
    // With no sound there is no file name or content to compare.
    if (!bytes) continue;
    EXPECT_EQ(found, c.file) << c.clip;
    EXPECT_EQ(*bytes, c.bytes) << c.clip;
  }
}

}  // namespace
}  // namespace hs::testing
