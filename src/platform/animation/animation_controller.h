#pragma once

#include <string>
#include <vector>

#include "platform/core/reflect.h"

namespace hs {

// A named bool of a controller. Content may declare them with their start values.
struct AnimationParameter {
  std::string name;
  bool value = false;
  HS_RECORD(AnimationParameter)
};

// Each time the bool parameter `parameter` is set to `value` while the parameter `unless` (if
// named) is false, the controller goes to `state`; a state it is in already goes on undisturbed.
struct AnimationTransition {
  std::string parameter;
  bool value = true;
  std::string state;
  std::string unless;
  HS_RECORD(AnimationTransition)
};

// A character's animation state machine, reduced to what the game drives: named bool
// parameters, a current state (which the renderer poses the model from), a playback speed and
// the root-motion switch. Parameters a model's content does not declare are created on first
// use, so a missing one never stops a scripted step.
class AnimationController final : public Component {
  HS_COMPONENT(AnimationController)
 public:
  float speed = 1.f;
  bool applyRootMotion = false;
  std::string state = "idle";
  std::vector<AnimationParameter> parameters;
  std::vector<AnimationTransition> transitions;

  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  bool hasParameter(const std::string& name) const;
  // Jumps to a state at once, whatever the parameters say.
  void Play(const std::string& stateName);
  // Scaled seconds since the current state was entered.
  double stateTime() const;
  // How many times a state was entered by Play or a transition (a state may be re-entered).
  int stateChanges() const { return stateChanges_; }

 private:
  void enter(const std::string& stateName);

  double enteredAt_ = 0.0;
  int stateChanges_ = 0;
};

}  // namespace hs
