#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "render/meshes.h"

namespace hs {
class ContentFiles;
}

namespace hs::render {

// The triangles of a glTF 2.0 file (.gltf with its buffers embedded as base64 data URIs or in
// files beside it, or .glb), every mesh of every node of the default scene placed by its node
// transforms, in one mesh. On failure: nothing, and `error` says why in one line.
std::optional<MeshData> readMeshFile(const std::filesystem::path& file, std::string& error);

// The same for a content-relative file ("meshes/vase.gltf"): it and its buffer files are read
// through `files`, buffer files from the glTF file's own folder of the content.
std::optional<MeshData> readMeshFile(const ContentFiles& files, const std::string& relative,
                                     std::string& error);

}  // namespace hs::render
