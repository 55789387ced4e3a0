#pragma once

#include <string>
#include <vector>

#include "platform/core/reflect.h"
#include "platform/ui/widgets.h"

namespace hs {

// The promotional banner on the pre-win popup: each level completed in a run shows the next
// picture, and a tap opens the store page of the app it shows.
class SuccessBanner final : public Component {
  HS_COMPONENT(SuccessBanner)
 public:
  Handle<Image> BannerImage;
  std::vector<Sprite> BannerSprites;
  std::vector<std::string> Bannerurl;
  static inline int BannerNo = 0;

  void BannerLink();
  void OnStarted() override;
};

}  // namespace hs
