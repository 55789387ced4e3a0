#pragma once

#include <vector>

#include "platform/core/reflect.h"
#include "platform/ui/widgets.h"

namespace hs {

// On a cut-scene's overlay panel: the skip button cuts the level's opening cut-scene short
// and goes straight to the instructions.
class skipCutsceen final : public Component {
  HS_COMPONENT(skipCutsceen)
 public:
  // What skipping does in one level.
  struct cutssceenkiping {
    std::vector<Handle<SceneObject>> Cutsceen;  // destroyed
    std::vector<Handle<SceneObject>> Lenab;     // made active when `end` is set
    std::vector<Handle<SceneObject>> Ldis;      // made inactive when `dis` is set
    bool end = false;
    bool dis = false;
    static constexpr const char* kRecordName = "skipCutsceen.cutssceenkiping";
    static void Reflect(Reflector<cutssceenkiping>& r);
  };

  Handle<Button> skipButton;
  std::vector<cutssceenkiping> css;  // one per level

  void skipCut();
  void destoyCut();

 private:
  Routine waittoskip();
};

}  // namespace hs
