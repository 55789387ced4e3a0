#pragma once

#include "platform/core/reflect.h"
#include "platform/ui/widgets.h"

namespace hs {

enum class FadeAction { FadeIn = 0, FadeOut = 1, FadeInAndOut = 2, FadeOutAndIn = 3 };

// Darkens and clears the screen with a full-screen image, in steps of 0.05 opacity.
class Fader final : public Component {
  HS_COMPONENT(Fader)
 public:
  static inline Handle<Fader> Instance;

  Color color{0.f, 0.f, 0.f, 1.f};
  Handle<Image> image;
  float waitTime = 1.f;
  float colorValue = 0.f;
  bool inFade = false;

  void Fade(FadeAction fadeAction);

  void OnCreated() override;

 private:
  Routine ramp(float direction);
  Routine fadeIn();
  Routine fadeOut();
  Routine fadeInAndOut();
  Routine fadeOutAndIn();
};

}  // namespace hs
