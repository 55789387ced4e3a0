/*
 * Keeps named bool parameters and a current state, and moves between states when a parameter is
 * set. SetBool stores the value first and then looks through the transitions; a transition that
 * fires and a direct Play both go through enter, which records the time and counts the change.
 * Transitions are looked at only inside SetBool, not from frame to frame.
 */
#include "platform/animation/animation_controller.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace hs {

void AnimationParameter::Reflect(Reflector<AnimationParameter>& r) {
  r.field("name", &AnimationParameter::name).field("value", &AnimationParameter::value);
}

void AnimationTransition::Reflect(Reflector<AnimationTransition>& r) {
  r.field("parameter", &AnimationTransition::parameter)
      .field("value", &AnimationTransition::value)
      .field("state", &AnimationTransition::state)
      .field("unless", &AnimationTransition::unless);
}

void AnimationController::Reflect(Reflector<AnimationController>& r) {
  r.field("speed", &AnimationController::speed)
      .field("applyRootMotion", &AnimationController::applyRootMotion)
      .field("state", &AnimationController::state)
      .field("transitions", &AnimationController::transitions)
      .field("parameters", &AnimationController::parameters)
      .op("Play", &AnimationController::Play);
}
HS_DEFINE_COMPONENT(AnimationController)

void AnimationController::SetBool(const std::string& name, bool value) {
  auto it = std::find_if(parameters.begin(), parameters.end(),
                         [&](const AnimationParameter& p) { return p.name == name; });
  if (it == parameters.end())
    parameters.push_back({name, value});
  else
    it->value = value;
  // The list order is the priority, and the first match ends the search even when its state is
  // already current. Only transitions naming this parameter are tried, so clearing an `unless`
  // parameter does not by itself fire a transition it held back. Setting a parameter to the value
  // it already has does search again.
  for (const AnimationTransition& t : transitions)
    if (t.parameter == name && t.value == value && !t.state.empty() &&
        (t.unless.empty() || !GetBool(t.unless))) {
      if (t.state != state) enter(t.state);
      break;
    }
}

bool AnimationController::GetBool(const std::string& name) const {
  for (const AnimationParameter& p : parameters)
    if (p.name == name) return p.value;
  // An undeclared parameter reads as false, so an `unless` that names one blocks nothing.
  return false;
}

bool AnimationController::hasParameter(const std::string& name) const {
  for (const AnimationParameter& p : parameters)
    if (p.name == name) return true;
  return false;
}

void AnimationController::Play(const std::string& stateName) {
  // Unlike a transition, this restarts a state that is already current: its time begins at zero
  // again and the change is counted.
  enter(stateName);
}

void AnimationController::enter(const std::string& stateName) {
  state = stateName;
  // Without an engine the clock reads 0 here and in stateTime, so the two stay consistent.
  enteredAt_ = Engine::exists() ? Engine::current().time().time() : 0.0;
  ++stateChanges_;
}

double AnimationController::stateTime() const {
  return (Engine::exists() ? Engine::current().time().time() : 0.0) - enteredAt_;
}

}  // namespace hs
