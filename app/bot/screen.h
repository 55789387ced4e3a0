#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/handle.h"

namespace hs {

class Button;
class Canvas;
class Engine;
class SceneObject;

// True if a player sees `object`: it is active and the nearest canvas above it is shown.
bool onScreen(const SceneObject& object);

// How keen a player who wants to get on is to press a button, by what it says (its name and
// its label): a choice the panel asks for (a dress) is tried once before going on, going on
// (OK, next, close, good job, skip) beats anything else, then buying what the story offers
// (with coins, or for a video when the coins are short), and some buttons are never pressed to
// get on (home, pause, settings, restart, ads, rating, shops).
enum class ButtonWish { Choose = 0, GoOn = 1, Buy = 2, BuyForVideo = 3, Other = 4, Never = 5 };
ButtonWish wishFor(const std::string& nameAndLabel);

// The interface as a player sees it, read from the loaded scenes.
class Screen {
 public:
  // Looks again at which buttons exist (buttons made at run time join on the next rescan).
  void rescan(Engine& engine);
  // How often a button was pressed already.
  using PressCount = std::function<int(const Button&)>;
  // The button a player would press now to get on; null if none is shown. Between buttons
  // that are equally keen, one pressed less often comes first, so that of several choices
  // (stars, then submit) each gets its turn.
  // `canPay`: the coins cover the offer that is open, so it is bought with coins, else for a
  // video.
  Button* buttonToPress(const PressCount& pressed = {}, bool canPay = true) const;
  // Every shown canvas and its shown panels, as "Canvas[Panel, Panel]" — for reports and for
  // noticing that something new appeared.
  std::string describe() const;

 private:
  struct Known {
    Handle<Button> button;
    ButtonWish wish;
  };
  std::vector<Known> buttons_;
  std::vector<Handle<Canvas>> canvases_;
};

// The name and label a player reads on a button, lower case.
std::string buttonWords(const Button& button);

}  // namespace hs
