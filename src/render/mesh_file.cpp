#include "render/mesh_file.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <fstream>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "platform/core/json_text.h"
#include "platform/core/numbers.h"
#include "platform/scene/content_files.h"
#include "platform/scene/content_paths.h"

namespace hs::render {

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// Every fault is raised as this and becomes the one-line error at the top.
struct BadFile : std::runtime_error {
  using std::runtime_error::runtime_error;
};

template <typename... Args>
[[noreturn]] void fail(fmt::format_string<Args...> format, Args&&... args) {
  throw BadFile(fmt::format(format, std::forward<Args>(args)...));
}

// Content meshes are small: a bigger file is broken, and refusing it before reading keeps a
// bogus length from turning into a huge allocation.
constexpr uint64_t kMaxFileBytes = uint64_t{256} << 20;
// Indices are 16-bit.
constexpr size_t kMaxVertices = 65535;

constexpr uint32_t kGlbMagic = 0x46546C67;  // "glTF"
constexpr uint32_t kChunkJson = 0x4E4F534A;
constexpr uint32_t kChunkBin = 0x004E4942;

constexpr int kByte = 5120, kUnsignedByte = 5121, kShort = 5122, kUnsignedShort = 5123,
              kUnsignedInt = 5125, kFloat = 5126;

// A URI or name from the file, safe to put in a one-line message.
std::string shown(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, 80)) out += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
  if (text.size() > 80) out += "...";
  return out;
}

std::string readBytes(const fs::path& path, const char* what, uint64_t atLeast) {
  std::error_code ec;
  const uint64_t size = fs::file_size(path, ec);
  if (ec) fail("cannot read {} {}: {}", what, shown(path.filename().string()), ec.message());
  if (size > kMaxFileBytes)
    fail("{} {} is larger than {} MiB", what, shown(path.filename().string()), kMaxFileBytes >> 20);
  if (size < atLeast)
    fail("{} {} is truncated: {} bytes where {} are needed", what, shown(path.filename().string()),
         size, atLeast);
  std::ifstream in(path, std::ios::binary);
  std::string bytes(size, '\0');
  if (!in.read(bytes.data(), static_cast<std::streamsize>(size)))
    fail("cannot read {} {}", what, shown(path.filename().string()));
  return bytes;
}

// Byte by byte, so the reader does not depend on the machine's byte order or alignment.
uint32_t le32(std::string_view bytes, uint64_t at) {
  const auto b = [&](uint64_t i) { return uint32_t(static_cast<unsigned char>(bytes[at + i])); };
  return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

uint16_t le16(std::string_view bytes, uint64_t at) {
  return uint16_t(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                              << 8);
}

int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Strict: no whitespace, padding only at the very end, and no stray bits in the last group, so
// a damaged payload is refused rather than decoded into something else.
std::string decodeBase64(std::string_view text, const std::string& where) {
  if (text.size() % 4 != 0) fail("{} has base64 data whose length is not a multiple of 4", where);
  size_t padding = 0;
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    const size_t digits = last ? 4 - padding : 4;
    uint32_t group = 0;
    for (size_t k = 0; k < 4; ++k) {
      int value = 0;
      if (k < digits) {
        value = sextet(text[i + k]);
        if (value < 0) fail("{} has a character that is not base64 at {}", where, i + k);
      }
      group = group << 6 | uint32_t(value);
    }
    out += char(group >> 16);
    if (digits > 2) out += char(group >> 8 & 0xFF);
    if (digits > 3) out += char(group & 0xFF);
    if ((digits == 2 && (group & 0xFFFF) != 0) || (digits == 3 && (group & 0xFF) != 0))
      fail("{} has base64 data with stray bits in its last group", where);
  }
  return out;
}

