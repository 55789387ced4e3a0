// The window in-process on SDL's offscreen driver: presses become clicks, keys reach the input.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "offscreen_window.h"
#include "platform/input/input.h"
#include "platform/ui/widgets.h"
#include "render/game_window.h"
#include "support/engine_fixture.h"

namespace hs::testing {
namespace {

// Drives an offscreen window with made-up SDL events and checks what the engine makes of them.
// SetUp() loads the scene before it opens the window. mouse() and key() only put events on SDL's
// queue; nothing reaches the engine until frame() pumps them and then steps once. Events pushed
// between two frames are therefore handled together, in the order they were pushed. The button's
// listener counts into clicks, which the click test reads after each frame.
class GameWindowTest : public EngineTest {
 protected:
  void SetUp() override {
    // An OK button over the bottom-left quarter of a 1280x720 window.
    loadScene([this](Scene& s) {
      SceneObject& canvas = s.createObject("Canvas");
      canvas.addComponent<Canvas>();
      SceneObject& ok = s.createObject("Ok", &canvas);
      UiRect& rect = ok.addComponent<UiRect>();
      // Anchors count from the bottom but mouse y counts down from the top, so the button covers x
      // 0 to 640 and y 360 to 720: (200, 600) is on it, (900, 100) is not.
      rect.anchorMin = {0.f, 0.f};
      rect.anchorMax = {0.5f, 0.5f};
      ok.addComponent<Image>();
      ok.addComponent<Button>().addListener([this] { ++clicks; });
    });
    std::string problem;
    window = openOffscreenWindow(
        engine, [this](render::GameWindow& opened) { opened.render(engine); }, problem);
    // A skip in SetUp() also keeps the test body from running, so the bodies can use window
    // without a null check.
    if (!window) GTEST_SKIP() << "no offscreen OpenGL here: " << problem;
  }
  void TearDown() override { window.reset(); }

  void mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
  }
  void key(Uint32 type, SDL_Keycode code) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = code;
    SDL_PushEvent(&e);
  }
  void frame() {
    window->pumpEvents(engine);
    engine.step();
  }

  std::unique_ptr<render::GameWindow> window;
  int clicks = 0;
};

TEST_F(GameWindowTest, APressLetGoOnTheButtonItStartedOnClicksIt) {
  mouse(SDL_MOUSEBUTTONDOWN, 200, 600);
  frame();
  EXPECT_TRUE(engine.input().pointer().down);
  EXPECT_EQ(engine.input().pointer().position, glm::vec2(200, 600));
  EXPECT_EQ(clicks, 0);
  // Still on the button, though not on the pixel that was pressed.
  mouse(SDL_MOUSEBUTTONUP, 220, 610);
  frame();
  EXPECT_EQ(clicks, 1);

  // Dragged off the button before letting go: no click. Pressed outside: none either.
  mouse(SDL_MOUSEBUTTONDOWN, 200, 600);
  mouse(SDL_MOUSEMOTION, 900, 100);
  mouse(SDL_MOUSEBUTTONUP, 900, 100);
  mouse(SDL_MOUSEBUTTONDOWN, 900, 100);
  mouse(SDL_MOUSEBUTTONUP, 200, 600);
  frame();
  EXPECT_EQ(clicks, 1);

  // Not interactable: shown greyed, never clicked.
  engine.find("Canvas/Ok")->getComponent<Button>()->interactable = false;
  mouse(SDL_MOUSEBUTTONDOWN, 200, 600);
  mouse(SDL_MOUSEBUTTONUP, 200, 600);
  frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(window->stats().lastInterfaceCalls, 1);
}

TEST_F(GameWindowTest, KeysReachTheInputByTheirLowerCaseNames) {
  key(SDL_KEYDOWN, SDLK_LSHIFT);
  key(SDL_KEYDOWN, SDLK_ESCAPE);
  key(SDL_KEYDOWN, SDLK_w);
  frame();
  EXPECT_TRUE(engine.input().key("left shift"));
  EXPECT_TRUE(engine.input().keyDown("escape"));
  EXPECT_TRUE(engine.input().key("w"));
  // Only w gets a key-up event, so the shift key must still read as held a frame later.
  key(SDL_KEYUP, SDLK_w);
  frame();
  EXPECT_FALSE(engine.input().key("w"));
  EXPECT_TRUE(engine.input().keyUp("w"));
  EXPECT_TRUE(engine.input().key("left shift"));
}

}  // namespace
}  // namespace hs::testing
