#pragma once

#include <string_view>

#include "platform/core/reflect.h"
#include "platform/ui/widgets.h"

namespace hs {

class AnimationController;
class GameManager;

namespace activity {

// The game-scene controller the activities hand back to; a scene without one is a content
// error that abandons the step.
GameManager& game();

// The character the user plays now, and its animator.
SceneObject& player();
AnimationController& playerAnimator();

// The character takes the spot's world position, then its rotation.
void placePlayer(const Handle<SceneObject>& spot);

// The image a scene object carries (required: the step is abandoned without one).
Image& imageOn(const Handle<SceneObject>& holder, std::string_view field);

// Switches the player's capsule on or off (its collisions with the furniture of a spot).
void playerCollisions(bool on);

// Fills a bar by the play time that passed, not by the frames shown, so every frame rate fills it
// in the same time. Scaled time: a paused game holds the bar.
class FillClock {
 public:
  FillClock();
  // Seconds of scaled time since the clock was started or last asked.
  float lap();

 private:
  double last_;
};

}  // namespace activity
}  // namespace hs
