/*
 * Simulates ad networks on the frame loop, with two queues and one slot for the ad on screen. A
 * load waits in pending_ until its delay has run out in tick, then its result goes into events_,
 * and the next tick calls the callback. Full-screen ads, primary or secondary, all pass through
 * show, advanceShowing and finishShowing, which share showing_; callers check that it is empty
 * before calling show. Banners stay outside that slot and build or toggle their own strip in
 * refresh. Callbacks go through deliver rather than running inside the call that caused them.
 */
#include "platform/ads/ad_network.h"

#include <algorithm>

#include "platform/ads/ad_cards.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"

namespace hs {

// ---- full-screen ads ---------------------------------------------------------------------------

FullScreenAd::FullScreenAd(AdNetwork& network, AdKind kind, std::string unit)
    : network_(&network), kind_(kind), unit_(std::move(unit)) {}

// On failure the reward callback is dropped and only the failure event is queued. An ad refused
// because another is on screen keeps shown_ false, so it can be shown later.
void FullScreenAd::Show(std::function<void()> onReward) {
  AdNetwork& network = *network_;
  const AdRef self = shared_from_this();
  if (!CanShowAd() || network.showing_.ad) {
    const std::string why = destroyed_ ? "the ad was destroyed"
                            : shown_   ? "the ad was already shown"
                                       : "another ad is on screen";
    // Capturing self keeps the ad alive until the event runs, even if the caller lets go of it.
    network.deliver([self, why] {
      if (self->OnAdFullScreenContentFailed) self->OnAdFullScreenContentFailed(why);
    });
    return;
  }
  shown_ = true;
  network.show(self, std::move(onReward), {});
}

// Only marks the ad. If its card is on screen it runs on to its close, since showing_ holds a
// reference of its own.
void FullScreenAd::Destroy() {
  destroyed_ = true;
}

// ---- banners -----------------------------------------------------------------------------------

BannerView::BannerView(AdNetwork& network, std::string unit, BannerSize size, AdPosition position)
    : network_(&network), unit_(std::move(unit)), size_(size), position_(position) {}

// On a destroyed banner this returns without calling done.
void BannerView::LoadAd(std::function<void(const std::string&)> done) {
  if (destroyed_) return;
  loading_ = true;
  // A banner destroyed while it loads hears nothing.
  network_->request(AdKind::Banner, unit_,
                    [weak = weak_from_this(), done = std::move(done)](const std::string& error) {
                      const BannerRef self = weak.lock();
                      if (!self || self->destroyed_) return;
                      self->loading_ = false;
                      // A failed reload leaves loaded_ as it was, so a banner that had already
                      // loaded stays on screen.
                      if (error.empty()) self->loaded_ = true;
                      // Comes before done, so the callback already finds the strip in its new
                      // state.
                      self->refresh();
                      if (done) done(error);
                    });
}

void BannerView::Show() {
  visible_ = true;
  refresh();
}

void BannerView::Hide() {
  visible_ = false;
  refresh();
}

void BannerView::Destroy() {
  destroyed_ = true;
  visible_ = false;
  if (strip_) network_->engine_.destroy(*strip_);
}

// The strip is built the first time the banner is both wanted and loaded, then switched on and
// off. Show before the load ends builds nothing; the refresh after the load does.
void BannerView::refresh() {
  const bool onScreen = visible_ && loaded_ && !destroyed_;
  if (onScreen && !strip_) strip_ = buildBannerStrip(network_->engine_, size_, position_, unit_);
  if (strip_) strip_->setActive(onScreen);
}

// ---- the network -------------------------------------------------------------------------------

AdNetwork& AdNetwork::of(Engine& engine) {
  // The early return also keeps the tick system from being added twice, which would run every
  // delay and countdown at double speed.
  if (AdNetwork* existing = engine.service<AdNetwork>()) return *existing;
  AdNetwork& network = engine.provide(std::make_unique<AdNetwork>(engine));
  engine.addSystem(FramePhase::Events,
                   [&network, &engine] { network.tick(engine.time().unscaledDeltaTime()); });
  return network;
}

AdNetwork::AdNetwork(Engine& engine) : engine_(engine) {}

bool AdNetwork::online() const {
  return Application::of(engine_).InternetReachable();
}

// The flag is set at once, but onComplete waits for the next delivery of events.
void AdNetwork::Initialize(std::function<void()> onComplete) {
  initialized_ = true;
  deliver([onComplete = std::move(onComplete)] {
    if (onComplete) onComplete();
  });
}

void AdNetwork::request(AdKind kind, std::string unit,
                        std::function<void(const std::string&)> done) {
  // Counts requests, not fills, so failed loads are included.
  ++loads_[static_cast<int>(kind)];
  // The delay is read now, so changing it later leaves waiting loads alone. Reachability and fill
  // are read only when the load falls due.
  pending_.push_back({kind, std::move(unit), std::move(done), outcomes.loadDelay});
}

// The ad object is made only when the result is delivered, and loadedAt_ is taken then, not at the
// request. Without a done callback no ad is made.
void AdNetwork::Load(AdKind kind, std::string unit, LoadDone done) {
  request(kind, unit, [this, kind, unit, done = std::move(done)](const std::string& error) {
    if (!done) return;
    if (!error.empty()) return done(nullptr, error);
    // The constructor is private to this friend class, so std::make_shared could not call it.
    AdRef ad(new FullScreenAd(*this, kind, unit));
    ad->loadedAt_ = engine_.time().now();
    done(ad, {});
  });
}

BannerRef AdNetwork::CreateBanner(std::string unit, BannerSize size, AdPosition position) {
  BannerRef banner(new BannerView(*this, std::move(unit), size, position));
  // Held weakly: the caller owns the banner, and visibleBanners skips entries that have expired.
  banners_.push_back(banner);
  return banner;
}

// The pointers are valid only while the callers' own references keep the banners alive.
std::vector<BannerView*> AdNetwork::visibleBanners() const {
  std::vector<BannerView*> shown;
  for (const auto& weak : banners_)
    if (const BannerRef banner = weak.lock();
        banner && banner->visible_ && banner->loaded_ && !banner->destroyed_)
      shown.push_back(banner.get());
  return shown;
}

void AdNetwork::InitializeSecondary(std::string, bool, std::function<void()> onComplete) {
  secondaryInitialized_ = true;
  deliver([onComplete = std::move(onComplete)] {
    if (onComplete) onComplete();
  });
}

void AdNetwork::LoadSecondary(std::string placement, std::function<void(const std::string&)> done) {
  Load(AdKind::Secondary, placement,
       [this, placement, done = std::move(done)](AdRef ad, const std::string& error) {
         if (ad) {
           // One ad is kept per placement, the newest. A failed load leaves an earlier ad in
           // place.
           std::erase_if(secondaryLoaded_, [&](const auto& p) { return p.first == placement; });
           secondaryLoaded_.emplace_back(placement, ad);
         }
         if (done) done(error);
       });
}

// If the placement has no loaded ad, or another ad is on screen, this returns without running
// onComplete.
void AdNetwork::ShowSecondary(const std::string& placement, std::function<void()> onComplete) {
  const auto it = std::find_if(secondaryLoaded_.begin(), secondaryLoaded_.end(),
                               [&](const auto& p) { return p.first == placement; });
  if (it == secondaryLoaded_.end() || showing_.ad) return;
  // Copied before the erase, which invalidates the iterator. The placement must be loaded again
  // before its next show.
  const AdRef ad = it->second;
  secondaryLoaded_.erase(it);
  // Set by hand because this path does not go through FullScreenAd::Show.
  ad->shown_ = true;
  show(ad, {}, std::move(onComplete));
}

void AdNetwork::show(const AdRef& ad, std::function<void()> onReward,
                     std::function<void()> onClosed) {
  ++shown_[static_cast<int>(ad->kind())];
  showing_ = Showing{};
  showing_.ad = ad;
  showing_.onReward = std::move(onReward);
  showing_.onClosed = std::move(onClosed);
  showing_.card = buildAdCard(engine_, ad->kind(), [this] { closeShowing(); });
  // Fills in the countdown at once instead of leaving it blank until the next tick.
  advanceShowing(0.f);
  // Tested here and again on delivery, since the handler may be cleared in between.
  if (AdRef paid = ad; paid->OnAdPaid)
    deliver([paid] {
      if (paid->OnAdPaid) paid->OnAdPaid();
    });
}

// The test makes a close with no ad on screen do nothing.
void AdNetwork::closeShowing() {
  if (showing_.ad) finishShowing();
}

void AdNetwork::finishShowing() {
  // The slot is emptied before the close events are queued, so a handler that runs later can show
  // the next ad.
  Showing done = std::move(showing_);
  showing_ = Showing{};
  if (done.card) engine_.destroy(*done.card);
  const AdRef ad = done.ad;
  // The secondary completion runs before the ad's own closed event. A reward queued earlier comes
  // before both, as events run in order.
  deliver([ad, closed = std::move(done.onClosed)] {
    if (closed) closed();
    if (ad->OnAdFullScreenContentClosed) ad->OnAdFullScreenContentClosed();
  });
}

void AdNetwork::advanceShowing(float seconds) {
  Showing& s = showing_;
  s.passed += seconds;
  const AdKind kind = s.ad->kind();
  const bool video = kind == AdKind::Rewarded || kind == AdKind::RewardedInterstitial;
  const float length = video ? videoSeconds : interstitialSeconds;
  // A video set to end early closes at half its length, 4 s of the default 8, and returns before
  // the reward step.
  if (video && outcomes.video == VideoEnd::ClosedEarly && closesByItself &&
      s.passed >= length * 0.5f)
    return finishShowing();
  if (video && !s.rewarded && s.passed >= length) {
    // Keeps the reward to one: a card left open past its end comes through here every frame.
    s.rewarded = true;
    if (s.onReward) deliver(s.onReward);
  }
  if (s.card) updateAdCard(*s.card, kind, s.passed, length);
  // Comes last, because finishShowing empties the slot that s refers to.
  if (closesByItself && s.passed >= length) finishShowing();
}

void AdNetwork::tick(float unscaledSeconds) {
  // Events of the last frame first, then what became due in this one (delivered next frame).
  std::vector<std::function<void()>> due = std::move(events_);
  // A moved-from vector has no guaranteed content, so it is cleared. Events queued by the
  // callbacks below land here and wait for the next tick, not in the list being walked.
  events_.clear();
  for (auto& event : due) engine_.guarded(nullptr, "ad event", event);

  std::vector<PendingLoad> ready;
  for (PendingLoad& load : pending_) {
    load.remaining -= unscaledSeconds;
    if (load.remaining <= 0.f) ready.push_back(std::move(load));
  }
  // Moving an entry out leaves its float unchanged, so the finished loads can still be recognised
  // here.
  std::erase_if(pending_, [](const PendingLoad& l) { return l.remaining <= 0.f; });
  for (PendingLoad& load : ready) {
    // Being offline takes precedence over a missing fill; an empty string means the load
    // succeeded.
    const std::string error = !online() ? "offline" : !outcomes.fills(load.kind) ? "no fill" : "";
    deliver([done = std::move(load.done), error] {
      if (done) done(error);
    });
  }
  // An ad opened by one of the events above is already advanced by this frame's time here.
  if (showing_.ad) advanceShowing(unscaledSeconds);
}

}  // namespace hs
