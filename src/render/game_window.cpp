#include "render/game_window.h"

#include <SDL2/SDL.h>
#include <fmt/format.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string_view>
#include <vector>

#include "platform/app/app_lifecycle.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/input/touch_controls.h"
#include "platform/minimap/minimap.h"
#include "platform/scene/content_files.h"
#include "platform/settings/settings_store.h"
#include "platform/ui/widgets.h"
#include "render/component_of.h"
#include "render/gl_api.h"
#include "render/goal_markers.h"
#include "render/gpu.h"
#include "render/minimap_view.h"
#include "render/mixer_audio.h"
#include "render/render_scale.h"
#include "render/rwops_content.h"
#include "render/scale_follower.h"
#include "render/scene_light.h"
#include "render/scene_renderer.h"
#include "render/scene_target.h"
#include "render/scene_view.h"
#include "render/ui_renderer.h"
#include "render/ui_view.h"

namespace hs::render {

namespace fs = std::filesystem;

struct GameWindow::Impl {
  WindowOptions options;
  std::shared_ptr<const ContentFiles> content;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool vsync = false;
  std::unique_ptr<TextureCache> textures;
  std::unique_ptr<SceneRenderer> scene;
  std::unique_ptr<UiRenderer> ui;
  std::unique_ptr<MinimapPicture> minimap;
  std::unique_ptr<MarkerRenderer> markers;
  // The scene when it is drawn smaller than the window.
  std::unique_ptr<SceneTarget> sceneTarget;
  std::optional<float> chosenScale;
  // Without a chosen scale, where the options ask for it: the scale that keeps frames at 60 a
  // second, timed from the frame's events to its end (a host's wait for the next frame is not
  // the frame's cost).
  ScaleFollower follower{1.f};
  std::chrono::steady_clock::time_point frameBegin;
  bool frameBegun = false;
  bool sceneDrawn = false;
  std::string renderer;
  std::vector<MarkerVertex> markerMesh;
  // The shadow map and the minimap's picture are each drawn every third frame, on different
  // frames, so that no frame pays for both (on a software renderer each pass costs a flush,
  // and the shadow map's depth alone costs as much as the interface). A moving figure's
  // shadow lags by at most two frames; what stands still is never out of date.
  long long passFrame = 0;
  bool minimapKept = false;
  // The minimap's picture is drawn wider than its window shows and kept for a while: the
  // window pans and turns over it as the player walks. It is drawn again on its turn once it is
  // kMinimapRedrawFrames old (so that other figures and doors move on it a few times a second),
  // and at once where the window would leave it or the player has climbed or come down.
  TopDownView minimapDrawn;
  long long minimapDrawnAt = 0;
  SceneCollector collector;
  DrawList list;
  Handle<Component> pressed;
  std::set<std::string> heldKeys;
  // Until the window first has the focus it is still opening: a window manager's first mapping
  // can reach us as a minimise and a restore, which is no trip to the background.
  bool focusedOnce = false;
  Engine* watched = nullptr;  // the engine whose settings the lifecycle watch flushes
};

namespace {

// The content the scene reader also reads: the package's assets on a phone, else the folder.
std::shared_ptr<const ContentFiles> defaultContent(const std::filesystem::path& contentDir) {
#ifdef __ANDROID__
  (void)contentDir;
  return packagedContentFiles("");
#else
  return folderContentFiles(contentDir);
#endif
}

// A phone may stop the frame loop as soon as it sends the application to the background, before
// the queued event is read: the saved settings are flushed right where the system says so, on
// whichever thread that is (the store is safe to use from any).
int flushBeforeBackground(void* engine, SDL_Event* event) {
  if (event->type == SDL_APP_WILLENTERBACKGROUND) static_cast<Engine*>(engine)->settings().flush();
  return 0;
}

constexpr long long kPassCycle = 3;
constexpr long long kMinimapRedrawFrames = 12;
// A few parts to a busy view: enough for the pixel threads to start early, few enough that
// handing each over costs nothing to speak of.
constexpr long kSoftwareSplitTriangles = 6000;
// Metres up or down the kept minimap picture stands for: its ceiling is set by the player's
// height.
constexpr float kMinimapHeightStep = 0.25f;

bool envSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

std::string keyName(SDL_Keycode key) {
  std::string name = SDL_GetKeyName(key);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

void setSliderFromPointer(Slider& slider, const UiLayout& layout, float x) {
  for (const UiElement& e : layout.elements)
    if (e.widget == &slider) {
      const float width = e.box.size().x;
      const float t = width > 0.f ? std::clamp((x - e.box.min.x) / width, 0.f, 1.f) : 0.f;
      slider.setValue(slider.minValue + t * (slider.maxValue - slider.minValue));
      return;
    }
}

// An element that hides everything under it: a plain opaque colour over the whole window
// (a picture may have see-through pixels; a fill or a disabled look lets the rest show).
bool coversWindow(const UiElement& e, TextureCache& textures) {
  if (!e.fillsScreen || !e.image || e.image->color.a < 1.f) return false;
  if (e.image->fillMethod != FillMethod::None && e.image->fillAmount() < 1.f) return false;
  if (e.widget) {
    const auto* button = dynamic_cast<const Button*>(e.widget);
    if (!button || !button->interactable) return false;
  }
  return textures.get(e.image->sprite.name) == 0;
}

}  // namespace

std::unique_ptr<GameWindow> GameWindow::open(const WindowOptions& options, std::string& problem) {
  const bool driverAsked = envSet("SDL_VIDEODRIVER");
#ifndef __ANDROID__
  if (!driverAsked && !envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY")) {
    problem = "no display";
    return nullptr;
  }
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    problem = std::string("no video: ") + SDL_GetError();
    return nullptr;
  }
  const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  auto impl = std::make_unique<Impl>();
  const auto fail = [&](std::string why) -> std::unique_ptr<GameWindow> {
    problem = std::move(why);
    if (impl->context) SDL_GL_DeleteContext(impl->context);
    if (impl->window) SDL_DestroyWindow(impl->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  };
  if (!driverAsked && (driver == "offscreen" || driver == "dummy")) return fail("no display");

#ifdef __ANDROID__
  const bool gles = true;
#else
  const bool gles = options.gles;
#endif
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  impl->options = options;
  impl->window = SDL_CreateWindow("Hearthside", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(options.width, 64), std::max(options.height, 64), flags);
  if (!impl->window) return fail(std::string("no window: ") + SDL_GetError());
  impl->context = SDL_GL_CreateContext(impl->window);
  if (!impl->context)
    return fail(fmt::format("no OpenGL {} context: {}", gles ? "ES 3.0" : "3.3", SDL_GetError()));
  SDL_GL_MakeCurrent(impl->window, impl->context);
  if (std::string missing = gl::load(); !missing.empty()) return fail("OpenGL lacks " + missing);
  impl->vsync = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!impl->vsync) SDL_GL_SetSwapInterval(0);

