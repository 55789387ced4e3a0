/*
 * Turns one JSON request into one JSON reply by running a command against the live engine. Lines
 * are read by serve, parsed and printed by handleLine, and answered by handle, which has dispatch
 * pick the command from a table. A command that cannot be carried out throws a Refusal; a normal
 * return counts as success. Frames asked for by step and wait run inside the request, before its
 * reply. Log lines drained along the way stay in pendingLog_ until the log command hands them out,
 * and finished_ ends the serving.
 */
#include "platform/automation/driver.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <istream>
#include <limits>

#include "platform/core/json_text.h"
#include "platform/core/numbers.h"

#include "platform/input/input.h"
#include "platform/settings/settings_store.h"
#include "platform/ui/widgets.h"

namespace hs {
namespace {

// A request the driver cannot carry out: becomes {"ok":false,"error":...} plus `extra`.
struct Refusal {
  std::string error;
  // Has to be an object, because handle starts the reply from it and then adds ok and error, which
  // replace equal keys set here.
  json extra = json::object();
};

std::string inQuotes(std::string_view text) {
  return fmt::format("'{}'", text);
}

// The returned reference points into the request, so the request must outlive it. A key holding
// null counts as present, which lets set pass null on to a field's reader.
const json& need(const json& r, const char* key) {
  auto it = r.find(key);
  if (it == r.end()) throw Refusal{std::string("missing \"") + key + "\""};
  return *it;
}

[[noreturn]] void mistyped(const char* key, const char* expected, const json& value) {
  throw Refusal{std::string("\"") + key + "\" must be " + expected + ", not " +
                describeJsonType(value)};
}

std::string needString(const json& r, const char* key) {
  const json& v = need(r, key);
  if (!v.is_string()) mistyped(key, "a string", v);
  return v.get<std::string>();
}

bool needBool(const json& r, const char* key) {
  const json& v = need(r, key);
  if (!v.is_boolean()) mistyped(key, "true or false", v);
  return v.get<bool>();
}

double needNumber(const json& r, const char* key) {
  const json& v = need(r, key);
  if (!v.is_number()) mistyped(key, "a number", v);
  return v.get<double>();
}

// A number written 2.0 is refused, since the JSON library stores it as a float.
int64_t needCount(const json& r, const char* key) {
  const json& v = need(r, key);
  if (!v.is_number_integer()) mistyped(key, "a whole number", v);
  // Tested before the conversion: a value above 9223372036854775807 is held unsigned and would
  // come out of get<int64_t> as a wrong number.
  if (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))
    throw Refusal{std::string("\"") + key + "\" is too large"};
  const int64_t n = v.get<int64_t>();
  if (n < 0) throw Refusal{std::string("\"") + key + "\" must not be negative"};
  return n;
}

double needSeconds(const json& r, const char* key) {
  const double s = needNumber(r, key);
  // JSON text cannot spell NaN or infinity, but handle also takes a ready-made json value, which
  // can hold them.
  if (!std::isfinite(s) || s < 0)
    throw Refusal{std::string("\"") + key + "\" must be 0 or more seconds"};
  if (s > Driver::kMaxSeconds)
    throw Refusal{
        fmt::format("\"{}\" may be at most {:g} seconds: one request must not hold the "
                    "game for longer",
                    key, Driver::kMaxSeconds)};
  return s;
}

int64_t framesFor(double seconds) {
  // Rounds to the nearest frame, so a tiny error in the division costs nothing: at the 60 frames a
  // second implied by kMaxSeconds and kMaxFrames, 3600 s stays 216000 and does not become 215999.
  // A time under half a frame gives 0.
  return std::llround(seconds / Engine::kFrameTime);
}

// Adding zero turns -0 into 0, which reads better in a reply.
json vec3(const glm::vec3& v) {
  return json::array({v.x + 0.f, v.y + 0.f, v.z + 0.f});
}

glm::vec3 readVec3(const json& value, const char* what) {
  glm::vec3 v;
  Diagnostics d;
  // Writes through &v.x, which relies on x, y and z lying side by side in the vector. A false
  // result must come with at least one error in d, as the first is read without a check.
  if (!readFloats(value, &v.x, 3, "[x, y, z]", d))
    throw Refusal{std::string(what) + ": " + d.errors().front()};
  return v;
}

std::string fieldList(const TypeDescriptor& type) {
  std::string names;
  for (const FieldInfo& f : type.fields) names += (names.empty() ? "" : ", ") + f.name;
  // The enabled flag is added by hand because get and set handle it outside the type's own fields.
  return names.empty() ? "enabled" : names + ", enabled";
}

json componentNames(const SceneObject& o) {
  json names = json::array();
  for (const auto& c : o.components()) names.push_back(c->type().name);
  return names;
}

json treeNode(const SceneObject& o) {
  json children = json::array();
  for (const Transform* child : o.transform().children())
    children.push_back(treeNode(child->object()));
  return {{"name", o.name()},
          {"active", o.activeSelf()},
          {"activeInHierarchy", o.activeInHierarchy()},
          {"components", componentNames(o)},
          {"children", std::move(children)}};
}

json timeReply(Engine& engine) {
  const Time& t = engine.time();
  return {{"frame", t.frameCount()},
          {"time", t.time()},
          {"unscaledTime", t.unscaledTime()},
          {"timeScale", t.timeScale()}};
}

}  // namespace

