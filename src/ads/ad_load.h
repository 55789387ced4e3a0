#pragma once

#include <functional>

#include "platform/core/reflect.h"
#include "platform/ui/widgets.h"

namespace hs {

// The short ad break between a button and the screen it opens: a canvas with a bar that
// stays empty, fills, stays full, and then runs the caller's completion. Counts unscaled time,
// so it also ends while the game is paused. The newest panel replaces the older one.
class AdLoad final : public Component {
  HS_COMPONENT(AdLoad)
 public:
  float timeBeforeLoad = 1.f;
  float LoadingTime = 1.f;
  float timeafterLoad = 1.f;
  Handle<Canvas> loadingCanvas;
  Handle<Image> loadingFiller;

  static inline Handle<AdLoad> _instance;
  static inline Handle<AdLoad>& Instance = _instance;

  // Runs `onComplete` (if any) exactly once, when the panel's time is over.
  void ShowPanel(std::function<void()> onComplete);
  void ShowPanel() { ShowPanel(nullptr); }
  void StartFiller();
  void SetFiller(float passedTime);

  void OnCreated() override;
};

}  // namespace hs
