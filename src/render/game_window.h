#pragma once

#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/handle.h"

namespace hs {
class ContentFiles;
class Engine;
class Component;
}  // namespace hs

namespace hs::render {

struct TopDownView;

struct WindowOptions {
  std::filesystem::path contentDir;
  // Where pictures, meshes, the font and sounds are read from. None: the folder `contentDir`,
  // or on a phone the package's assets.
  std::shared_ptr<const ContentFiles> content;
  int width = 1280, height = 720;
  bool fullscreen = false;
  // Wait for the display between frames (interactive play); off, frames run as fast as they
  // can (the driver and measured runs step a fixed frame time anyway).
  bool vsync = true;
  // Wait for each frame to be drawn completely, so that frame times tell the renderer's whole
  // cost (a software renderer otherwise draws while the next frame is being made).
  bool finishFrames = false;
  // An OpenGL ES 3.0 context, as on a phone (always there). On the desktop this proves that the
  // renderer runs on what a phone offers.
  bool gles = false;
  // Keep the still world's shadow depth between refreshes (off only to measure what it saves).
  bool keepStillShadows = true;
  // Where no scale was chosen, draw the scene a step smaller while frames run slower than 60 a
  // second, and larger again up to the device's default once there is room (play that follows
  // the clock). Off, the device's default holds, so that driven runs and their pictures repeat.
  bool followFrameTime = false;
};

struct FrameStats {
  long long frames = 0;
  long long sceneCalls = 0, shadowCalls = 0, minimapCalls = 0, interfaceCalls = 0,
            instances = 0;  // summed over frames
  int lastSceneCalls = 0, lastShadowCalls = 0, lastMinimapCalls = 0, lastInterfaceCalls = 0;
};

// The front of the engine: an SDL2 window with an OpenGL 3.3 core or ES 3.0 context, drawing the
// scene from its active camera and the interface over it, feeding keys and the pointer to the
// engine's input, playing sound through SDL2_mixer. F11 toggles full screen; F12 saves a
// picture in the working folder. Keys reach the game by SDL's lower-case names ("w", "space",
// "left shift", "escape", ...): what they mean is the game's business.
class GameWindow {
 public:
  // Null, with the reason in `problem`, where no window can be had: no display, no SDL video,
  // no OpenGL 3.3 (or ES 3.0). A run without SDL_VIDEODRIVER set and no X or Wayland display counts
  // as having none (SDL would otherwise fall back to its offscreen driver).
  static std::unique_ptr<GameWindow> open(const WindowOptions& options, std::string& problem);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // Gives the engine the window's sound and draws in its render phase. Once, before the first
  // scene loads.
  void attach(Engine& engine);
  // The window's and the user's events since the last frame go to the engine's input.
  void pumpEvents(Engine& engine);
  // Draws the current frame and shows it.
  void render(Engine& engine);
  // Draws the current state again and writes it as a PNG. Empty, or what went wrong.
  std::string saveScreenshot(Engine& engine, const std::filesystem::path& file);

  const FrameStats& stats() const { return stats_; }
  glm::ivec2 drawableSize() const;
  // A clear of the window and nothing else, shown: the floor under any frame of this size.
  void showClearFrame();

  // The fraction of the window's width and height the 3D scene is drawn at (the interface is
  // always drawn at full size). Without a choice, the device's default (render_scale.h), or
  // with `followFrameTime` what the frame time allows under it.
  void setRenderScale(std::optional<float> scale);
  float renderScale() const;
  bool followingFrameTime() const;

  // Whether showing a frame waits for the display.
  bool vsync() const;
  std::string rendererName() const;

 private:
  struct Impl;
  explicit GameWindow(std::unique_ptr<Impl> impl);
  void draw(Engine& engine, bool animate);
  // Binds the smaller target where the scene is drawn smaller than the window.
  bool beginScaledScene(glm::ivec2 windowSize);
  // Times the frame just shown and lets the scale follow it.
  void followFrameTime();
  // Whether the minimap's picture is drawn again this frame (else the kept one is moved under
  // the window to show `now`); `turn` is the frame's place in the cycle of passes.
  bool minimapDue(const TopDownView& now, bool animate, long long turn);
  void pointer(Engine& engine, glm::vec2 at, bool down, bool changed);

  std::unique_ptr<Impl> impl_;
  FrameStats stats_;
};

}  // namespace hs::render
