/*
 * Plays the conversations of the current level line by line and hands the scene back to play
 * afterwards. The position lives in GameManager as levelID, talkNumber and dialogNumber, which
 * index into Lvl_Num. LevelStatements shows the current line, then either WorkingDialogues
 * advances the counter or DialoguesEnd prepares the closing button; both reveal their button after
 * a second. BoxOff closes the box and moves on to the next conversation, and CloseDialogue
 * restores cameras, interface and controls on the next frame.
 */
#include "story/chat_box.h"

#include <fmt/format.h>

#include <stdexcept>

#include "actors/nav_mesh_test.h"
#include "game/game_manager.h"
#include "game/score_manager.h"
#include "game/sound_manager.h"
#include "platform/animation/animation_controller.h"
#include "platform/core/engine.h"
#include "platform/navigation/nav_agent.h"
#include "story/chat_camera.h"

namespace hs {
namespace {

GameManager& game() {
  return *GameManager::Instance;
}

ScoreManager& coins() {
  if (!ScoreManager::Instance) throw std::runtime_error("there is no ScoreManager in the scene");
  return *ScoreManager::Instance;
}

// Throws rather than returning null, so callers can use the result directly; `field` only serves
// to name the faulty reference in the message.
AnimationController& animatorOf(const Handle<SceneObject>& character, std::string_view field) {
  SceneObject& object = *character;
  if (auto* found = object.getComponent<AnimationController>()) return *found;
  throw std::runtime_error(
      fmt::format("'{}' ({}) carries no AnimationController", object.path(), field));
}

// A walker without the component still has the rest of the conversation's ending applied.
template <class T>
void enableOn(SceneObject& walker) {
  if (auto* found = walker.getComponent<T>())
    found->setEnabled(true);
  else
    Log::error("ChatBox: the walking model '" + walker.path() + "' carries no " + T::Type().name);
}

}  // namespace

void ChatBox::LevelNumber::LevelTalk::Dialogues::Reflect(Reflector<Dialogues>& r) {
  r.field("chat", &Dialogues::chat)
      .field("img", &Dialogues::img)
      .field("AllowWin", &Dialogues::AllowWin)
      .field("AfterTalkCheckPoint", &Dialogues::AfterTalkCheckPoint)
      .field("Me", &Dialogues::Me)
      .field("Player", &Dialogues::Player)
      .field("PlayerAnim", &Dialogues::PlayerAnim)
      .field("Other", &Dialogues::Other)
      .field("OtherPerson", &Dialogues::OtherPerson)
      .field("OppAnim", &Dialogues::OppAnim);
}

void ChatBox::LevelNumber::LevelTalk::Reflect(Reflector<LevelTalk>& r) {
  r.field("chatNum", &LevelTalk::chatNum);
}

void ChatBox::LevelNumber::Reflect(Reflector<LevelNumber>& r) {
  r.field("talk", &LevelNumber::talk)
      .field("playerControlsOff", &LevelNumber::playerControlsOff)
      .field("guiOff", &LevelNumber::guiOff)
      .field("mainCameraOff", &LevelNumber::mainCameraOff)
      .field("showCoins", &LevelNumber::showCoins)
      .field("WalkAfterChat", &LevelNumber::WalkAfterChat)
      .field("otherAnimOff", &LevelNumber::otherAnimOff)
      .field("otherAnim", &LevelNumber::otherAnim);
}

void ChatBox::Reflect(Reflector<ChatBox>& r) {
  r.field("DialogBox", &ChatBox::DialogBox)
      .field("NextBtn", &ChatBox::NextBtn)
      .field("D_OffBtn", &ChatBox::D_OffBtn)
      .field("Dialogtext", &ChatBox::Dialogtext)
      .field("DialogPhoto", &ChatBox::DialogPhoto)
      .field("InCar", &ChatBox::InCar)
      .field("levelUp", &ChatBox::levelUp)
      .field("Lvl_Num", &ChatBox::Lvl_Num)
      .field("Models", &ChatBox::Models)
      .op("LevelStatements", &ChatBox::LevelStatements)
      .op("WorkingDialogues", &ChatBox::WorkingDialogues)
      .op("DialoguesEnd", &ChatBox::DialoguesEnd)
      .op("BoxOff", &ChatBox::BoxOff);
}
HS_DEFINE_COMPONENT(ChatBox)

ChatBox::LevelNumber* ChatBox::level(bool report) {
  // The sign is tested before the cast, since a negative id would otherwise become a huge index.
  // OnStarted passes false for `report`, so a level without conversations logs nothing at start;
  // the other callers do want the error.
  const int id = game().levelID;
  if (id >= 0 && static_cast<size_t>(id) < Lvl_Num.size()) return &Lvl_Num[static_cast<size_t>(id)];
  if (report)
    Log::error(fmt::format("ChatBox on '{}': no conversations for level {} (Lvl_Num has {})",
                           object().path(), id, Lvl_Num.size()));
  return nullptr;
}

// Checks level, conversation and line in that order, each index being meaningful only within the
// one before. The result points into Lvl_Num, so it must not be kept across a change to those
// lists.
const ChatBox::LevelNumber::LevelTalk::Dialogues* ChatBox::currentLine() {
  const LevelNumber* l = level(true);
  if (!l) return nullptr;
  const GameManager& gm = game();
  const int talk = gm.talkNumber, line = gm.dialogNumber;
  if (talk < 0 || static_cast<size_t>(talk) >= l->talk.size()) {
    Log::error(fmt::format("ChatBox on '{}': level {} has no conversation {} (it has {})",
                           object().path(), gm.levelID, talk, l->talk.size()));
    return nullptr;
  }
  const auto& lines = l->talk[static_cast<size_t>(talk)].chatNum;
  if (line < 0 || static_cast<size_t>(line) >= lines.size()) {
    Log::error(
        fmt::format("ChatBox on '{}': conversation {} of level {} has no line {} (it has {})",
                    object().path(), talk, gm.levelID, line, lines.size()));
    return nullptr;
  }
  return &lines[static_cast<size_t>(line)];
}

SceneObject* ChatBox::model() {
  const int id = game().levelID;
  // Models may be shorter than the list of levels. Null is returned without a log entry, and
  // CloseDialogue then skips the walking and animation steps.
  if (id < 0 || static_cast<size_t>(id) >= Models.size()) return nullptr;
  return Models[static_cast<size_t>(id)].get();
}

void ChatBox::OnStarted() {
  GameManager& gm = game();
  gm.talkNumber = 0;
  gm.dialogNumber = 1;
  // Line 1 is where showing line 0 of a longer first conversation has put the counter; a
  // first conversation of one line has no line 1, and closing it must still find its line.
  if (const LevelNumber* l = level(false))
    if (!l->talk.empty() && l->talk.front().chatNum.size() < 2) gm.dialogNumber = 0;
}

void ChatBox::LevelStatements() {
  const auto* line = currentLine();
  if (!line) return;
  // A press of the next button clicks; a conversation that a task opens pops up.
  playFX(NextBtn->activeInHierarchy() ? FXType::ButtonClick : FXType::PopupOpen);
  GameManager& gm = game();
  // These indexes need no second check because currentLine has just accepted them. The count is
  // taken before WorkingDialogues moves dialogNumber.
  const size_t count = Lvl_Num[static_cast<size_t>(gm.levelID)]
                           .talk[static_cast<size_t>(gm.talkNumber)]
                           .chatNum.size();
  SceneObject& chatCamera = *gm.ChatCamera;
  if (auto* placer = chatCamera.getComponent<ChatCamera>())
    placer->CameraWork();
  else
    Log::error("ChatBox: the chat camera '" + chatCamera.path() + "' carries no ChatCamera");
  // A missing animator throws here, before the text, the buttons and dialogNumber change, so the
  // same line is still current afterwards.
  if (line->Me) animatorOf(line->Player, "Player").Play(line->PlayerAnim);
  if (line->Other) animatorOf(line->OtherPerson, "OtherPerson").Play(line->OppAnim);
  Dialogtext->text = line->chat;
  DialogPhoto->sprite = line->img;
  if (static_cast<size_t>(gm.dialogNumber) + 1 < count) {
    WorkingDialogues();
  } else {
    // dialogNumber stays on the closing line here, which lets BoxOff look the line up again for
    // its check point.
    DialoguesEnd();
    if (line->AllowWin) levelUp = true;
  }
}

void ChatBox::WorkingDialogues() {
  GameManager& gm = game();
  talking_ = true;
  gm.GuiOff();
  gm.CharacterControlsOff();
  DialogBox->setActive(true);
  NextBtn->setActive(false);
  D_OffBtn->setActive(false);
  startRoutine(NextBtnOn());
  ++gm.dialogNumber;
}

void ChatBox::DialoguesEnd() {
  talking_ = true;
  game().GuiOff();
  DialogBox->setActive(true);
  NextBtn->setActive(false);
  D_OffBtn->setActive(false);
  startRoutine(EndBtnOn());
}

Routine ChatBox::NextBtnOn() {
  // The button stays hidden for this second, so a quick second press cannot skip the line just
  // shown.
  co_await WaitSeconds{1.f};
  NextBtn->setActive(true);
  D_OffBtn->setActive(false);
}

Routine ChatBox::EndBtnOn() {
  co_await WaitSeconds{1.f};
  NextBtn->setActive(false);
  D_OffBtn->setActive(true);
}

void ChatBox::BoxOff() {
  playFX(FXType::ButtonClick);
  DialogBox->setActive(false);
  startRoutine(CloseDialogue());
  // The line must be read before the counters below move on, or the check point would be taken
  // from the wrong conversation.
  if (const auto* line = currentLine())
    if (line->AfterTalkCheckPoint) line->AfterTalkCheckPoint->setActive(true);
  GameManager& gm = game();
  gm.dialogNumber = 0;
  ++gm.talkNumber;
}

Routine ChatBox::CloseDialogue() {
  co_await NextFrame{};
  // Cleared before the hand-back, so that a content error below cannot hold play for good.
  talking_ = false;
  GameManager& gm = game();
  DialogBox->setActive(false);
  gm.ChatCamera->setActive(false);
  // InCar is used up by one closing: the car's controls come on and the level's own settings for
  // camera, interface, coins and walking are not applied.
  if (InCar) {
    InCar = false;
    gm.CharacterControlsOff();
    gm.CarControlCanvas->setEnabled(true);
  } else if (LevelNumber* l = level(true)) {
    gm.MainCamera->setActive(!l->mainCameraOff);
    if (l->guiOff)
      gm.GuiOff();
    else
      gm.GuiOn();
    if (l->playerControlsOff)
      gm.CharacterControlsOff();
    else
      gm.CharacterControlsOn();
    if (l->showCoins)
      coins().ShowCoins();
    else
      coins().HideCoins();
    if (l->WalkAfterChat) {
      if (SceneObject* walker = model()) {
        enableOn<NavAgent>(*walker);
        enableOn<NavMeshTest>(*walker);
      }
      // Cleared even when there was no model, so later conversations of this level do not start
      // the walk again.
      l->WalkAfterChat = false;
    }
    if (l->otherAnimOff && !l->otherAnim.empty())
      if (SceneObject* character = model())
        animatorOf(Handle<SceneObject>(character), "Models").SetBool(l->otherAnim, false);
  }
  // Runs after the level's settings, so a won level shows the main camera even where mainCameraOff
  // has just hidden it.
  if (levelUp) {
    gm.MainCamera->setActive(true);
    gm.LevelComplete();
  }
  setEnabled(false);
}

}  // namespace hs
