/*
 * Fades an image by stepping its opacity in timed routines. Fade() shows the object, sets the
 * starting opacity and starts the routine for the chosen action; each routine is built from ramp()
 * calls, some with a pause of waitTime between them.
 */
#include "game/fader.h"

#include <fmt/format.h>

#include "game/game_manager.h"
#include "game/score_manager.h"
#include "platform/core/log.h"

namespace hs {
namespace {
constexpr int kRampSteps = 21;
constexpr float kStepOpacity = 0.05f;
constexpr float kStepSeconds = 0.005f;
}  // namespace

void Fader::Reflect(Reflector<Fader>& r) {
  r.field("color", &Fader::color)
      .field("image", &Fader::image)
      .field("waitTime", &Fader::waitTime)
      .field("colorValue", &Fader::colorValue)
      .field("inFade", &Fader::inFade)
      .op("Fade", &Fader::Fade);
}
HS_DEFINE_COMPONENT(Fader)

void Fader::OnCreated() {
  Instance = this;
  object().setActive(false);
}

void Fader::Fade(FadeAction fadeAction) {
  // Needed each time, since OnCreated() and the fades that end by hiding leave the object
  // inactive.
  object().setActive(true);
  switch (fadeAction) {
    case FadeAction::FadeIn:
      colorValue = 0.f;
      startRoutine(fadeIn());
      break;
    case FadeAction::FadeOut:
      colorValue = 1.f;
      startRoutine(fadeOut());
      break;
    case FadeAction::FadeInAndOut:
      colorValue = 0.f;
      startRoutine(fadeInAndOut());
      break;
    case FadeAction::FadeOutAndIn:
      colorValue = 1.f;
      startRoutine(fadeOutAndIn());
      break;
    default:
      Log::info(fmt::format("<color=red>Intended Error: </color> Fade Action {} Not defined",
                            static_cast<int>(fadeAction)));
      break;
  }
}

// The step counter runs 0 to 20, so a ramp moves the opacity by 1.05 and ends just past the
// target: fully opaque or fully clear whatever rounding the steps picked up.
Routine Fader::ramp(float direction) {
  for (int step = 0; step < kRampSteps; ++step) {
    // From 0 the first step shows 0.05, the twentieth about 1 and the last about 1.05.
    colorValue += direction * kStepOpacity;
    color.a = colorValue;
    image->color = Color{color.r, color.g, color.b, colorValue};
    // The 21 waits of 0.005 s add up to about 0.105 s for a ramp.
    co_await WaitSeconds{kStepSeconds};
  }
}

// The one fade that leaves its object active, so the opaque image stays up afterwards.
Routine Fader::fadeIn() {
  co_await ramp(+1.f);
}

Routine Fader::fadeOut() {
  co_await ramp(-1.f);
  object().setActive(false);
}

Routine Fader::fadeInAndOut() {
  co_await ramp(+1.f);
  co_await WaitSeconds{waitTime};
  co_await ramp(-1.f);
  // A one-time request: the flag is cleared as it is served, so the next fade does not bring the
  // interface and coins back again. It is served after the second ramp, once the image is clear.
  if (inFade) {
    inFade = false;
    GameManager::Instance->GuiOn();
    ScoreManager::Instance->ShowCoins();
  }
  object().setActive(false);
}

Routine Fader::fadeOutAndIn() {
  co_await ramp(-1.f);
  co_await WaitSeconds{waitTime};
  co_await ramp(+1.f);
  object().setActive(false);
}

}  // namespace hs