// ---- references --------------------------------------------------------------------------------

json LoadedSceneRefs::write(const SceneObject* target) const {
  return target ? json(target->path()) : json(nullptr);
}

bool LoadedSceneRefs::read(const json& value, SceneObject*& out, Diagnostics& diag) const {
  // Cleared first, so a failed read and an explicit null both leave no target; the return value
  // alone tells them apart.
  out = nullptr;
  if (value.is_null()) return true;
  if (!expectType(value.is_string(), value, "an object path or null", diag)) return false;
  const std::string path = value.get<std::string>();
  const auto found = engine_.findAll(path);
  if (found.size() == 1) {
    out = found.front();
    return true;
  }
  diag.error(found.empty()
                 ? "no object " + inQuotes(path)
                 : inQuotes(path) + " names " + std::to_string(found.size()) + " objects");
  return false;
}

// ---- the driver --------------------------------------------------------------------------------

Driver::Driver(Engine& engine, DriverOptions options)
    : engine_(engine), options_(std::move(options)), refs_(engine) {}

std::string Driver::handleLine(std::string_view line) {
  json reply;
  try {
    std::string problem;
    if (std::optional<json> request = parseJsonText(line, problem))
      reply = handle(*request);
    else
      reply = {{"ok", false}, {"error", "bad JSON: " + problem}};
  } catch (const std::exception& e) {
    // Failures inside a command are answered in handle already; this catches what is thrown
    // outside its try blocks. As with bad JSON, the reply then carries no id.
    reply = {{"ok", false}, {"error", e.what()}};
  }
  // Object names and game text may hold bytes that are not UTF-8: never fail the reply for it.
  return reply.dump(-1, ' ', false, json::error_handler_t::replace);
}

json Driver::handle(const json& request) {
  json reply;
  try {
    if (!request.is_object())
      throw Refusal{"a request is one JSON object, not " + describeJsonType(request)};
    reply = dispatch(needString(request, "cmd"), request);
    // Written after the command has returned, so a throw at any point inside it cannot leave a
    // reply that says ok.
    reply["ok"] = true;
  } catch (const Refusal& r) {
    reply = r.extra;
    reply["ok"] = false;
    reply["error"] = r.error;
  } catch (const std::exception& e) {
    reply = {{"ok", false}, {"error", e.what()}};
  } catch (...) {
    // Game code may throw something not derived from std::exception; the client still gets its one
    // reply.
    reply = {{"ok", false}, {"error", "the request failed inside the game"}};
  }
  // Runs after failed commands too, since a command may ask the game to quit and then be refused.
  // The quit command has set finished_ by now, so its own reply has no quit key.
  if (engine_.quitRequested() && !finished_) {
    // The game asked to quit (say a quit button): answer, then stop serving.
    finished_ = true;
    reply["quit"] = true;
  }
  // Copied last, so refusals carry the id as well and a client can match them to their requests.
  // It replaces any reply key of the same name.
  if (request.is_object() && request.contains("id")) reply["id"] = request["id"];
  return reply;
}

