#pragma once

#include "platform/core/reflect.h"
#include "platform/ui/widgets.h"

namespace hs {

// The splash bar: fills in about 12 s, offers the app-open ad on the way, then opens the menu.
class LoadingCanvas final : public Component {
  HS_COMPONENT(LoadingCanvas)
 public:
  Handle<Image> FillImage;

  static constexpr float kFillPerSecond = 0.085f;
  static constexpr float kAppOpenAdAfter = 9.f;

  void OnStarted() override;
  void Update() override;

 private:
  Routine offerAppOpenAd();
  bool menuAsked_ = false;
};

}  // namespace hs