  std::string error;
  impl->content = options.content ? options.content : defaultContent(options.contentDir);
  impl->textures = std::make_unique<TextureCache>(impl->content);
  impl->collector.content = impl->content;
  impl->scene = std::make_unique<SceneRenderer>();
  impl->scene->content = impl->content;
  impl->scene->keepStillShadows = options.keepStillShadows;
  if (!impl->scene->init(error)) return fail("scene shaders: " + error);
  impl->markers = std::make_unique<MarkerRenderer>();
  if (!impl->markers->init(error)) return fail("marker shaders: " + error);
  impl->minimap = std::make_unique<MinimapPicture>();
  // As many pixels a metre as 256 over the window's own view.
  if (!impl->minimap->init(320, error)) return fail(error);
  impl->ui = std::make_unique<UiRenderer>();
  if (!impl->ui->init(impl->content, error)) return fail("interface shaders: " + error);
  if (!error.empty()) Log::warning(error);
  impl->sceneTarget = std::make_unique<SceneTarget>();
  if (!impl->sceneTarget->init(error)) return fail("scene picture shaders: " + error);
  const GLubyte* renderer = gl::GetString(GL_RENDERER);
  impl->renderer = renderer ? reinterpret_cast<const char*>(renderer) : "";
  if (isSoftwareRenderer(impl->renderer)) impl->scene->splitTriangles = kSoftwareSplitTriangles;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl->window, &w, &h);
  impl->follower.setCeiling(defaultRenderScale(impl->renderer, {std::max(w, 1), std::max(h, 1)}));
  impl->follower.setPacedByDisplay(impl->vsync);
  return std::unique_ptr<GameWindow>(new GameWindow(std::move(impl)));
}

