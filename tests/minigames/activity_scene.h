#pragma once

// A game scene with level 0 in play and the mother as the player, plus the mini-games' panels
// built on it in code.

#include <string>
#include <vector>

#include "../game/game_scene.h"
#include "minigames/exercise.h"
#include "minigames/lets_do_make_up.h"
#include "minigames/letsdo_exercise.h"
#include "platform/animation/animation_controller.h"
#include "platform/core/log.h"
#include "platform/render_data/mesh_renderer.h"
#include "story/t_text.h"
#include "support/log_watch.h"

namespace hs::testing {

inline SceneObject& uiObject(Scene& s, const std::string& name, SceneObject* parent,
                             bool active = true) {
  SceneObject& o = s.createObject(name, parent);
  o.addComponent<Image>();
  o.setActive(active);
  return o;
}

inline SceneObject& spot(Scene& s, const std::string& name, glm::vec3 at) {
  SceneObject& o = s.createObject(name);
  o.transform().setPosition(at);
  return o;
}

inline SceneObject& camera(Scene& s, const std::string& name) {
  SceneObject& o = s.createObject(name);
  o.addComponent<Camera>();
  o.setActive(false);
  return o;
}

// The exercise panel with its action button, a spot and camera for the exercise, and one dance
// per entry of `dances` (its name; a '*' in front turns on root motion).
inline LetsdoExercise& addExercisePanel(Scene& s, const std::vector<std::string>& dances = {}) {
  SceneObject& panel = s.createObject("ExercisePanel");
  panel.addComponent<Canvas>();
  panel.setActive(false);
  LetsdoExercise& e = panel.addComponent<LetsdoExercise>();
  e.exercisePanel = &panel;
  e.Button = &uiObject(s, "Action", &panel, false);
  e.Button->addComponent<Button>();
  e.ButtonArrows = &uiObject(s, "Arrows", &panel, false);
  e.actionIcon = uiObject(s, "Icon", &panel).getComponent<Image>();
  e.actionObject = uiObject(s, "Picture", &panel).getComponent<Image>();
  e.actionFiller = uiObject(s, "Bar", &panel).getComponent<Image>();
  e.actionFiller->setFillAmount(0.f);
  e.exerciseCamera = &camera(s, "ExerciseCamera");
  e.exercisePosition = &spot(s, "ExerciseSpot", {3.f, 0.f, 4.f});
  e.exerciseName = "squat";
  e.exerciseAction = {"sprites/press"};
  e.danceAction = {"sprites/note"};
  e.dance.danceCamera = &camera(s, "DanceCamera");
  for (size_t i = 0; i < dances.size(); ++i) {
    const bool root = dances[i].starts_with('*');
    e.dance.danceInfo.push_back(
        {root ? dances[i].substr(1) : dances[i],
         &spot(s, "DanceSpot" + std::to_string(i), {float(i) * 2.f, 0.f, -3.f}), root});
  }
  return e;
}

class ActivityTest : public GameTest, protected LogWatch {
 protected:
  void SetUp() override {
    startLevel(0, plainLevels(1));
    g.gm->StartOk();
    mom().setTag("Player");
    mom().addComponent<AnimationController>();
    g.mainCamera->setActive(true);
  }
  void TearDown() override {
    checkNoErrors();
    GameTest::TearDown();
  }
  // A new game scene for the next case of a table, the log of the last one checked.
  void fresh() {
    checkNoErrors();
    seen.clear();
    SetUp();
  }
  void checkNoErrors() {
    collect();
    if (errorsExpected) return;
    expectNoErrorsSeen();
  }

  SceneObject& mom() { return *g.mom.object; }
  bool param(const std::string& name) {
    return mom().getComponent<AnimationController>()->GetBool(name);
  }
  double now() { return engine.time().time(); }
  // Steps frames of `frame` seconds until `done` holds or `limit` seconds have passed; the
  // scaled seconds it took.
  template <class Done>
  double stepUntil(Done done, double limit = 120.0, float frame = Engine::kFrameTime) {
    const double from = now();
    while (!done() && now() - from < limit) engine.step(frame);
    return now() - from;
  }
};

}  // namespace hs::testing