void Driver::serve(std::istream& in, const std::function<bool(const std::string&)>& write) {
  std::string line;
  // finished_ is tested before the read: the other way round, a quit would wait for one more line
  // of input.
  while (!finished_ && std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank lines get no reply, so a client that counts replies must not count them.
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    if (!write(handleLine(line))) return;
  }
}

// Names match exactly, case included. A new command needs a row in this table and a member
// function of the same signature.
json Driver::dispatch(const std::string& cmd, const json& r) {
  using Handler = json (Driver::*)(const json&);
  // clang-format off
  static const std::pair<const char*, Handler> commands[] = {
      {"step", &Driver::cmdStep},
      {"scene", &Driver::cmdScene},
      {"date", &Driver::cmdDate},
      {"load", &Driver::cmdLoad},
      {"get", &Driver::cmdGet},
      {"set", &Driver::cmdSet},
      {"call", &Driver::cmdCall},
      {"click", &Driver::cmdClick},
      {"tree", &Driver::cmdTree},
      {"wait", &Driver::cmdWait},
      {"axis", &Driver::cmdAxis},
      {"button", &Driver::cmdButton},
      {"key", &Driver::cmdKey},
      {"prefs", &Driver::cmdPrefs},
      {"log", &Driver::cmdLog},
      {"screenshot", &Driver::cmdScreenshot},
      {"quit", &Driver::cmdQuit},
  };
  // clang-format on
  for (const auto& [name, handler] : commands)
    if (cmd == name) return (this->*handler)(r);
  throw Refusal{"unknown command " + inQuotes(cmd)};
}

// May run fewer frames than asked. The quit request is tested before each frame, so if the third
// of 10 frames asks to quit, that one still counts and 3 is returned; if the quit was already
// pending, the result is 0.
int Driver::stepFrames(int frames) {
  int stepped = 0;
  while (stepped < frames && !engine_.quitRequested()) {
    if (options_.stepFrame)
      options_.stepFrame();
    else
      engine_.step(Engine::kFrameTime);
    ++stepped;
  }
  return stepped;
}

SceneObject& Driver::object(const json& r) {
  const std::string path = needString(r, "path");
  const auto found = engine_.findAll(path);
  if (found.empty()) throw Refusal{"no object " + inQuotes(path)};
  if (found.size() > 1)
    throw Refusal{inQuotes(path) + " names " + std::to_string(found.size()) + " objects"};
  return *found.front();
}

// With a path, the first component of that type on the object is taken, even if it carries two.
// Without one, the type must occur exactly once among those found, as there is nothing to choose
// by.
Component& Driver::component(const json& r) {
  const std::string type = needString(r, "component");
  if (r.contains("path")) {
    SceneObject& o = object(r);
    for (const auto& c : o.components())
      if (c->type().name == type) return *c;
    throw Refusal{inQuotes(o.path()) + " has no " + type};
  }
  std::vector<Component*> found;
  for (Component* c : engine_.findComponents<Component>(true))
    if (c->type().name == type) found.push_back(c);
  if (found.empty()) throw Refusal{"no " + type + " in the loaded scenes"};
  if (found.size() > 1) {
    std::string where;
    for (Component* c : found) where += (where.empty() ? "" : ", ") + inQuotes(c->object().path());
    throw Refusal{std::to_string(found.size()) + " objects carry " + type + ": " + where};
  }
  return *found.front();
}

std::vector<LogLine> Driver::takeNewLog() {
  std::vector<LogLine> fresh = Log::drain();
  // A client that never asks for the log must not make it grow without bound.
  constexpr size_t kKept = 10000;
  if (pendingLog_.size() + fresh.size() > kKept) {
    // The oldest kept lines go first: 9990 kept and 30 fresh make 10020, so 20 are dropped. The
    // min keeps the erase inside pendingLog_ when the fresh lines alone pass the limit: with 5
    // kept and 10003 fresh the excess is 8, but just 5 can go. Fresh lines are not cut, so the
    // list may then exceed kKept.
    const size_t drop = std::min(pendingLog_.size(), pendingLog_.size() + fresh.size() - kKept);
    pendingLog_.erase(pendingLog_.begin(), pendingLog_.begin() + static_cast<std::ptrdiff_t>(drop));
  }
  pendingLog_.insert(pendingLog_.end(), fresh.begin(), fresh.end());
  return fresh;
}

