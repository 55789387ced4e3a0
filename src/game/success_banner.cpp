#include "game/success_banner.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "platform/app/application.h"
#include "platform/core/engine.h"

namespace hs {
namespace {

// The identifier becomes part of a store link: letters, digits, dots and underscores only.
bool storeIdentifier(const std::string& id) {
  return !id.empty() && id.size() <= 150 && std::all_of(id.begin(), id.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_';
  });
}

}  // namespace

void SuccessBanner::Reflect(Reflector<SuccessBanner>& r) {
  r.field("BannerImage", &SuccessBanner::BannerImage)
      .field("BannerSprites", &SuccessBanner::BannerSprites)
      .field("Bannerurl", &SuccessBanner::Bannerurl)
      .op("BannerLink", &SuccessBanner::BannerLink);
}
HS_DEFINE_COMPONENT(SuccessBanner)

void SuccessBanner::OnStarted() {
  if (BannerSprites.empty()) {
    Log::error(fmt::format("'{}' SuccessBanner has no BannerSprites", object().path()));
    return;
  }
  if (BannerNo >= static_cast<int>(BannerSprites.size()) || BannerNo < 0) BannerNo = 0;
  BannerImage->sprite = BannerSprites[BannerNo];
  ++BannerNo;
}

void SuccessBanner::BannerLink() {
  // Before the banner has started no picture is shown, so there is nothing to link to.
  const int shown = BannerNo - 1;
  if (shown < 0 || shown >= static_cast<int>(Bannerurl.size())) {
    Log::warning(
        fmt::format("'{}' SuccessBanner: no store link for the banner shown", object().path()));
    return;
  }
  const std::string& id = Bannerurl[shown];
  if (!storeIdentifier(id)) {
    Log::error(
        fmt::format("'{}' SuccessBanner: '{}' is not a store identifier", object().path(), id));
    return;
  }
  // The blank after the equals sign travels as %20: a link holds no raw blanks.
  Application::of(Engine::current())
      .OpenURL("market://details?id=" + id + "&referrer=utm_source=%20Tarvelo");
}

}  // namespace hs
