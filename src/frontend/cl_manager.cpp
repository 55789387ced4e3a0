/*
 * Runs the level selector. The grid opens its buttons from the saved progress, and a chosen level
 * is stored in the settings before the Loading scene is requested. Moving between the mode screen
 * and the grid goes through the ad break panel, which is handed the switch as a callback. A
 * separate check compares the grid with the level zones of the game scene, since the two lists
 * must have the same length.
 */
#include "frontend/cl_manager.h"

#include <fmt/format.h>

#include <algorithm>

#include "ads/ad_load.h"
#include "ads/ad_management.h"
#include "game/game_manager.h"
#include "game/score_manager.h"
#include "game/sound_manager.h"
#include "platform/core/engine.h"
#include "platform/scene/scene_file.h"
#include "platform/settings/settings_store.h"
#include "ui/scale_animation.h"

namespace hs {

void CLManager::LevelButton::Reflect(Reflector<LevelButton>& r) {
  r.field("button", &LevelButton::button)
      .field("sprite", &LevelButton::sprite)
      .field("glow", &LevelButton::glow);
}

void CLManager::Reflect(Reflector<CLManager>& r) {
  r.field("levelKey", &CLManager::levelKey)
      .field("levelButtons", &CLManager::levelButtons)
      .op("LevelSelect", &CLManager::LevelSelect)
      .op("MainMenu", &CLManager::MainMenu);
}
HS_DEFINE_COMPONENT(CLManager)

int CLManager::unlockedLevel() {
  // The clamp also protects the casts to size_t in OnStarted: a saved -1 would turn into a huge
  // number there and open every level.
  return std::max(0, Engine::current().settings().getInt("SavedLevel"));
}

void CLManager::OnStarted() {
  Engine::current().time().setTimeScale(1.f);
  const int unlocked = unlockedLevel();
  for (size_t i = 0; i < levelButtons.size(); ++i) {
    LevelButton& entry = levelButtons[i];
    // Levels count from 0: with SavedLevel 2, buttons 0, 1 and 2 are open and button 2 is the
    // marked one.
    const bool open = static_cast<size_t>(unlocked) >= i;
    if (open) {
      if (Image* image = entry.button->getComponent<Image>()) image->sprite = entry.sprite;
    } else {
      entry.button->interactable = false;
    }
    // Past the last level every level is done and none is marked.
    const bool next = static_cast<size_t>(unlocked) == i;
    if (entry.glow) entry.glow->setActive(next);
    if (auto* pulse = entry.button->getComponent<ScaleAnimation>()) pulse->setEnabled(next);
  }
}

void CLManager::LevelSelect(int level) {
  playFX(FXType::ButtonClick);
  // The range is tested here as well, because the level comes from the caller and says nothing
  // about whether its button was open.
  if (level < 0 || level > unlockedLevel()) return;
  Engine::current().settings().setInt(levelKey, level);
  Engine::current().loadScene("Loading");
}

void CLManager::MainMenu() {
  playFX(FXType::ButtonClick);
  Engine::current().loadScene("Splash");
}

void ModeSelection::Reflect(Reflector<ModeSelection>& r) {
  r.field("ModeSelectio", &ModeSelection::ModeSelectio)
      .field("LevelSelection", &ModeSelection::LevelSelection)
      .op("FirstMode", &ModeSelection::FirstMode)
      .op("BackModeSelection", &ModeSelection::BackModeSelection);
}
HS_DEFINE_COMPONENT(ModeSelection)

void ModeSelection::OnStarted() {
  if (ScoreManager::Instance) ScoreManager::Instance->HideCoins();
}

void ModeSelection::FirstMode() {
  switchScreens(true);
}

void ModeSelection::BackModeSelection() {
  switchScreens(false);
}

// The banner is asked for before the break and hidden in the callback, which then sets both
// screens from one flag so that exactly one is active.
void ModeSelection::switchScreens(bool toLevels) {
  playFX(FXType::ButtonClick);
  if (AdManagement::instance) AdManagement::instance->ShowSettingBanner();
  // The callback may run after this component is gone, so it carries a handle and tests it instead
  // of relying on a bare pointer.
  Handle<ModeSelection> self(this);
  auto then = [self, toLevels] {
    if (!self) return;
    Engine::current().guarded(self.get(), "switching screens", [&] {
      if (AdManagement::instance) AdManagement::instance->HideSettingBanner();
      self->ModeSelectio->setActive(!toLevels);
      self->LevelSelection->setActive(toLevels);
    });
  };
  if (AdLoad::Instance) {
    AdLoad::Instance->ShowPanel(std::move(then));
    return;
  }
  Log::warning("there is no ad break panel (AdLoad); the screen switches at once");
  // The panel branch returns after moving the callback away, so here it is still whole and can be
  // called.
  then();
}

namespace {

template <typename T>
const T* findIn(const Scene& scene) {
  for (SceneObject* root : scene.roots())
    if (const T* found = root->getComponentInChildren<T>(true)) return found;
  return nullptr;
}

}  // namespace

void addLevelGridCheck() {
  addCrossSceneCheck(
      "level grid", [](const std::map<std::string, const Scene*>& scenes, Diagnostics& out) {
        const auto game = scenes.find("MainScene");
        const auto selector = scenes.find("LevelSelector");
        // The comparison needs both scenes; if either is absent from the map, or lacks its
        // component, nothing is reported.
        if (game == scenes.end() || selector == scenes.end()) return;
        const GameManager* manager = findIn<GameManager>(*game->second);
        const CLManager* grid = findIn<CLManager>(*selector->second);
        if (!manager || !grid) return;
        // Only the counts are compared: 20 buttons against 21 zones is an error, whatever the
        // buttons hold.
        if (grid->levelButtons.size() == manager->LevelZones.size()) return;
        out.error(fmt::format(
            "{}: {}: CLManager.levelButtons: {} level buttons, but MainScene has {} level zones "
            "(GameManager.LevelZones): one button per level",
            selector->second->sourceFile().empty() ? "scenes/LevelSelector.json"
                                                   : selector->second->sourceFile(),
            grid->object().path(), grid->levelButtons.size(), manager->LevelZones.size()));
      });
}

}  // namespace hs