// Warnings and plain lines are left out here but wait in pendingLog_. The errors stay there too,
// so the log command reports them a second time.
json Driver::errorLines(const std::vector<LogLine>& lines) {
  json errors = json::array();
  for (const LogLine& line : lines)
    if (line.level == LogLevel::Error) errors.push_back(line.text);
  return errors;
}

// ---- commands ----------------------------------------------------------------------------------

json Driver::cmdStep(const json& r) {
  const bool byFrames = r.contains("frames"), bySeconds = r.contains("seconds");
  if (byFrames && bySeconds) throw Refusal{"give \"frames\" or \"seconds\", not both"};
  // With neither key one frame runs. A count of 0, or seconds that round to 0, runs none and still
  // succeeds.
  int64_t frames = 1;
  if (byFrames) frames = needCount(r, "frames");
  if (bySeconds) frames = framesFor(needSeconds(r, "seconds"));
  // Must come before the cast to int below, because needCount lets through values up to the
  // int64_t maximum.
  if (frames > kMaxFrames)
    throw Refusal{fmt::format("at most {} frames ({:g} s) in one step", kMaxFrames, kMaxSeconds)};
  const int stepped = stepFrames(static_cast<int>(frames));
  json reply = timeReply(engine_);
  reply["stepped"] = stepped;
  return reply;
}

json Driver::cmdScene(const json&) {
  return {{"scene", engine_.activeSceneName()}};
}

// The local date the game reads (the daily rewards): {"value":"2026-12-31"} fixes it.
json Driver::cmdDate(const json& r) {
  // Without a value the date is just read. A text that does not parse is refused before setDate,
  // so the game keeps the date it had.
  if (r.contains("value")) {
    const std::string text = needString(r, "value");
    const auto date = LocalDate::parse(text);
    if (!date) throw Refusal{"date " + inQuotes(text) + " is not a day written YYYY-MM-DD"};
    engine_.time().setDate(*date);
  }
  return {{"value", engine_.time().localDate().text()}};
}

json Driver::cmdLoad(const json& r) {
  Diagnostics diag;
  std::string name;
  bool loaded = false;
  // If both file and scene are given, the file is used and the scene name is ignored.
  if (r.contains("file")) {
    const std::filesystem::path file = needString(r, "file");
    if (!options_.loadSceneFile) throw Refusal{"this build cannot read scene files"};
    // A device or a pipe would never end: the driver would stop answering.
    std::error_code ec;
    // These overloads report a failed look-up through ec and return false instead of throwing, so
    // the client gets one of the two texts below.
    if (!std::filesystem::is_regular_file(file, ec))
      throw Refusal{inQuotes(file.generic_string()) + (std::filesystem::exists(file, ec)
                                                           ? " is not a regular file"
                                                           : " does not exist")};
    name = file.stem().string();
    loaded = engine_.loadSceneNow(
        name, [&](Scene& into, Diagnostics& d) { return options_.loadSceneFile(file, into, d); },
        diag);
  } else {
    name = needString(r, "scene");
    loaded = engine_.loadSceneNow(name, diag);
  }
  if (!loaded) {
    Refusal refusal{"scene " + inQuotes(name) + " cannot be loaded"};
    // The client gets the whole list here, while the error text quotes just the first entry.
    refusal.extra["errors"] = diag.errors();
    if (!diag.errors().empty()) refusal.error += ": " + diag.errors().front();
    throw refusal;
  }
  return {{"scene", engine_.activeSceneName()}};
}

