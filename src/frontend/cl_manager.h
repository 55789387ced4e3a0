#pragma once

#include <string>
#include <vector>

#include "platform/core/reflect.h"
#include "platform/ui/widgets.h"

namespace hs {

// The level grid: every level up to the highest one reached can be started; the next one to
// play is marked.
class CLManager final : public Component {
  HS_COMPONENT(CLManager)
 public:
  struct LevelButton {
    Handle<Button> button;
    // The picture the button shows once the level is open.
    Sprite sprite;
    // Optional: lit on the next level to play.
    Handle<SceneObject> glow;
    static constexpr const char* kRecordName = "CLManager.LevelButton";
    static void Reflect(Reflector<LevelButton>& r);
  };

  std::string levelKey = "Level";
  std::vector<LevelButton> levelButtons;

  void LevelSelect(int level);
  void MainMenu();

  // The highest level that may be played, as saved; never below 0.
  static int unlockedLevel();

  void OnStarted() override;
};

// The level selector's two screens: the mode screen and the level grid, each reached behind
// the ad break.
class ModeSelection final : public Component {
  HS_COMPONENT(ModeSelection)
 public:
  Handle<SceneObject> ModeSelectio;
  Handle<SceneObject> LevelSelection;

  void FirstMode();
  void BackModeSelection();

  void OnStarted() override;

 private:
  void switchScreens(bool toLevels);
};

// The level grid must have one button per level zone of the game scene.
void addLevelGridCheck();

}  // namespace hs