GameWindow::GameWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

GameWindow::~GameWindow() {
  if (impl_->watched) SDL_DelEventWatch(flushBeforeBackground, impl_->watched);
  // GL objects go while their context is still current.
  impl_->ui.reset();
  impl_->sceneTarget.reset();
  impl_->minimap.reset();
  impl_->markers.reset();
  impl_->scene.reset();
  impl_->textures.reset();
  SDL_GL_DeleteContext(impl_->context);
  SDL_DestroyWindow(impl_->window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  SDL_Quit();
}

glm::ivec2 GameWindow::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return {std::max(w, 1), std::max(h, 1)};
}

bool GameWindow::vsync() const {
  return impl_->vsync;
}

void GameWindow::setRenderScale(std::optional<float> scale) {
  impl_->chosenScale.reset();
  if (scale) impl_->chosenScale = clampRenderScale(*scale);
}

float GameWindow::renderScale() const {
  if (impl_->chosenScale) return *impl_->chosenScale;
  if (impl_->options.followFrameTime) return impl_->follower.scale();
  return defaultRenderScale(impl_->renderer, drawableSize());
}

bool GameWindow::followingFrameTime() const {
  return impl_->options.followFrameTime && !impl_->chosenScale;
}

void GameWindow::followFrameTime() {
  Impl& impl = *impl_;
  const auto now = std::chrono::steady_clock::now();
  const double seconds =
      impl.frameBegun ? std::chrono::duration<double>(now - impl.frameBegin).count() : -1.0;
  impl.frameBegin = now;
  impl.frameBegun = true;
  if (!followingFrameTime()) return;
  impl.follower.setCeiling(defaultRenderScale(impl.renderer, drawableSize()));
  // A frame without the scene (a loading screen, a popup over everything) costs what the
  // interface costs, whatever the scene's size.
  if (!impl.sceneDrawn) {
    impl.follower.skip();
    return;
  }
  if (impl.follower.frame(seconds))
    Log::info(fmt::format("the scene follows the frame time: now drawn at {:.2f} of the window",
                          impl.follower.scale()));
}

