// The glTF reader on any bytes, as a .glb when they start like one and as a .gltf otherwise.
#include <cstring>

#include "fuzz_input.h"
#include "render/mesh_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const bool binary = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
  const auto file = hs::fuzz::scratchDir() / (binary ? "mesh.glb" : "mesh.gltf");
  hs::fuzz::writeInput(file, data, size);
  std::string error;
  hs::render::readMeshFile(file, error);
  return 0;
}
