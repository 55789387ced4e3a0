#pragma once

#include <optional>
#include <vector>

#include "platform/core/reflect.h"

namespace hs {

class Material;
class MeshRenderer;

// Puts the car the family owns (saved "Car": model and colour) where this marker stands and
// makes it the game scene's car; optionally opens its seat zone.
class CarInfo final : public Component {
  HS_COMPONENT(CarInfo)
 public:
  struct Car {
    Handle<SceneObject> carObject;
    Handle<SceneObject> carSit;
    Handle<MeshRenderer> carRenderer;
    std::vector<Handle<Material>> carMaterial;
    static constexpr const char* kRecordName = "CarInfo.Car";
    static void Reflect(Reflector<Car>& r);
  };

  std::vector<Car> car;
  Handle<SceneObject> CheckPoint;
  bool carSit = false;

  // The model and colour element for a saved "Car" value, or nothing outside 0 to 5.
  struct Choice {
    int model;
    int colour;
  };
  static std::optional<Choice> choiceFor(int saved);

  void OnStarted() override;
};

}  // namespace hs