std::string GameWindow::rendererName() const {
  const auto text = [](GLenum what) {
    const GLubyte* s = gl::GetString(what);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  return text(GL_RENDERER) + ", OpenGL " + text(GL_VERSION);
}

void GameWindow::attach(Engine& engine) {
  std::string note;
  engine.setAudio(openAudio(impl_->content, note));
  if (!note.empty()) Log::info(note);
  engine.addSystem(FramePhase::Render, [this, &engine] { render(engine); });
  impl_->watched = &engine;
  SDL_AddEventWatch(flushBeforeBackground, &engine);
}

void GameWindow::pointer(Engine& engine, glm::vec2 at, bool down, bool changed) {
  Input& input = engine.input();
  input.setPointer(at, down);
  const glm::vec2 size = drawableSize();
  if (changed && down) {
    const UiLayout layout = layoutInterface(engine, size);
    Component* widget = widgetAt(layout, at);
    impl_->pressed = widget;
    if (auto* slider = dynamic_cast<Slider*>(widget); slider && slider->interactable)
      engine.guarded(slider, "drag", [&] { setSliderFromPointer(*slider, layout, at.x); });
  } else if (changed && !down) {
    Component* held = impl_->pressed.get();
    impl_->pressed.reset();
    if (!held) return;
    const UiLayout layout = layoutInterface(engine, size);
    // A press counts where it was let go on the widget it started on, as on a phone.
    if (widgetAt(layout, at) != held) return;
    if (auto* button = dynamic_cast<Button*>(held))
      engine.guarded(button, "click", [&] { button->click(); });
    else if (auto* toggle = dynamic_cast<Toggle*>(held))
      engine.guarded(toggle, "click", [&] { toggle->click(); });
  } else if (down) {
    if (auto* slider = dynamic_cast<Slider*>(impl_->pressed.get()); slider && slider->interactable)
      engine.guarded(slider, "drag",
                     [&] { setSliderFromPointer(*slider, layoutInterface(engine, size), at.x); });
  }
}

void GameWindow::pumpEvents(Engine& engine) {
  impl_->frameBegin = std::chrono::steady_clock::now();
  impl_->frameBegun = true;
  Input& input = engine.input();
  int windowW = 1, windowH = 1;
  SDL_GetWindowSize(impl_->window, &windowW, &windowH);
  const glm::vec2 drawable = drawableSize();
  // Mouse positions come in window points; the interface is laid out in drawable pixels.
  const glm::vec2 toPixels = drawable / glm::vec2(std::max(windowW, 1), std::max(windowH, 1));

  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        engine.quit();
        break;
      case SDL_KEYDOWN: {
        if (event.key.repeat) break;
        const std::string name = keyName(event.key.keysym.sym);
        if (name.empty()) break;
        input.setKey(name, true);
        impl_->heldKeys.insert(name);
        if (event.key.keysym.sym == SDLK_F11) {
          const bool full = SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
          SDL_SetWindowFullscreen(impl_->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else if (event.key.keysym.sym == SDLK_F12) {
          char stamp[32];
          const std::time_t now = std::time(nullptr);
          std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
          const fs::path file = fs::current_path() / fmt::format("hearthside-{}.png", stamp);
          const std::string error = saveScreenshot(engine, file);
          if (error.empty())
            Log::info("screenshot saved: " + file.string());
          else
            Log::warning("screenshot not saved: " + error);
        }
        break;
      }
      case SDL_KEYUP: {
        const std::string name = keyName(event.key.keysym.sym);
        if (name.empty()) break;
        input.setKey(name, false);
        impl_->heldKeys.erase(name);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (event.button.button != SDL_BUTTON_LEFT) break;
        pointer(engine, glm::vec2(event.button.x, event.button.y) * toPixels,
                event.type == SDL_MOUSEBUTTONDOWN, true);
        break;
      case SDL_MOUSEMOTION:
        pointer(engine, glm::vec2(event.motion.x, event.motion.y) * toPixels, input.pointer().down,
                false);
        break;
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND:
        AppLifecycle::of(engine).enterBackground(engine);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        AppLifecycle::of(engine).enterForeground(engine);
        break;
      case SDL_APP_LOWMEMORY:
        AppLifecycle::of(engine).lowMemory();
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) impl_->focusedOnce = true;
        // On a desktop a minimised window is the background, once the window is open.
        if (event.window.event == SDL_WINDOWEVENT_MINIMIZED && impl_->focusedOnce)
          AppLifecycle::of(engine).enterBackground(engine);
        else if (event.window.event == SDL_WINDOWEVENT_RESTORED && impl_->focusedOnce)
          AppLifecycle::of(engine).enterForeground(engine);
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          // Keys let go while another window had the keyboard would stay held for ever.
          for (const std::string& name : impl_->heldKeys) input.setKey(name, false);
          impl_->heldKeys.clear();
          if (input.pointer().down) input.setPointer(input.pointer().position, false);
          impl_->pressed.reset();
        }
        break;
      default:
        break;
    }
  }
  if (TouchControls* controls = TouchControls::of(engine)) controls->screenSize = drawable;
  if (Application::of(engine).keepScreenAwake() && SDL_IsScreenSaverEnabled())
    SDL_DisableScreenSaver();
}