json Driver::cmdGet(const json& r) {
  if (r.contains("component")) {
    Component& c = component(r);
    // A component without a field name answers with its fields together.
    if (!r.contains("field")) return {{"value", dumpFields(c, refs_)}};
    const std::string name = needString(r, "field");
    // The type's own fields are looked up first, so one named enabled would win over the built-in
    // flag. cmdSet keeps the same order; change both together.
    if (const FieldInfo* f = c.type().field(name))
      return {{"value", f->write(fieldOwner(c), refs_)}};
    if (name == "enabled") return {{"value", c.enabled()}};
    throw Refusal{c.type().name + " has no field " + inQuotes(name) +
                  " (fields: " + fieldList(c.type()) + ")"};
  }
  // Refused because the object reply below would otherwise ignore the field without a word.
  if (r.contains("field")) throw Refusal{"a field needs a \"component\""};
  SceneObject& o = object(r);
  return {{"name", o.name()},
          {"path", o.path()},
          {"scene", o.scene().name()},
          {"tag", o.tag()},
          {"active", o.activeSelf()},
          {"activeInHierarchy", o.activeInHierarchy()},
          {"position", vec3(o.transform().position())},
          {"rotation", vec3(o.transform().eulerAngles())},
          {"scale", vec3(o.transform().localScale())},
          {"components", componentNames(o)}};
}

json Driver::cmdSet(const json& r) {
  const std::string name = needString(r, "field");
  const json& value = need(r, "value");
  if (!r.contains("component")) {
    // The object's own state: what "get" shows of it, where changing it makes sense.
    SceneObject& o = object(r);
    if (name == "active") {
      // mistyped does not return, so the get<bool> that follows sees a boolean.
      if (!value.is_boolean()) mistyped("value", "true or false", value);
      o.setActive(value.get<bool>());
      return {{"value", o.activeSelf()}};
    }
    if (name == "position") {
      o.transform().setPosition(readVec3(value, "position"));
      return {{"value", vec3(o.transform().position())}};
    }
    if (name == "rotation") {
      o.transform().setEulerAngles(readVec3(value, "rotation"));
      return {{"value", vec3(o.transform().eulerAngles())}};
    }
    throw Refusal{
        "an object has the fields active, position and rotation; others need a \"component\""};
  }
  Component& c = component(r);
  const FieldInfo* f = c.type().field(name);
  if (!f && name == "enabled") {
    if (!value.is_boolean()) mistyped("value", "true or false", value);
    c.setEnabled(value.get<bool>());
    return {{"value", c.enabled()}};
  }
  if (!f)
    throw Refusal{c.type().name + " has no field " + inQuotes(name) +
                  " (fields: " + fieldList(c.type()) + ")"};
  Diagnostics diag;
  // Starts false and is set from the result of read. If guarded catches a throw from the setter,
  // it stays false and the request is refused, with "not set" when diag holds no error.
  bool ok = false;
  engine_.guarded(&c, "driver set " + name,
                  [&] { ok = f->read(value, fieldOwner(c), refs_, diag); });
  if (!ok) {
    Refusal refusal{c.type().name + "." + name + ": " +
                    (diag.errors().empty() ? std::string("not set") : diag.errors().front())};
    refusal.extra["errors"] = diag.errors();
    throw refusal;
  }
  // Read back through the field instead of echoing the request, so the client sees what was kept:
  // 1.5 written to an AudioSource's volume is clamped and comes back as 1.
  return {{"value", f->write(fieldOwner(c), refs_)}};
}

json Driver::cmdCall(const json& r) {
  Component& c = component(r);
  const std::string method = needString(r, "method");
  // A missing arg and an explicit null look the same to the operation.
  const json arg = r.contains("arg") ? r["arg"] : json(nullptr);
  // Moves lines logged before the call into pendingLog_, so the drain after it returns just what
  // was logged since. Without this, old errors would be blamed on this operation.
  takeNewLog();
  std::string problem;
  engine_.guarded(&c, "driver call " + method,
                  [&] { problem = callOperation(c, method, arg, refs_); });
  const std::vector<LogLine> produced = takeNewLog();
  // The operation was refused before it ran: a mistake in the request, not in the game.
  if (!problem.empty()) throw Refusal{problem};
  // An operation that ran and logged errors is still answered with ok true; the client has to look
  // at the log list to notice them.
  return {{"log", errorLines(produced)}};
}

