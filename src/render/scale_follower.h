#pragma once

namespace hs::render {

// Where nobody chose the scene's scale, it follows the frame time: a step smaller while frames
// run slower than 60 a second, a step larger again once there is clear room, never above the
// device's default nor below a floor. Frames are judged in groups, so that one slow frame
// changes nothing, and a step up that soon had to be taken back makes the next one wait longer,
// so that the size does not flicker between two steps.
class ScaleFollower {
 public:
  static constexpr float kStep = 0.05f;
  // Below half the window's width the picture turns to mush under the full-size interface.
  static constexpr float kFloor = 0.5f;
  static constexpr int kFramesJudged = 30;
  static constexpr double kBudgetSeconds = 1.0 / 60.0;
  // A step up costs the scene at most a sixth more pixels, and pixels are most of a frame's
  // cost on the renderers that need a smaller scene: a group a fifth under the budget has
  // room for it.
  static constexpr double kRoomShare = 0.8;
  // Longer frames are a scene loading or a stalled window, not what drawing costs.
  static constexpr double kHitchSeconds = 0.1;
  static constexpr int kRoomyGroupsFirst = 2, kRoomyGroupsMost = 32;
  // A step down within this many groups of a step up shows that the step up did not fit.
  static constexpr int kGroupsAStepUpIsOnTrial = 4;
  // Where the swap waits for the display, a frame that fits lasts a whole refresh, a little over
  // or under the budget by the clock's jitter and the display's own rate: only a group this far
  // over it (a frame in ten or so that missed its refresh) is slow.
  static constexpr double kPacedSlowShare = 1.1;

  explicit ScaleFollower(float ceiling);

  // One drawn frame's time in seconds; true where the scale changed (the next frame is drawn at
  // `scale()`).
  bool frame(double seconds);
  // A frame that says nothing about the scene's cost (the scene was hidden): the group so far
  // is dropped.
  void skip();
  float scale() const;
  // The device's default for the present window; the scale keeps its steps below it.
  void setCeiling(float ceiling);
  // Whether each frame waits for the display's refresh (the swap is synchronised with it).
  void setPacedByDisplay(bool paced);

 private:
  bool judge(double meanSeconds);

  float ceiling_;
  double slowSeconds_ = kBudgetSeconds;
  int stepsDown_ = 0;
  int frames_ = 0;
  double seconds_ = 0.0;
  int roomyGroups_ = 0;
  int roomyGroupsNeeded_ = kRoomyGroupsFirst;
  // Groups judged since the last step up, the present one included; past the trial, trusted.
  int groupsSinceStepUp_ = kGroupsAStepUpIsOnTrial + 1;
};

}  // namespace hs::render
