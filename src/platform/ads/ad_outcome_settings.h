#pragma once

#include <string>

#include "platform/core/reflect.h"

namespace hs {

class Engine;

// The local ad networks' outcomes and the device's reachability as a component, so that the
// automation driver (or a scene) can change them while the game runs: set `outcomes` to a list
// in the form AdOutcomes::parse reads, or `online` to false or true.
class AdOutcomeSettings final : public Component {
  HS_COMPONENT(AdOutcomeSettings)
 public:
  std::string outcomes;
  bool online = true;

  // Puts an object "AdNetwork" with these settings among the objects that survive scene loads,
  // showing the network's current outcomes.
  static AdOutcomeSettings& install(Engine& engine);

  void Update() override;

 private:
  std::string applied_;
  bool appliedOnline_ = true;
};

}  // namespace hs
