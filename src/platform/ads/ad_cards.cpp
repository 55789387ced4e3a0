/*
 * Builds the ad card, the consent card and the banner strip out of plain interface objects in the
 * engine's persistent scene. Each builder makes a canvas with root, hangs anchored children on it
 * with element, gives them an image or text with paint and label, and returns the canvas object,
 * so destroying or hiding that one object covers the whole card. Button presses go straight to the
 * callbacks passed in; no card removes itself. updateAdCard finds its parts by path, so the object
 * names given in buildAdCard must match the paths there.
 */
#include "platform/ads/ad_cards.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/ui/widgets.h"

namespace hs {
namespace {

// Ad cards sort above banners, and the consent card takes the next order up, 501.
constexpr int kCardOrder = 500;
constexpr int kBannerOrder = 400;

// Anchors are fractions of the parent, with y growing upwards, so nested sizes multiply: a title
// from 0.05 to 0.95 of a panel that is 0.7 of the screen wide covers 0.63 of the screen.
SceneObject& element(Engine& engine, std::string name, SceneObject* parent, glm::vec2 min,
                     glm::vec2 max) {
  SceneObject& object = engine.persistentScene().createObject(std::move(name), parent);
  UiRect& rect = object.addComponent<UiRect>();
  rect.anchorMin = min;
  rect.anchorMax = max;
  return object;
}

// Returns the image so that a caller can set it up further, as the progress bar does.
Image& paint(SceneObject& object, Color color) {
  Image& image = object.addComponent<Image>();
  image.color = color;
  return image;
}

Text& label(SceneObject& object, std::string text, int size, Color color) {
  Text& t = object.addComponent<Text>();
  t.text = std::move(text);
  t.fontSize = size;
  t.color = color;
  return t;
}

SceneObject& root(Engine& engine, std::string name, int order) {
  SceneObject& object = engine.persistentScene().createObject(std::move(name));
  object.addComponent<Canvas>().sortingOrder = order;
  return object;
}

// AdNetwork::advanceShowing makes the same test to choose a card's length. The two must agree, or
// a card would show a progress bar and reward text for an ad that is timed as an interstitial.
bool isVideo(AdKind kind) {
  return kind == AdKind::Rewarded || kind == AdKind::RewardedInterstitial;
}

std::string_view title(AdKind kind) {
  switch (kind) {
    case AdKind::Rewarded:
      return "Rewarded video";
    case AdKind::RewardedInterstitial:
      return "Rewarded break";
    case AdKind::AppOpen:
      return "Welcome back";
    // Covers the remaining kinds, the secondary network's ads among them.
    default:
      return "Advertisement";
  }
}

}  // namespace

// The close button is there from the start for each kind of ad; whether a reward is due is decided
// in AdNetwork, not here.
Handle<SceneObject> buildAdCard(Engine& engine, AdKind kind, std::function<void()> onClose) {
  SceneObject& card = root(engine, "AdCard", kCardOrder);
  paint(element(engine, "Shade", &card, {0.f, 0.f}, {1.f, 1.f}), {0.05f, 0.05f, 0.08f, 0.92f});
  SceneObject& panel = element(engine, "Panel", &card, {0.15f, 0.12f}, {0.85f, 0.88f});
  paint(panel, {0.98f, 0.96f, 0.9f, 1.f});
  label(element(engine, "Title", &panel, {0.05f, 0.6f}, {0.95f, 0.85f}), std::string(title(kind)),
        44, {0.15f, 0.12f, 0.1f, 1.f});
  // Left blank here; AdNetwork::show advances the new card by 0 seconds at once, which writes the
  // first countdown.
  label(element(engine, "Countdown", &panel, {0.05f, 0.4f}, {0.95f, 0.55f}), "", 30,
        {0.3f, 0.28f, 0.25f, 1.f});
  // Only video cards get a Progress object. For the others updateAdCard finds no bar and skips
  // that step.
  if (isVideo(kind)) {
    SceneObject& track = element(engine, "Progress", &panel, {0.1f, 0.22f}, {0.9f, 0.3f});
    paint(track, {0.8f, 0.78f, 0.74f, 1.f});
    // The bar covers its whole track, and the fill amount alone decides how much of it shows.
    Image& bar =
        paint(element(engine, "Bar", &track, {0.f, 0.f}, {1.f, 1.f}), {0.36f, 0.72f, 0.47f, 1.f});
    bar.fillMethod = FillMethod::Horizontal;
    bar.setFillAmount(0.f);
  }
  SceneObject& close = element(engine, "CloseButton", &panel, {0.88f, 0.86f}, {0.98f, 0.98f});
  paint(close, {0.93f, 0.49f, 0.38f, 1.f});
  close.addComponent<Button>().addListener(std::move(onClose));
  label(element(engine, "Label", &close, {0.f, 0.f}, {1.f, 1.f}), "X", 30, {1.f, 1.f, 1.f, 1.f});
  return &card;
}

// For a length of 8 with 2.3 s passed, 5.7 s are left: the text reads "6 s" and the bar stands at
// about 0.29. Rounding up keeps "0 s" from showing while time remains.
void updateAdCard(SceneObject& card, AdKind kind, float passed, float length) {
  const float left = std::max(0.f, length - passed);
  if (SceneObject* countdown = card.findChild("Panel/Countdown"))
    if (Text* text = countdown->getComponent<Text>())
      text->text = left <= 0.f
                       ? (isVideo(kind) ? "Reward earned: close to go on" : "Close to go on")
                       : fmt::format("{} s", static_cast<int>(std::ceil(left)));
  // A length of 0 counts as finished and gives a full bar, which also avoids dividing by zero.
  if (SceneObject* bar = card.findChild("Panel/Progress/Bar"))
    if (Image* image = bar->getComponent<Image>())
      image->setFillAmount(length > 0.f ? passed / length : 1.f);
}

// Either button only runs its callback, so the caller keeps the returned handle and takes the card
// down itself.
Handle<SceneObject> buildConsentCard(Engine& engine, std::function<void()> onAccept,
                                     std::function<void()> onDecline) {
  SceneObject& card = root(engine, "ConsentCard", kCardOrder + 1);
  paint(element(engine, "Shade", &card, {0.f, 0.f}, {1.f, 1.f}), {0.05f, 0.05f, 0.08f, 0.7f});
  SceneObject& panel = element(engine, "Panel", &card, {0.3f, 0.28f}, {0.7f, 0.72f});
  paint(panel, {0.98f, 0.96f, 0.9f, 1.f});
  label(element(engine, "Title", &panel, {0.05f, 0.75f}, {0.95f, 0.95f}), "Your privacy", 36,
        {0.15f, 0.12f, 0.1f, 1.f});
  label(element(engine, "Message", &panel, {0.07f, 0.35f}, {0.93f, 0.74f}),
        "May ads in this game use your data to suit you? You can change this later in the "
        "settings.",
        22, {0.3f, 0.28f, 0.25f, 1.f});
  // Captures by reference, which holds because it is called only inside this function; the
  // listeners keep just the callback moved into them.
  const auto button = [&](std::string name, glm::vec2 min, glm::vec2 max, Color color,
                          std::string text, std::function<void()> onClick) {
    SceneObject& b = element(engine, std::move(name), &panel, min, max);
    paint(b, color);
    b.addComponent<Button>().addListener(std::move(onClick));
    label(element(engine, "Label", &b, {0.f, 0.f}, {1.f, 1.f}), std::move(text), 26,
          {1.f, 1.f, 1.f, 1.f});
  };
  button("DeclineButton", {0.07f, 0.08f}, {0.46f, 0.28f}, {0.6f, 0.58f, 0.55f, 1.f}, "Decline",
         std::move(onDecline));
  button("AcceptButton", {0.54f, 0.08f}, {0.93f, 0.28f}, {0.36f, 0.72f, 0.47f, 1.f}, "Accept",
         std::move(onAccept));
  return &card;
}

// The strip gets no Button component, so nothing here reacts to a tap on it.
Handle<SceneObject> buildBannerStrip(Engine& engine, BannerSize size, AdPosition position,
                                     const std::string& unit) {
  SceneObject& banner = root(engine, "AdBanner", kBannerOrder);
  const bool large = size == BannerSize::MediumRectangle;
  // Width and height as shares of the screen.
  const glm::vec2 extent = large ? glm::vec2(0.23f, 0.35f) : glm::vec2(0.32f, 0.07f);
  // A top strip hangs just under the screen's top row, where games keep their coin counter and
  // menu buttons, so it never hides the balance or takes a button's tap.
  constexpr float kTopRow = 0.09f;
  // A standard strip at the top spans x from 0.34 to 0.66 and y from 0.84 to 0.91.
  glm::vec2 min{0.5f - extent.x / 2.f, 1.f - kTopRow - extent.y};
  // The right-hand strip sits flush with the top edge instead: a standard one spans x from 0.67 to
  // 0.99 and y from 0.93 to 1.
  if (position == AdPosition::TopRight) min = {0.99f - extent.x, 1.f - extent.y};
  // Only y changes, so a bottom strip keeps the centred x.
  if (position == AdPosition::Bottom) min.y = 0.f;
  SceneObject& strip = element(engine, "Strip", &banner, min, min + extent);
  paint(strip, {0.98f, 0.86f, 0.42f, 0.95f});
  label(element(engine, "Label", &strip, {0.02f, 0.f}, {0.98f, 1.f}),
        large ? "Advertisement\n" + unit : "Ad: " + unit, large ? 22 : 18,
        {0.2f, 0.16f, 0.1f, 1.f});
  return &banner;
}

}  // namespace hs