void GameWindow::draw(Engine& engine, bool animate) {
  const glm::ivec2 size = drawableSize();
  const CameraView camera = findCamera(engine, float(size.x) / float(size.y));
  // The window's own framebuffer is not always 0 (some platforms give it a name of their own).
  GLint window = 0;
  gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &window);

  // A full-screen opaque panel (a popup, a loading screen) hides the scene and every element
  // before it: they are not drawn at all, which matters on a software renderer.
  const UiLayout layout = layoutInterface(engine, size);
  size_t first = 0;
  bool covered = false;
  for (size_t i = layout.elements.size(); i-- > 0;)
    if (coversWindow(layout.elements[i], *impl_->textures)) {
      first = i;
      covered = true;
      break;
    }
  // The first shown minimap gets the picture from above; none shown costs nothing.
  TopDownView above, wideAbove;
  for (size_t i = first; i < layout.elements.size() && !above.shown; ++i)
    if (const Minimap* map = componentOf<Minimap>(*layout.elements[i].object);
        map && map->isActiveAndEnabled()) {
      const glm::vec2 mapWindow = minimapWindow(layout.elements[i]).size();
      above = topDownView(*map, mapWindow);
      wideAbove = topDownView(*map, mapWindow, 2.4f, kMinimapKeptWiden);
    }

  // The current level zone's time of day.
  const SceneLight light = sceneLight(engine);
  impl_->scene->skyColor = light.sky;
  impl_->scene->lightDirection = light.direction;
  impl_->scene->lightColor = light.sun;
  impl_->scene->ambient = light.ambient;

  impl_->list.clear();
  stats_.lastSceneCalls = stats_.lastShadowCalls = stats_.lastMinimapCalls = 0;
  GLuint picture = 0;
  if ((camera.found || above.shown) && !covered) {
    impl_->collector.collect(engine, impl_->list, animate);
    impl_->list.sortForView(camera.found ? camera.position : above.centre);
    SceneRenderer& scene = *impl_->scene;
    scene.upload(impl_->list);
    // A picture taken between frames shows this very moment: everything is drawn afresh.
    const long long turn = impl_->passFrame % kPassCycle;
    stats_.lastShadowCalls = scene.drawShadows(impl_->list, camera, !animate || turn == 0);
    if (above.shown) {
      if (minimapDue(above, animate, turn)) {
        impl_->minimap->begin(impl_->collector.groundColor);
        stats_.lastMinimapCalls = scene.drawFromAbove(impl_->list, wideAbove.viewProjection,
                                                      wideAbove.centre, *impl_->textures);
        impl_->minimapDrawn = wideAbove;
        impl_->minimapDrawnAt = impl_->passFrame;
        pictureCorners(wideAbove, above, impl_->ui->minimapCorners);
      }
      picture = impl_->minimap->texture();
    }
    gl::BindFramebuffer(GL_FRAMEBUFFER, GLuint(window));
  }
  impl_->minimapKept = picture != 0;
  if (animate) ++impl_->passFrame;
  const bool sceneShown = camera.found && !covered;
  impl_->sceneDrawn = sceneShown;
  const bool scaled = sceneShown && beginScaledScene(size);
  if (!scaled) gl::Viewport(0, 0, size.x, size.y);
  const glm::vec3 sky = camera.found ? impl_->scene->skyColor : glm::vec3(0.09f, 0.09f, 0.11f);
  gl::ClearColor(sky.r, sky.g, sky.b, 1.f);
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (sceneShown) {
    stats_.lastSceneCalls = impl_->scene->draw(impl_->list, camera, *impl_->textures);
    buildMarkerMesh(goalMarkers(engine, camera.position), engine.time().time(), camera.view,
                    impl_->markerMesh);
    stats_.lastSceneCalls +=
        impl_->markers->draw(impl_->markerMesh, camera.projection * camera.view);
  }
  if (scaled) impl_->sceneTarget->present(GLuint(window), size);
  impl_->ui->minimapPicture = picture;
  impl_->ui->time = engine.time().unscaledTime();
  stats_.lastInterfaceCalls =
      impl_->ui->draw(layout, size, *impl_->textures, impl_->pressed.get(), first);
  if (animate) {
    ++stats_.frames;
    stats_.sceneCalls += stats_.lastSceneCalls;
    stats_.shadowCalls += stats_.lastShadowCalls;
    stats_.minimapCalls += stats_.lastMinimapCalls;
    stats_.interfaceCalls += stats_.lastInterfaceCalls;
    stats_.instances += static_cast<long long>(impl_->list.instanceCount());
  }
}