const json* member(const json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// Counts, offsets and indices: whole numbers that fit 32 bits, so sums and products of a few of
// them cannot overflow 64 bits.
uint64_t asIndex(const json& value, const std::string& what) {
  if (!value.is_number_unsigned() || value.get<uint64_t>() > std::numeric_limits<uint32_t>::max())
    fail("{} must be a whole number from 0 to 4294967295", what);
  return value.get<uint64_t>();
}

uint64_t indexAt(const json& object, const char* key, const std::string& where) {
  const json* value = member(object, key);
  if (!value) fail("{} has no {}", where, key);
  return asIndex(*value, fmt::format("{} {}", where, key));
}

uint64_t indexOr(const json& object, const char* key, uint64_t fallback, const std::string& where) {
  const json* value = member(object, key);
  return value ? asIndex(*value, fmt::format("{} {}", where, key)) : fallback;
}

const json& arrayAt(const json& object, const char* key, const std::string& where) {
  static const json empty = json::array();
  const json* value = member(object, key);
  if (!value) return empty;
  if (!value->is_array()) fail("{} {} must be an array", where, key);
  return *value;
}

// The object `index` of the top-level array `key` ("accessors", "nodes", ...).
const json& itemAt(const json& doc, const char* key, uint64_t index, const char* what) {
  const json& items = arrayAt(doc, key, "the file's");
  if (index >= items.size())
    fail("{} {} does not exist (the file has {})", what, index, items.size());
  if (!items[index].is_object()) fail("{} {} is not an object", what, index);
  return items[index];
}

template <size_t N>
std::array<float, N> floatsOr(const json& object, const char* key, std::array<float, N> fallback,
                              const std::string& where) {
  const json* value = member(object, key);
  if (!value) return fallback;
  if (!value->is_array() || value->size() != N)
    fail("{} {} must be an array of {} numbers", where, key, N);
  std::array<float, N> out{};
  for (size_t i = 0; i < N; ++i) {
    const json& v = (*value)[i];
    const std::optional<float> fit = fittingFloat(v);
    if (!fit) fail("{} {} must be an array of {} numbers in float range", where, key, N);
    out[i] = *fit;
  }
  return out;
}

struct Container {
  std::string json;
  std::optional<std::string> bin;
};

Container splitGlb(std::string_view bytes) {
  if (bytes.size() < 12) fail("is too short for a .glb header");
  if (le32(bytes, 4) != 2) fail(".glb version is {}, only 2 is read", le32(bytes, 4));
  const uint64_t length = le32(bytes, 8);
  if (length > bytes.size())
    fail(".glb header says {} bytes but the file has {} (truncated)", length, bytes.size());
  Container out;
  bool first = true;
  for (uint64_t at = 12; at < length;) {
    if (length - at < 8) fail(".glb chunk header at byte {} is truncated", at);
    const uint64_t chunkLength = le32(bytes, at);
    const uint32_t type = le32(bytes, at + 4);
    if (chunkLength > length - at - 8)
      fail(".glb chunk at byte {} says {} bytes, past the end of the file", at, chunkLength);
    const std::string_view data = bytes.substr(at + 8, chunkLength);
    if (first && type != kChunkJson) fail(".glb does not start with a JSON chunk");
    if (first) out.json = data;
    if (!first && type == kChunkBin && !out.bin) out.bin = std::string(data);
    first = false;
    at += 8 + chunkLength;
  }
  if (first) fail(".glb has no JSON chunk");
  return out;
}

// Only names of files in the glTF file's own folder (or below it): game content that reaches
// elsewhere on the disk or the network is a mistake or an attack.
void checkBufferUri(const std::string& uri, const std::string& where) {
  const std::string name = shown(uri);
  if (uri.empty()) fail("{} has an empty uri", where);
  if (uri.front() == '/' || uri.front() == '\\')
    fail("{} uri \"{}\" is an absolute path; only files beside the glTF file are read", where,
         name);
  if (uri.find(':') != std::string::npos)
    fail("{} uri \"{}\" is a URL; only data: base64 URIs and files beside the glTF file are read",
         where, name);
  if (uri.find('\\') != std::string::npos || uri.find('%') != std::string::npos ||
      std::any_of(uri.begin(), uri.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 32; }))
    fail("{} uri \"{}\" is not a plain file name", where, name);
  for (size_t start = 0; start <= uri.size();) {
    const size_t end = std::min(uri.find('/', start), uri.size());
    const std::string_view part = std::string_view(uri).substr(start, end - start);
    if (part == "..") fail("{} uri \"{}\" leaves the glTF file's folder", where, name);
    if (part.empty() || part == ".") fail("{} uri \"{}\" is not a plain file name", where, name);
    start = end + 1;
  }
}

// Where the glTF file and its buffer files come from. `buffer` is given a uri that passed
// checkBufferUri and the length the file must have at least.
struct Source {
  std::function<std::string()> file;
  std::function<std::string(const std::string& uri, const std::string& where, uint64_t atLeast)>
      buffer;
};

