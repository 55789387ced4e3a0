/*
 * Collects a star rating and then routes the player on. PickStar() stores the rating and enables
 * submit, SubmitRating() acts on it and swaps to the feedback panel, and both closing buttons end
 * in close(). The mainMenu flag decides which manager is used throughout: the menu's when set, the
 * game's otherwise.
 */
#include "frontend/rate_us.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "frontend/main_menu_manager.h"
#include "game/game_manager.h"
#include "game/sound_manager.h"
#include "platform/core/engine.h"
#include "platform/settings/settings_store.h"

namespace hs {

void RateUs::Reflect(Reflector<RateUs>& r) {
  r.field("Rating", &RateUs::Rating)
      .field("mainMenu", &RateUs::mainMenu)
      .field("star_Panel", &RateUs::star_Panel)
      .field("feedback_Panel", &RateUs::feedback_Panel)
      .field("Submit_Btn", &RateUs::Submit_Btn)
      .field("Stars", &RateUs::Stars)
      .op("PickStar", &RateUs::PickStar)
      .op("SubmitRating", &RateUs::SubmitRating)
      .op("Later", &RateUs::Later)
      .op("RatingDone", &RateUs::RatingDone);
}
HS_DEFINE_COMPONENT(RateUs)

// Each time the dialog opens it asks afresh: no stars, submit off, the stars' panel up.
void RateUs::OnEnabled() {
  Rating = 0;
  Submit_Btn->interactable = false;
  for (const auto& star : Stars) star->setActive(false);
  star_Panel->setActive(true);
  feedback_Panel->setActive(false);
}

void RateUs::PickStar(int value) {
  playFX(FXType::ButtonClick);
  if (value < 1) {
    Log::error(fmt::format("RateUs on '{}': star {} does not exist (stars count from 1)",
                           object().path(), value));
    return;
  }
  Submit_Btn->interactable = true;
  Rating = value;
  for (const auto& star : Stars) star->setActive(false);
  // A value of 4 with five stars lights indexes 0 to 3, and a value past the list lights them all.
  // The cast to an unsigned type relies on the check above having turned away values below 1.
  const size_t lit = std::min(static_cast<size_t>(value), Stars.size());
  for (size_t i = 0; i < lit; ++i) Stars[i]->setActive(true);
}

void RateUs::SubmitRating() {
  playFX(FXType::ButtonClick);
  // A tap that reaches a submit button not yet enabled rates nothing.
  if (Rating < 1) return;
  // Ratings of 1 to 3 skip the store and go straight to the feedback panel. A missing manager
  // throws before the panels change or "Rated" is saved, so the dialog stays as it was.
  if (Rating > 3) {
    if (mainMenu && MainMenuManager::Instance)
      MainMenuManager::Instance->RateUs();
    else if (mainMenu)
      throw std::runtime_error("there is no MainMenuManager to open the store page");
    else if (GameManager::Instance)
      GameManager::Instance->RateUs();
    else
      throw std::runtime_error("there is no GameManager to open the store page");
  }
  star_Panel->setActive(false);
  feedback_Panel->setActive(true);
  Engine::current().settings().setInt("Rated", 1);
}

void RateUs::Later() {
  playFX(FXType::ButtonClick);
  close();
}

void RateUs::RatingDone() {
  playFX(FXType::ButtonClick);
  close();
}

// Both ways out lead on: in the game scene to the rest of the level's ending.
void RateUs::close() {
  object().setActive(false);
  // The menu only needs its canvases swapped back, whereas the game scene has to be told to carry
  // on, or the level's ending would stop here.
  if (mainMenu) {
    if (!MainMenuManager::Instance)
      throw std::runtime_error("there is no MainMenuManager to go back to");
    MainMenuManager::Instance->otherCanvas->object().setActive(false);
    MainMenuManager::Instance->mainCanvas->object().setActive(true);
    return;
  }
  if (!GameManager::Instance) throw std::runtime_error("there is no GameManager to go on with");
  GameManager::Instance->ShowPrewin();
}

}  // namespace hs