json Driver::cmdClick(const json& r) {
  SceneObject& o = object(r);
  auto* button = o.getComponent<Button>();
  // On an object carrying both, the button is clicked and the toggle is left alone.
  auto* toggle = button ? nullptr : o.getComponent<Toggle>();
  if (!button && !toggle) throw Refusal{inQuotes(o.path()) + " has no Button or Toggle"};
  Component& widget = button ? static_cast<Component&>(*button) : *toggle;
  // This and the next two checks come before any handler runs, so a refused click changes nothing
  // in the game.
  if (!o.activeInHierarchy()) throw Refusal{inQuotes(o.path()) + " is not active"};
  if (!widget.enabled())
    throw Refusal{widget.type().name + " on " + inQuotes(o.path()) + " is disabled"};
  if (!(button ? button->interactable : toggle->interactable))
    throw Refusal{inQuotes(o.path()) + " is not interactable"};
  takeNewLog();
  // A handler may replace the scene at once: hold the toggle weakly.
  const Handle<Toggle> toggled(toggle);
  if (button)
    button->click();
  else
    toggle->click();
  json reply = {{"log", errorLines(takeNewLog())}};
  // The key is missing for a button, and also for a toggle destroyed by its own click.
  if (toggled) reply["isOn"] = toggled->isOn();
  return reply;
}

json Driver::cmdTree(const json& r) {
  if (r.contains("path")) return {{"tree", treeNode(object(r))}};
  json scenes = json::array();
  // A scene without root objects is still listed, with an empty roots array.
  for (Scene* scene : engine_.loadedScenes()) {
    json roots = json::array();
    for (SceneObject* root : scene->roots()) roots.push_back(treeNode(*root));
    scenes.push_back({{"scene", scene->name()}, {"roots", std::move(roots)}});
  }
  return {{"scenes", std::move(scenes)}};
}

json Driver::cmdWait(const json& r) {
  const double timeout = r.contains("timeout") ? needSeconds(r, "timeout") : 30.0;
  std::function<bool()> done;
  std::string what;
  if (r.contains("scene")) {
    const std::string scene = needString(r, "scene");
    what = "scene " + inQuotes(scene);
    // The strings are copied into the lambda, because these locals are gone when the loop below
    // calls it.
    done = [this, scene] { return engine_.activeSceneName() == scene; };
  } else {
    const std::string path = needString(r, "path");
    const bool wanted = r.contains("active") ? needBool(r, "active") : true;
    what = inQuotes(path) + " to be " + (wanted ? "active" : "inactive");
    done = [this, path, wanted] {
      // Looked up afresh on each test, since the object may be created, destroyed or replaced
      // while frames run. An object that does not exist counts as inactive, so waiting for active
      // false on a misspelt path succeeds at once.
      const auto found = engine_.findAll(path);
      if (found.size() > 1)
        throw Refusal{inQuotes(path) + " names " + std::to_string(found.size()) + " objects"};
      const bool active = !found.empty() && found.front()->activeInHierarchy();
      return active == wanted;
    };
  }
  const int64_t limit = framesFor(timeout);
  int64_t frames = 0;
  // Tested before the first frame, so a condition that already holds returns with waited 0, and a
  // timeout of 0 is a plain check. It is tested again after the last allowed frame, so one met on
  // exactly that frame still succeeds.
  while (!done()) {
    if (frames >= limit || engine_.quitRequested()) {
      Refusal refusal{"timed out after " + fmt::format("{:g}", timeout) + " s waiting for " + what};
      // A quit takes the place of the timeout text, even when both hold at once.
      if (engine_.quitRequested()) refusal.error = "the game quit while waiting for " + what;
      // Counts the frames really run, so it can differ slightly from the timeout, which was
      // rounded to whole frames.
      refusal.extra["waited"] = frames * double(Engine::kFrameTime);
      throw refusal;
    }
    frames += stepFrames(1);
  }
  json reply = timeReply(engine_);
  reply["waited"] = frames * double(Engine::kFrameTime);
  return reply;
}