Source folderSource(const fs::path& file) {
  const fs::path folder = file.parent_path();
  return {[file] { return readBytes(file, "file", 0); },
          [folder](const std::string& uri, const std::string& where, uint64_t atLeast) {
            // The name is plain, but the file may still be a link that leads elsewhere.
            const fs::path path = folder / uri;
            if (!resolvesOutside(folder, path).empty())
              fail("{} uri \"{}\" resolves outside the glTF file's folder", where, shown(uri));
            return readBytes(path, "buffer file", atLeast);
          }};
}

std::string readContentBytes(const ContentFiles& files, const std::string& relative,
                             const char* what, uint64_t atLeast) {
  std::string bytes, problem;
  if (!files.read(relative, bytes, problem)) fail("{} {}: {}", what, shown(relative), problem);
  if (bytes.size() > kMaxFileBytes)
    fail("{} {} is larger than {} MiB", what, shown(relative), kMaxFileBytes >> 20);
  if (bytes.size() < atLeast)
    fail("{} {} is truncated: {} bytes where {} are needed", what, shown(relative), bytes.size(),
         atLeast);
  return bytes;
}

Source contentSource(const ContentFiles& files, const std::string& relative) {
  const size_t slash = relative.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : relative.substr(0, slash + 1);
  return {[&files, relative] { return readContentBytes(files, relative, "file", 0); },
          [&files, folder](const std::string& uri, const std::string& where, uint64_t atLeast) {
            const std::string buffer = folder + uri;
            if (!files.leavesItsFolder(buffer).empty())
              fail("{} uri \"{}\" resolves outside the glTF file's folder", where, shown(uri));
            return readContentBytes(files, buffer, "buffer file", atLeast);
          }};
}

std::vector<std::string> loadBuffers(const json& doc, const Source& source,
                                     std::optional<std::string>& bin) {
  std::vector<std::string> buffers;
  const json& list = arrayAt(doc, "buffers", "the file's");
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string where = fmt::format("buffer {}", i);
    const json& buffer = itemAt(doc, "buffers", i, "buffer");
    const uint64_t length = indexAt(buffer, "byteLength", where);
    std::string data;
    const json* uri = member(buffer, "uri");
    if (!uri) {
      if (i != 0 || !bin) fail("{} has no uri and there is no .glb BIN chunk", where);
      data = std::move(*bin);
      bin.reset();
    } else if (!uri->is_string()) {
      fail("{} uri must be a string", where);
    } else {
      const std::string& text = uri->get_ref<const std::string&>();
      if (text.starts_with("data:")) {
        const size_t comma = text.find(',');
        if (comma == std::string::npos || !text.substr(0, comma).ends_with(";base64"))
          fail("{} data URI is not base64", where);
        data = decodeBase64(std::string_view(text).substr(comma + 1), where);
      } else {
        checkBufferUri(text, where);
        data = source.buffer(text, where, length);
      }
    }
    if (data.size() < length)
      fail("{} is truncated: it holds {} bytes but says byteLength {}", where, data.size(), length);
    data.resize(length);
    buffers.push_back(std::move(data));
  }
  return buffers;
}

// One accessor's elements, checked to lie inside its buffer view and that view's buffer.
struct Accessor {
  std::string_view bytes;  // from the first element's first byte to the last element's last
  uint64_t count = 0;
  uint64_t stride = 0;
  int componentType = 0;
  int components = 0;
  bool normalized = false;

  float get(uint64_t element, int component) const {
    const uint64_t at = element * stride;
    switch (componentType) {
      case kFloat:
        return std::bit_cast<float>(le32(bytes, at + 4 * uint64_t(component)));
      case kUnsignedByte: {
        const float v = static_cast<unsigned char>(bytes[at + uint64_t(component)]);
        return normalized ? v / 255.f : v;
      }
      case kUnsignedShort: {
        const float v = le16(bytes, at + 2 * uint64_t(component));
        return normalized ? v / 65535.f : v;
      }
      default:
        return 0;  // refused before reading
    }
  }

  uint32_t index(uint64_t element) const {
    const uint64_t at = element * stride;
    switch (componentType) {
      case kUnsignedByte:
        return static_cast<unsigned char>(bytes[at]);
      case kUnsignedShort:
        return le16(bytes, at);
      default:
        return le32(bytes, at);
    }
  }
};

class Reader {
 public:
  Reader(const json& doc, std::vector<std::string> buffers)
      : doc_(doc), buffers_(std::move(buffers)) {}

