// The ad cards in a window on SDL's offscreen driver: an interstitial and a rewarded video are
// drawn over the game, a tap on their close button takes them away, and the game hears of it.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "offscreen_window.h"
#include "platform/ads/ad_network.h"
#include "platform/ui/widgets.h"
#include "render/game_window.h"
#include "support/engine_fixture.h"

namespace hs::testing {
namespace {

constexpr Color kGame{0.1f, 0.3f, 0.8f, 1.f};

class AdCardsTest : public EngineTest {
 protected:
  void SetUp() override {
    // The game: one blue canvas over the whole window.
    loadScene([](Scene& s) {
      SceneObject& canvas = s.createObject("Canvas");
      canvas.addComponent<Canvas>();
      SceneObject& back = s.createObject("Back", &canvas);
      back.addComponent<UiRect>();
      back.addComponent<Image>().color = kGame;
    });
    network().outcomes.loadDelay = 0.f;
    network().closesByItself = false;  // a person closes each card
    network().videoSeconds = 1.f;
    std::string problem;
    window = openOffscreenWindow(
        engine, [this](render::GameWindow&) { frame(); }, problem);
    if (!window) GTEST_SKIP() << "no offscreen OpenGL here: " << problem;
  }
  void TearDown() override { window.reset(); }

  AdNetwork& network() { return AdNetwork::of(engine); }
  void frame() {
    if (window) window->pumpEvents(engine);
    engine.step();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }

  AdRef load(AdKind kind) {
    AdRef loaded;
    network().Load(kind, "unit", [&](AdRef ad, const std::string&) { loaded = ad; });
    frames(3);
    return loaded;
  }

  // The colour at a point given as a fraction of the window, from the bottom left.
  glm::vec3 colourAt(glm::vec2 at) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("hs-ad-cards-" + std::to_string(::getpid()) + ".png");
    EXPECT_EQ(window->saveScreenshot(engine, file), "");
    int width = 0, height = 0, channels = 0;
    unsigned char* data = stbi_load(file.c_str(), &width, &height, &channels, 3);
    std::filesystem::remove(file);
    if (!data) return glm::vec3(-1.f);
    const int x = int(at.x * (width - 1)), y = int((1.f - at.y) * (height - 1));
    const unsigned char* c = &data[(size_t(y) * width + x) * 3];
    const glm::vec3 colour = glm::vec3(c[0], c[1], c[2]) / 255.f;
    stbi_image_free(data);
    return colour;
  }

  // A point of an interface object (`at` across its box) as a fraction of the window, from its
  // anchors up.
  static glm::vec2 pointOf(const SceneObject& object, glm::vec2 at = {0.5f, 0.5f}) {
    glm::vec2 min{0.f}, max{1.f};
    std::vector<const UiRect*> chain;
    for (const SceneObject* o = &object; o; o = o->parent())
      if (const UiRect* r = o->getComponent<UiRect>()) chain.insert(chain.begin(), r);
    for (const UiRect* r : chain) {
      const glm::vec2 size = max - min;
      max = min + size * r->anchorMax;
      min = min + size * r->anchorMin;
    }
    return min + (max - min) * at;
  }

  // A tap as a person's finger makes it, through the window's own events.
  void tap(glm::vec2 at) {
    const glm::ivec2 size = window->drawableSize();
    const int x = int(at.x * size.x), y = int((1.f - at.y) * size.y);
    for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
      SDL_PushEvent(&e);
      frame();
    }
  }

  // Whether the card is drawn: its light panel over the blue game, its close button in sight.
  void expectCardDrawn() {
    SceneObject* close = engine.persistentScene().find("AdCard/Panel/CloseButton");
    ASSERT_NE(close, nullptr);
    const glm::vec3 panel = colourAt({0.3f, 0.5f});
    EXPECT_GT(panel.r + panel.g + panel.b, 2.4f) << "the card's panel covers the game";
    // Beside its white "X".
    const glm::vec3 button = colourAt(pointOf(*close, {0.15f, 0.5f}));
    EXPECT_GT(button.r, button.b + 0.3f) << "the close button shows in its own colour";
  }

  void closeByItsButton() {
    SceneObject* close = engine.persistentScene().find("AdCard/Panel/CloseButton");
    ASSERT_NE(close, nullptr);
    tap(pointOf(*close));
    frames(2);
    EXPECT_EQ(network().showing(), nullptr);
    EXPECT_EQ(engine.persistentScene().find("AdCard"), nullptr);
    const glm::vec3 back = colourAt({0.3f, 0.5f});
    EXPECT_GT(back.b, back.r + 0.4f) << "the game shows again";
  }

  std::unique_ptr<render::GameWindow> window;
};

TEST_F(AdCardsTest, AnInterstitialIsDrawnOverTheGameAndATapOnItsCloseButtonGoesOn) {
  const AdRef ad = load(AdKind::Interstitial);
  ASSERT_NE(ad, nullptr);
  bool closed = false;
  ad->OnAdFullScreenContentClosed = [&] { closed = true; };
  ad->Show();
  frames(2);
  expectCardDrawn();
  closeByItsButton();
  EXPECT_TRUE(closed);
}

TEST_F(AdCardsTest, ARewardedVideoShowsItsProgressAndPaysWhenClosedAfterItsEnd) {
  const AdRef ad = load(AdKind::Rewarded);
  ASSERT_NE(ad, nullptr);
  bool rewarded = false, closed = false;
  ad->OnAdFullScreenContentClosed = [&] { closed = true; };
  ad->Show([&] { rewarded = true; });
  frames(90);  // past the video's end: the card stays until the person closes it
  expectCardDrawn();
  SceneObject* bar = engine.persistentScene().find("AdCard/Panel/Progress/Bar");
  ASSERT_NE(bar, nullptr);
  const glm::vec3 full = colourAt(pointOf(*bar));
  EXPECT_GT(full.g, full.r + 0.15f) << "the progress bar is filled green";
  closeByItsButton();
  EXPECT_TRUE(rewarded);
  EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace hs::testing
