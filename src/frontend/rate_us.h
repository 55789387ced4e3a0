#pragma once

#include <vector>

#include "platform/core/reflect.h"
#include "platform/ui/widgets.h"

namespace hs {

// The star-rating dialog of the main menu and of the game scene. Four or five stars send the
// player to the game's store page; any submitted rating is remembered under "Rated", which
// ends the prompt that follows every fifth level.
class RateUs final : public Component {
  HS_COMPONENT(RateUs)
 public:
  int Rating = 0;
  bool mainMenu = false;
  Handle<SceneObject> star_Panel;
  Handle<SceneObject> feedback_Panel;
  Handle<Button> Submit_Btn;
  // The lit stars, in order: star i lights for ratings above i.
  std::vector<Handle<SceneObject>> Stars;

  void PickStar(int value);
  void SubmitRating();
  void Later();
  void RatingDone();

  void OnEnabled() override;

 private:
  void close();
};

}  // namespace hs