  MeshData read() {
    const json& nodes = arrayAt(doc_, "nodes", "the file's");
    std::vector<uint64_t> roots;
    if (const json* scene = member(doc_, "scene")) {
      const json& chosen = itemAt(doc_, "scenes", asIndex(*scene, "scene"), "scene");
      for (const json& n : arrayAt(chosen, "nodes", "the scene"))
        roots.push_back(asIndex(n, "a scene's node"));
    } else {
      std::vector<bool> isChild(nodes.size());
      for (size_t i = 0; i < nodes.size(); ++i)
        for (const json& c : arrayAt(itemAt(doc_, "nodes", i, "node"), "children", "a node")) {
          const uint64_t child = asIndex(c, fmt::format("node {} child", i));
          if (child >= nodes.size()) fail("node {} child {} does not exist", i, child);
          isChild[child] = true;
        }
      for (size_t i = 0; i < nodes.size(); ++i)
        if (!isChild[i]) roots.push_back(i);
    }

    // Depth first with a stack of its own, so a deep or looping hierarchy cannot overflow ours.
    std::vector<bool> placed(nodes.size());
    std::vector<std::pair<uint64_t, glm::mat4>> stack;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.emplace_back(*it, glm::mat4(1));
    while (!stack.empty()) {
      const auto [index, parent] = stack.back();
      stack.pop_back();
      const json& node = itemAt(doc_, "nodes", index, "node");
      if (placed[index]) fail("node {} is reached twice (a loop, or two parents)", index);
      placed[index] = true;
      const std::string where = fmt::format("node {}", index);
      const glm::mat4 world = parent * localTransform(node, where);
      if (member(node, "mesh")) addMesh(indexAt(node, "mesh", where), world);
      const json& children = arrayAt(node, "children", where);
      for (auto it = children.rbegin(); it != children.rend(); ++it)
        stack.emplace_back(asIndex(*it, where + " child"), world);
    }
    if (out_.indices.empty()) fail("has no triangles to draw");
    return std::move(out_);
  }

 private:
  static glm::mat4 localTransform(const json& node, const std::string& where) {
    if (member(node, "matrix")) {
      const auto m = floatsOr<16>(node, "matrix", {}, where);
      return glm::make_mat4(m.data());  // both column-major
    }
    const auto t = floatsOr<3>(node, "translation", {0, 0, 0}, where);
    const auto r = floatsOr<4>(node, "rotation", {0, 0, 0, 1}, where);
    const auto s = floatsOr<3>(node, "scale", {1, 1, 1}, where);
    glm::quat q(r[3], r[0], r[1], r[2]);
    if (glm::length(q) < 1e-6f) fail("{} rotation is not a rotation (all zero)", where);
    q = glm::normalize(q);
    return glm::translate(glm::mat4(1), {t[0], t[1], t[2]}) * glm::mat4_cast(q) *
           glm::scale(glm::mat4(1), {s[0], s[1], s[2]});
  }

  Accessor accessor(uint64_t index) const {
    const std::string where = fmt::format("accessor {}", index);
    const json& a = itemAt(doc_, "accessors", index, "accessor");
    if (member(a, "sparse")) fail("{} is sparse, which is not read", where);
    if (!member(a, "bufferView")) fail("{} has no bufferView", where);
    const uint64_t viewIndex = indexAt(a, "bufferView", where);
    const std::string viewWhere = fmt::format("bufferView {}", viewIndex);
    const json& view = itemAt(doc_, "bufferViews", viewIndex, "bufferView");
    const uint64_t bufferIndex = indexAt(view, "buffer", viewWhere);
    if (bufferIndex >= buffers_.size()) fail("{} buffer {} does not exist", viewWhere, bufferIndex);
    const std::string& buffer = buffers_[bufferIndex];
    const uint64_t viewOffset = indexOr(view, "byteOffset", 0, viewWhere);
    const uint64_t viewLength = indexAt(view, "byteLength", viewWhere);
    if (viewOffset + viewLength > buffer.size())
      fail("{} (bytes {} to {}) runs past the end of buffer {} ({} bytes)", viewWhere, viewOffset,
           viewOffset + viewLength, bufferIndex, buffer.size());
    const uint64_t viewStride = indexOr(view, "byteStride", 0, viewWhere);
    if (member(view, "byteStride") && (viewStride < 4 || viewStride > 252 || viewStride % 4 != 0))
      fail("{} byteStride {} is not a multiple of 4 from 4 to 252", viewWhere, viewStride);

    Accessor out;
    out.componentType = int(indexAt(a, "componentType", where));
    const int componentSize = [&] {
      switch (out.componentType) {
        case kByte:
        case kUnsignedByte:
          return 1;
        case kShort:
        case kUnsignedShort:
          return 2;
        case kUnsignedInt:
        case kFloat:
          return 4;
        default:
          fail("{} componentType {} is unknown", where, out.componentType);
      }
    }();
    const json* type = member(a, "type");
    static constexpr std::pair<std::string_view, int> kTypes[] = {
        {"SCALAR", 1}, {"VEC2", 2}, {"VEC3", 3}, {"VEC4", 4},
        {"MAT2", 4},   {"MAT3", 9}, {"MAT4", 16}};
    for (const auto& [name, components] : kTypes)
      if (type && type->is_string() && type->get_ref<const std::string&>() == name)
        out.components = components;
    if (out.components == 0) fail("{} type is missing or unknown", where);
    if (const json* n = member(a, "normalized")) out.normalized = n->is_boolean() && n->get<bool>();
    out.count = indexAt(a, "count", where);
    if (out.count == 0) fail("{} count is 0", where);
    const uint64_t offset = indexOr(a, "byteOffset", 0, where);
    const uint64_t elementSize = uint64_t(componentSize) * uint64_t(out.components);
    out.stride = viewStride ? viewStride : elementSize;
    if (out.stride < elementSize)
      fail("{} elements are {} bytes, more than {} byteStride {}", where, elementSize, viewWhere,
           out.stride);
    const uint64_t end = offset + out.stride * (out.count - 1) + elementSize;
    if (end > viewLength)
      fail("{} ({} elements from byte {}) runs past the end of {} ({} bytes)", where, out.count,
           offset, viewWhere, viewLength);
    out.bytes = std::string_view(buffer).substr(viewOffset + offset, end - offset);
    return out;
  }

