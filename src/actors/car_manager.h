#pragma once

#include <vector>

#include "platform/core/reflect.h"

namespace hs {

class Material;
class MeshRenderer;

// Per-level set-up of a car of the scene: which objects come on with it and which paint it
// wears, one entry per level index.
class CarManager final : public Component {
  HS_COMPONENT(CarManager)
 public:
  struct EnableObjects {
    std::vector<Handle<SceneObject>> objects;
    static constexpr const char* kRecordName = "CarManager.EnableObjects";
    static void Reflect(Reflector<EnableObjects>& r);
  };

  Handle<MeshRenderer> carRenderer;
  std::vector<Handle<Material>> carMaterial;
  std::vector<int> material_Num;
  std::vector<EnableObjects> enableObjects;

  void ONObjects();
  void MaterialChange();

  void OnStarted() override;

 private:
  bool reportedObjects_ = false;
  bool reportedPaint_ = false;
};

}  // namespace hs
