// The application's lifecycle as a phone's system reports it, through SDL's events to the window:
// the background pauses the game and flushes the saved settings, the return tells the listeners
// (the app-open ad), low memory is logged.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "offscreen_window.h"
#include "platform/app/app_lifecycle.h"
#include "platform/audio/audio_backend.h"
#include "platform/core/log.h"
#include "platform/settings/settings_store.h"
#include "render/game_window.h"
#include "support/engine_fixture.h"

namespace hs::testing {
namespace {

namespace fs = std::filesystem;

class AppLifecycleTest : public EngineTest {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("hearthside-lifecycle-" + std::to_string(getpid()));
    fs::remove_all(dir);
    engine.setSettings(SettingsStore::openFile(dir / "settings.db"));
    loadScene([](Scene&) {});
    std::string problem;
    window = openOffscreenWindow(
        engine, [this](render::GameWindow& opened) { opened.render(engine); }, problem);
    if (!window) GTEST_SKIP() << "no offscreen OpenGL here: " << problem;
    auto recording = std::make_unique<RecordingAudioBackend>();
    audio = recording.get();
    engine.setAudio(std::move(recording));
    AppLifecycle::of(engine).addForegroundListener([this] { ++foregroundNotices; });
  }
  void TearDown() override {
    window.reset();
    fs::remove_all(dir);
  }

  void send(Uint32 type, Uint8 windowEvent = 0) {
    SDL_Event e{};
    e.type = type;
    e.window.event = windowEvent;
    SDL_PushEvent(&e);
  }
  void frame() {
    window->pumpEvents(engine);
    engine.step();
  }
  uintmax_t logBytes() const {
    std::error_code error;
    const uintmax_t size = fs::file_size(fs::path(dir / "settings.db-wal"), error);
    return error ? 0 : size;
  }

  fs::path dir;
  std::unique_ptr<render::GameWindow> window;
  RecordingAudioBackend* audio = nullptr;
  int foregroundNotices = 0;
};

TEST_F(AppLifecycleTest, TheBackgroundPausesAndFlushesAndTheReturnRaisesTheNotice) {
  AppLifecycle& app = AppLifecycle::of(engine);
  engine.settings().setInt("Coins", 120);
  ASSERT_GT(logBytes(), 0u) << "the write sits in the write-ahead log until it is flushed";

  // Flushed as the system says so, before the frame loop reads the event.
  send(SDL_APP_WILLENTERBACKGROUND);
  EXPECT_EQ(logBytes(), 0u);
  send(SDL_APP_DIDENTERBACKGROUND);
  frame();
  EXPECT_TRUE(app.inBackground());
  EXPECT_TRUE(audio->paused);
  EXPECT_EQ(foregroundNotices, 0);
  EXPECT_EQ(SettingsStore::openFile(dir / "settings.db")->getInt("Coins"), 120);

  send(SDL_APP_WILLENTERFOREGROUND);
  frame();
  EXPECT_TRUE(app.inBackground()) << "only the return itself resumes";
  send(SDL_APP_DIDENTERFOREGROUND);
  send(SDL_APP_DIDENTERFOREGROUND);
  frame();
  EXPECT_FALSE(app.inBackground());
  EXPECT_FALSE(audio->paused);
  EXPECT_EQ(foregroundNotices, 1) << "one return, one notice";

  // A desktop window minimised and restored is the same round trip, once it has been open.
  send(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
  send(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED);
  frame();
  EXPECT_TRUE(app.inBackground());
  send(SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED);
  frame();
  EXPECT_FALSE(app.inBackground());
  EXPECT_EQ(foregroundNotices, 2);
}

// A window manager may map a new window as a minimise and a restore before its first focus: the
// window is opening, not coming back, so the app-open ad waits for the splash bar.
TEST_F(AppLifecycleTest, ANewWindowOpeningIsNoReturnFromTheBackground) {
  AppLifecycle& app = AppLifecycle::of(engine);
  for (Uint8 opening : {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_SHOWN,
                        SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED})
    send(SDL_WINDOWEVENT, opening);
  frame();
  EXPECT_FALSE(app.inBackground());
  EXPECT_FALSE(audio->paused);
  EXPECT_EQ(foregroundNotices, 0);

  // Focus moving to another window and back is no trip either.
  send(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
  send(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
  frame();
  EXPECT_EQ(foregroundNotices, 0);

  send(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED);
  frame();
  EXPECT_TRUE(app.inBackground());
  send(SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED);
  frame();
  EXPECT_EQ(foregroundNotices, 1);
}

TEST_F(AppLifecycleTest, LowMemoryIsLoggedAndChangesNothingElse) {
  Log::drain();
  send(SDL_APP_LOWMEMORY);
  frame();
  EXPECT_TRUE(Log::contains("memory is low"));
  EXPECT_EQ(AppLifecycle::of(engine).lowMemoryWarnings(), 1);
  EXPECT_FALSE(AppLifecycle::of(engine).inBackground());
  EXPECT_FALSE(audio->paused);
}

}  // namespace
}  // namespace hs::testing