  void addMesh(uint64_t meshIndex, const glm::mat4& world) {
    const json& mesh = itemAt(doc_, "meshes", meshIndex, "mesh");
    const json& primitives = arrayAt(mesh, "primitives", fmt::format("mesh {}", meshIndex));
    for (size_t p = 0; p < primitives.size(); ++p) {
      const std::string where = fmt::format("mesh {} primitive {}", meshIndex, p);
      if (!primitives[p].is_object()) fail("{} is not an object", where);
      addPrimitive(primitives[p], world, where);
    }
  }

  void addPrimitive(const json& primitive, const glm::mat4& world, const std::string& where) {
    // Points and lines have no surface to draw.
    if (indexOr(primitive, "mode", 4, where) != 4) return;
    const json* attributes = member(primitive, "attributes");
    if (!attributes || !attributes->is_object()) fail("{} has no attributes", where);
    const auto attribute = [&](const char* name) -> std::optional<Accessor> {
      if (!member(*attributes, name)) return std::nullopt;
      return accessor(indexAt(*attributes, name, where + " attribute"));
    };
    const auto position = attribute("POSITION");
    if (!position) fail("{} has no POSITION", where);
    if (position->componentType != kFloat || position->components != 3)
      fail("{} POSITION must be float VEC3", where);
    const auto normal = attribute("NORMAL");
    if (normal && (normal->componentType != kFloat || normal->components != 3))
      fail("{} NORMAL must be float VEC3", where);
    const auto uv = attribute("TEXCOORD_0");
    if (uv && (uv->components != 2 || !(uv->componentType == kFloat ||
                                        (uv->normalized && (uv->componentType == kUnsignedByte ||
                                                            uv->componentType == kUnsignedShort)))))
      fail("{} TEXCOORD_0 must be float VEC2 or normalized unsigned byte or short VEC2", where);
    const uint64_t count = position->count;
    if ((normal && normal->count != count) || (uv && uv->count != count))
      fail("{} attributes have different counts", where);

    std::vector<uint32_t> corners;
    if (member(primitive, "indices")) {
      const Accessor indices = accessor(indexAt(primitive, "indices", where));
      if (indices.components != 1 ||
          (indices.componentType != kUnsignedByte && indices.componentType != kUnsignedShort &&
           indices.componentType != kUnsignedInt))
        fail("{} indices must be unsigned byte, short or int scalars", where);
      corners.resize(indices.count);
      for (uint64_t i = 0; i < indices.count; ++i) {
        corners[i] = indices.index(i);
        if (corners[i] >= count)
          fail("{} index {} (at {}) is past its {} vertices", where, corners[i], i, count);
      }
    } else {
      corners.resize(count);
      for (uint32_t i = 0; i < count; ++i) corners[i] = i;
    }
    if (corners.size() % 3 != 0)
      fail("{} has {} corners, not a whole number of triangles", where, corners.size());

    // Without normals every triangle gets its own corners and is lit flat, as glTF intends.
    const uint64_t added = normal ? count : corners.size();
    if (out_.vertices.size() + added > kMaxVertices)
      fail("has more than {} vertices in all, too many for 16-bit indices", kMaxVertices);

    const glm::mat3 linear(world);
    const float det = glm::determinant(linear);
    const glm::mat3 normalMatrix =
        std::abs(det) > 1e-20f ? glm::transpose(glm::inverse(linear)) : linear;
    // A mirroring transform turns the triangles over; swapping two corners turns them back.
    if (det < 0)
      for (size_t t = 0; t < corners.size(); t += 3) std::swap(corners[t + 1], corners[t + 2]);

    const auto vertex = [&](uint32_t i) {
      MeshVertex v{};
      const glm::vec3 p{position->get(i, 0), position->get(i, 1), position->get(i, 2)};
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
        fail("{} POSITION {} is not a finite number", where, i);
      v.position = glm::vec3(world * glm::vec4(p, 1));
      if (normal) {
        const glm::vec3 n =
            normalMatrix * glm::vec3{normal->get(i, 0), normal->get(i, 1), normal->get(i, 2)};
        const float length = glm::length(n);
        v.normal = std::isfinite(length) && length > 1e-12f ? n / length : glm::vec3(0, 1, 0);
      }
      if (uv) v.uv = {uv->get(i, 0), uv->get(i, 1)};
      return v;
    };

    const auto base = static_cast<uint32_t>(out_.vertices.size());
    if (normal) {
      for (uint32_t i = 0; i < count; ++i) out_.vertices.push_back(vertex(i));
      for (uint32_t c : corners) out_.indices.push_back(static_cast<uint16_t>(base + c));
      return;
    }
    for (size_t t = 0; t < corners.size(); t += 3) {
      MeshVertex a = vertex(corners[t]), b = vertex(corners[t + 1]), c = vertex(corners[t + 2]);
      const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
      const float length = glm::length(n);
      a.normal = b.normal = c.normal = length > 1e-20f ? n / length : glm::vec3(0, 1, 0);
      for (const MeshVertex& v : {a, b, c}) {
        out_.indices.push_back(static_cast<uint16_t>(out_.vertices.size()));
        out_.vertices.push_back(v);
      }
    }
  }

