#pragma once

#include <string>
#include <vector>

#include "game/level_scripting/held_enter.h"
#include "platform/core/reflect.h"
#include "platform/core/routine.h"

namespace hs {

class Collider;
class Image;

// A trigger volume at a destination. A family member walking there by itself is stopped and
// does what the zone says (turn, sit, talk, play an animation, carry a tray, walk on, change
// dress); the player arriving opens the dress choice or the report pages, or changes dress on
// the spot, which can end the level.
class OnDestinationTriggersTask final : public Component {
  HS_COMPONENT(OnDestinationTriggersTask)
 public:
  bool enable = false;
  bool disable = false;
  bool tray = false;
  bool sit = false;
  bool chat = false;
  bool changeDestin = false;
  bool lift = false;
  bool PT = false;
  bool button = false;
  bool walkAgain = false;
  bool animplay = false;
  bool OAAI = false;
  Handle<SceneObject> sitPosition;
  Handle<SceneObject> newDestination;
  std::vector<Handle<SceneObject>> EnableObject;
  std::vector<Handle<SceneObject>> DisableObject;
  std::string anim;
  Handle<SceneObject> player;
  bool dressShow = false;
  bool dressChange = false;
  bool reportShow = false;
  Handle<SceneObject> picup;
  Handle<SceneObject> nextCheckpoint;

  // The lists: EnableObject on (if `enable`), then DisableObject off (if `disable`).
  void enableDisbale();

  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  void ValidateContent(Diagnostics& d) const;

 private:
  void playerArrives(SceneObject& arriving);
  void otherArrives(SceneObject& arriving);

  // Every routine keeps the character of its own arrival, so that a second arrival while it
  // runs cannot turn its remaining steps on the newcomer.
  Routine OnDressShow(Handle<SceneObject> character);
  Routine OnReportShow();
  Routine OnDressChange(Handle<SceneObject> character);
  Routine DressChange(Handle<SceneObject> character);
  Routine playAnim(Handle<SceneObject> character);
  Routine waittowalk(Handle<SceneObject> character);

  void openSelection(Image& subPanel, bool report);
  std::string where() const;

  HeldEnter held_;
};

}  // namespace hs