json Driver::cmdAxis(const json& r) {
  const std::string name = needString(r, "name");
  const std::optional<float> value = fittingFloat(need(r, "value"));
  if (!value) mistyped("value", "a number in float range", need(r, "value"));
  engine_.input().setAxis(name, *value);
  return json::object();
}

json Driver::cmdButton(const json& r) {
  const std::string name = needString(r, "name");
  // Changes the input state and runs no frame. A client that wants the game to see the button held
  // must let a frame run before it sends the release; the same goes for keys.
  engine_.input().setButton(name, needBool(r, "down"));
  return json::object();
}

json Driver::cmdKey(const json& r) {
  const std::string name = needString(r, "name");
  engine_.input().setKey(name, needBool(r, "down"));
  return json::object();
}

json Driver::cmdPrefs(const json& r) {
  const std::string op = needString(r, "op");
  const std::string key = needString(r, "key");
  SettingsStore& store = engine_.settings();
  // Answered before type is read, as the question needs no type.
  if (op == "has") return {{"value", store.hasKey(key)}};
  if (op != "get" && op != "set")
    throw Refusal{"\"op\" must be get, set or has, not " + inQuotes(op)};
  const std::string type = needString(r, "type");
  // Checked before anything is stored, so an unknown type cannot change a setting.
  if (type != "int" && type != "float" && type != "string")
    throw Refusal{"\"type\" must be int, float or string, not " + inQuotes(type)};
  if (op == "set") {
    const json& v = need(r, "value");
    bool saved = false;
    if (type == "int") {
      if (!v.is_number_integer()) mistyped("value", "an int", v);
      // A whole number can still be too big: with a 32-bit int, 3000000000 is refused here instead
      // of being wrapped to another value.
      const std::optional<int> fit = fittingInt<int>(v);
      if (!fit) throw Refusal{"\"value\" " + intRangeProblem<int>(v)};
      saved = store.setInt(key, *fit);
    } else if (type == "float") {
      // Whole numbers are accepted for a float, so 3 need not be written 3.0.
      if (!v.is_number()) mistyped("value", "a number", v);
      const std::optional<float> fit = fittingFloat(v);
      if (!fit) throw Refusal{"\"value\" " + floatRangeProblem(v)};
      saved = store.setFloat(key, *fit);
    } else {
      if (!v.is_string()) mistyped("value", "a string", v);
      saved = store.setString(key, v.get<std::string>());
    }
    // The game goes on with the value, but a client must not take it as kept.
    if (!saved)
      throw Refusal{inQuotes(key) +
                    " holds the value for this session only: " + store.lastProblem()};
  }
  // Shared by get and a successful set, so set replies with what the store now returns. A get for
  // an absent key is not refused here; has tells whether the key exists.
  if (type == "int") return {{"value", store.getInt(key)}};
  if (type == "float") return {{"value", store.getFloat(key)}};
  return {{"value", store.getString(key)}};
}

json Driver::cmdLog(const json&) {
  // Fetches lines logged since the last command that drained the log, so the reply is complete up
  // to this moment.
  takeNewLog();
  json lines = json::array();
  for (const LogLine& line : pendingLog_) {
    json entry = {{"level", std::string(toString(line.level))}, {"text", line.text}};
    // Added only when true; a client should read a missing key as false.
    if (line.notable) entry["notable"] = true;
    lines.push_back(std::move(entry));
  }
  // Handing the lines out forgets them, so the next log request starts with what comes after.
  pendingLog_.clear();
  return {{"lines", std::move(lines)}};
}

json Driver::cmdScreenshot(const json& r) {
  const std::string file = needString(r, "file");
  if (!options_.screenshot) throw Refusal{"screenshot needs window mode"};
  // An empty text means the picture was saved; anything else is the reason it was not.
  if (std::string problem = options_.screenshot(file); !problem.empty()) throw Refusal{problem};
  return {{"file", file}};
}

json Driver::cmdQuit(const json&) {
  // Just marks the end: handle still builds this reply and serve writes it before its loop sees
  // the flag. The engine itself is not told to quit, so the host has to look at finished().
  finished_ = true;
  return json::object();
}

}  // namespace hs
