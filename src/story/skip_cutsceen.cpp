#include "story/skip_cutsceen.h"

#include <fmt/format.h>

#include <stdexcept>

#include "game/fader.h"
#include "game/game_manager.h"
#include "game/sound_manager.h"
#include "platform/core/engine.h"

namespace hs {
namespace {

Fader& fader() {
  if (!Fader::Instance) throw std::runtime_error("there is no Fader in the scene");
  return *Fader::Instance;
}

}  // namespace

void skipCutsceen::cutssceenkiping::Reflect(Reflector<cutssceenkiping>& r) {
  r.field("Cutsceen", &cutssceenkiping::Cutsceen)
      .field("Lenab", &cutssceenkiping::Lenab)
      .field("Ldis", &cutssceenkiping::Ldis)
      .field("end", &cutssceenkiping::end)
      .field("dis", &cutssceenkiping::dis);
}

void skipCutsceen::Reflect(Reflector<skipCutsceen>& r) {
  r.field("skipButton", &skipCutsceen::skipButton)
      .field("css", &skipCutsceen::css)
      .op("skipCut", &skipCutsceen::skipCut)
      .op("destoyCut", &skipCutsceen::destoyCut);
}
HS_DEFINE_COMPONENT(skipCutsceen)

void skipCutsceen::skipCut() {
  playFX(FXType::ButtonClick);
  startRoutine(waittoskip());
}

Routine skipCutsceen::waittoskip() {
  GameManager& gm = *GameManager::Instance;
  gm.GuiOff();
  fader().Fade(FadeAction::FadeIn);
  const auto& children = transform().children();
  for (size_t i = 0; i < children.size() && i < 2; ++i) children[i]->object().setActive(false);
  co_await WaitSeconds{1.f};
  GameManager& after = *GameManager::Instance;
  (after.levelManager->car ? after.CarCamera : after.MainCamera)->setActive(true);
  destoyCut();
  after.LevelInstructions();
  after.LevelPositions();
  fader().image->object().setActive(false);
  object().setActive(false);
}

void skipCutsceen::destoyCut() {
  const int level = GameManager::Instance->levelID;
  if (level < 0 || static_cast<size_t>(level) >= css.size()) {
    Log::error(fmt::format("skipCutsceen on '{}': no skip record for level {} (css has {})",
                           object().path(), level, css.size()));
    return;
  }
  const cutssceenkiping& record = css[static_cast<size_t>(level)];
  for (const auto& o : record.Cutsceen) Engine::current().destroy(*o);
  if (record.end)
    for (const auto& o : record.Lenab) o->setActive(true);
  if (record.dis)
    for (const auto& o : record.Ldis) o->setActive(false);
}

}  // namespace hs
