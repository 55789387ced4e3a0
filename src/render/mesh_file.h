#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "render/meshes.h"

namespace hs::render {

// The triangles of a glTF 2.0 file (.gltf with its buffers embedded as base64 data URIs or in
// files beside it, or .glb), every mesh of every node of the default scene placed by its node
// transforms, in one mesh. On failure: nothing, and `error` says why in one line.
std::optional<MeshData> readMeshFile(const std::filesystem::path& file, std::string& error);

}  // namespace hs::render
