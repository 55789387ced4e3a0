#pragma once

#include <vector>

#include "platform/core/reflect.h"
#include "platform/material/material.h"
#include "platform/ui/widgets.h"

namespace hs {

// The parlour's make-up mini-game on its own canvas: four make-up options, then a ring, then a
// pair of earrings, which the character then wears; a fade with a waiting message moves her on
// and the level completes.
class LetsDoMakeUp final : public Component {
  HS_COMPONENT(LetsDoMakeUp)
 public:
  int count = 0;
  Handle<SceneObject> thiscanv;
  Handle<SceneObject> makeupPanel;  // each panel's animator "show" brings it in and out
  Handle<SceneObject> ringPanel;
  Handle<SceneObject> earringsPanel;
  Handle<Text> txt;
  Handle<SceneObject> Ring;
  Handle<SceneObject> LEearing;
  Handle<SceneObject> REearing;
  bool ring = false;
  bool ering = false;
  std::vector<Handle<SceneObject>> ringButton;
  std::vector<Handle<Material>> ringMatrial;
  std::vector<Handle<SceneObject>> earringsButton;
  std::vector<Handle<Material>> earringsMaterial;
  Handle<SceneObject> PlayerPosition;

  void MakeUp();
  void changeSprite(SceneObject* thisButton);
  void selectRingorEaring(int x);

 private:
  Routine ringshow();
  Routine wait();
  void say(const std::string& statement);
  void lockChoice(const std::vector<Handle<SceneObject>>& buttons, std::string_view field);
  void ValidateContent(Diagnostics& d) const;

  bool ringShown_ = false;  // the fourth option was clicked: later clicks change nothing
};

}  // namespace hs