bool GameWindow::minimapDue(const TopDownView& now, bool animate, long long turn) {
  Impl& impl = *impl_;
  // A picture taken between frames shows this very moment.
  if (!animate || !impl.minimapKept) return true;
  if (std::abs(now.centre.y - impl.minimapDrawn.centre.y) > kMinimapHeightStep) return true;
  if (!pictureCorners(impl.minimapDrawn, now, impl.ui->minimapCorners)) return true;
  return turn == 1 && impl.passFrame - impl.minimapDrawnAt >= kMinimapRedrawFrames;
}

bool GameWindow::beginScaledScene(glm::ivec2 windowSize) {
  const glm::ivec2 sceneSize = scaledSize(windowSize, renderScale());
  if (sceneSize == windowSize) return false;
  std::string error;
  if (impl_->sceneTarget->begin(sceneSize, error)) return true;
  // Said once: from then on the scene is drawn at the window's size.
  Log::warning(error + "; the scene is drawn at full size");
  impl_->chosenScale = kMaxRenderScale;
  return false;
}

void GameWindow::showClearFrame() {
  const glm::ivec2 size = drawableSize();
  gl::Viewport(0, 0, size.x, size.y);
  gl::ClearColor(0.f, 0.f, 0.f, 1.f);
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SDL_GL_SwapWindow(impl_->window);
  if (impl_->options.finishFrames) gl::Finish();
}

void GameWindow::render(Engine& engine) {
  draw(engine, true);
  SDL_GL_SwapWindow(impl_->window);
  if (impl_->options.finishFrames) gl::Finish();
  followFrameTime();
}

std::string GameWindow::saveScreenshot(Engine& engine, const fs::path& file) {
  // What was shown last is gone after the swap; the same state is drawn again, unshown.
  draw(engine, false);
  const glm::ivec2 size = drawableSize();
  std::vector<unsigned char> pixels(size_t(size.x) * size_t(size.y) * 4);
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadBuffer(GL_BACK);
  gl::ReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL rows start at the bottom; the picture's rows at the top. The alpha channel is dropped.
  std::vector<unsigned char> rgb(size_t(size.x) * size_t(size.y) * 3);
  for (int y = 0; y < size.y; ++y)
    for (int x = 0; x < size.x; ++x)
      for (int c = 0; c < 3; ++c)
        rgb[(size_t(y) * size.x + x) * 3 + c] =
            pixels[(size_t(size.y - 1 - y) * size.x + x) * 4 + c];
  if (!stbi_write_png(file.c_str(), size.x, size.y, 3, rgb.data(), size.x * 3))
    return "cannot write " + file.string();
  return {};
}

}  // namespace hs::render