  const json& doc_;
  std::vector<std::string> buffers_;
  MeshData out_;
};

MeshData readAll(const Source& source) {
  std::string bytes = source.file();
  Container container;
  if (bytes.size() >= 4 && le32(bytes, 0) == kGlbMagic)
    container = splitGlb(bytes);
  else
    container.json = std::move(bytes);

  std::string problem;
  std::optional<json> parsed = parseJsonText(container.json, problem);
  if (!parsed) fail("is not valid JSON: {}", problem);
  const json doc = std::move(*parsed);
  if (!doc.is_object()) fail("is not a JSON object");
  const json* asset = member(doc, "asset");
  const json* version = asset && asset->is_object() ? member(*asset, "version") : nullptr;
  if (!version || !version->is_string() ||
      !version->get_ref<const std::string&>().starts_with("2."))
    fail("is not a glTF 2.0 file (no asset version 2.x)");
  for (const json& extension : arrayAt(doc, "extensionsRequired", "the file's"))
    fail("needs the extension {}, which is not read",
         extension.is_string() ? shown(extension.get_ref<const std::string&>()) : "?");

  Reader reader(doc, loadBuffers(doc, source, container.bin));
  return reader.read();
}

// Every fault becomes one line that names the file.
std::optional<MeshData> readReported(const Source& source, const std::string& shownAs,
                                     std::string& error) {
  std::string why;
  try {
    return readAll(source);
  } catch (const BadFile& e) {
    why = e.what();
  } catch (const std::exception& e) {
    // A value of the wrong JSON type deep in the file, or a failed allocation.
    why = fmt::format("cannot be read: {}", e.what());
  }
  std::replace_if(
      why.begin(), why.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  error = fmt::format("{}: {}", shownAs, why);
  return std::nullopt;
}

}  // namespace

std::optional<MeshData> readMeshFile(const std::filesystem::path& file, std::string& error) {
  return readReported(folderSource(file), file.string(), error);
}

std::optional<MeshData> readMeshFile(const ContentFiles& files, const std::string& relative,
                                     std::string& error) {
  return readReported(contentSource(files, relative), files.display(relative), error);
}

}  // namespace hs::render
