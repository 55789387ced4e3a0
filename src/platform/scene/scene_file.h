#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string_view>

#include "platform/core/diagnostics.h"
#include "platform/core/engine.h"
#include "platform/scene/content_files.h"

namespace hs {

class Engine;
class Scene;
class SceneObject;
class ParsedContent;

// Scene files, level files and prefab files: JSON with comments, read strictly
// (docs/scene-format.md). Component types come from TypeRegistry::shared(), so register every type
// content may name (registerPlatformTypes(), then the game's registerGameTypes()) before reading or
// validating.

// Installs on the engine the readers that build scenes from <contentDir>/scenes/NAME.json and
// prefabs from <contentDir>/prefabs/NAME.json (Engine::setSceneFileReader / setPrefabReader).
// Parsed files are kept for the engine's later loads and read again when their size or time of
// change on disk differs.
void installContentReaders(Engine& engine, const std::filesystem::path& contentDir);
// The same, with content read from `files` (scenes/NAME.json, prefabs/NAME.json, levels/...).
void installContentReaders(Engine& engine, std::shared_ptr<const ContentFiles> files);
// The same, keeping parsed files in `content`, which engines made one after another may share.
void installContentReaders(Engine& engine, std::shared_ptr<ParsedContent> content);

// The scene reader those install: scenes/NAME.json of `content` into a scene that is not live.
// A scene that read without a problem is kept, unplayed, and while none of the files it was read
// from changes, reading it again copies the kept one.
SceneFileReader contentSceneReader(std::shared_ptr<ParsedContent> content);

// Reads one scene file (anywhere on disk, e.g. a test fixture) into a scene that is not live yet,
// every file read afresh.
// Strict: every problem goes to diag; returns diag.ok(). contentDir is where prefabs and includes
// come from.
bool readSceneFile(const std::filesystem::path& file, const std::filesystem::path& contentDir,
                   Scene& into, Diagnostics& diag);

// Builds the prefab <contentDir>/prefabs/NAME.json into a scene that is not live yet. Returns its
// root, or nullptr (with the reasons in diag) if the prefab has any error.
SceneObject* readPrefab(const std::filesystem::path& contentDir, std::string_view name, Scene& into,
                        Diagnostics& diag);

// Checks every .json file under contentDir/scenes, contentDir/prefabs and contentDir/levels (a
// level file is checked as part of the scene that includes it, and also alone for syntax),
// returning every error, each once.
Diagnostics validateContent(const std::filesystem::path& contentDir);

// A check that needs several scenes at once (one scene's table sized by another's objects).
// validateContent runs every check added, once, after reading all scenes; each scene that read
// without errors is passed under its name. Adding the same check twice (same `name`) keeps one.
using CrossSceneCheck =
    std::function<void(const std::map<std::string, const Scene*>& scenes, Diagnostics& out)>;
void addCrossSceneCheck(const std::string& name, CrossSceneCheck check);

}  // namespace hs
