#pragma once

#include <string>
#include <vector>

#include "game/level_scripting/held_enter.h"
#include "platform/core/reflect.h"
#include "platform/core/routine.h"
#include "platform/ui/widgets.h"

namespace hs {

class Collider;

// Where the player picks something up, puts it down, or takes or leaves a cart: she walks in
// and the zone acts at once, or shows the on-screen action button with its picture and acts on
// the tap. Acting stands her at the spot, plays the action, may move an item into her hands,
// switches objects, and hands the level on to the next checkpoint or completes it.
class PickDrop final : public Component {
  HS_COMPONENT(PickDrop)
 public:
  float elapsedTime = 0.f;
  Handle<SceneObject> playerObject;
  Handle<SceneObject> nextCheckpoint;
  Handle<SceneObject> positionSeter;
  std::vector<Handle<SceneObject>> onItems;
  std::vector<Handle<SceneObject>> offItems;
  Handle<Button> actionButton;
  Sprite actionImage;
  std::string actionAnimation;
  bool characterControlsOff = false;
  bool cart = false;
  bool build = false;
  Handle<SceneObject> item;
  float animWait = 0.f;
  bool item_Pick = false;
  Handle<SceneObject> itemPositionPick;
  float itemWait = 0.f;

  void ActionFun();
  void ObjectsChange();

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void OnDisabled() override;

  void ValidateContent(Diagnostics& d) const;

 private:
  void OnNextParticle();
  Routine OnItemPick();
  void showActionButton();
  // The action button serves one zone at a time: this zone's tap is taken off it when the
  // player leaves, when the zone acts and when it goes.
  void releaseActionButton();
  void playAction(SceneObject& character);
  std::string where() const;

  bool acted_ = false;
  bool listening_ = false;
  Button::ListenerId tap_ = 0;
  HeldEnter held_;
};

}  // namespace hs
