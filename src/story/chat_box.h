#pragma once

#include <string>
#include <vector>

#include "platform/core/reflect.h"
#include "platform/ui/widgets.h"

namespace hs {

// The dialogue box of the game scene: shows a level's conversations one whole line at a time,
// with the speaker's portrait and a chat camera placed per line, and hands play back when a
// conversation is closed. It sits beside GameManager, whose talkNumber and dialogNumber say
// which conversation and which line come next.
class ChatBox final : public Component {
  HS_COMPONENT(ChatBox)
 public:
  struct LevelNumber {
    struct LevelTalk {
      struct Dialogues {
        std::string chat;
        Sprite img;
        bool AllowWin = false;
        Handle<SceneObject> AfterTalkCheckPoint;
        bool Me = false;
        Handle<SceneObject> Player;
        std::string PlayerAnim;  // the animation state Player jumps to
        bool Other = false;
        Handle<SceneObject> OtherPerson;
        std::string OppAnim;  // the animation state OtherPerson jumps to
        static constexpr const char* kRecordName = "ChatBox.LevelNumber.LevelTalk.Dialogues";
        static void Reflect(Reflector<Dialogues>& r);
      };
      std::vector<Dialogues> chatNum;
      static constexpr const char* kRecordName = "ChatBox.LevelNumber.LevelTalk";
      static void Reflect(Reflector<LevelTalk>& r);
    };
    std::vector<LevelTalk> talk;
    bool playerControlsOff = false;
    bool guiOff = false;
    bool mainCameraOff = false;
    bool showCoins = false;
    bool WalkAfterChat = false;
    bool otherAnimOff = false;
    std::string otherAnim;
    static constexpr const char* kRecordName = "ChatBox.LevelNumber";
    static void Reflect(Reflector<LevelNumber>& r);
  };

  Handle<SceneObject> DialogBox;
  Handle<SceneObject> NextBtn;
  Handle<SceneObject> D_OffBtn;
  Handle<Text> Dialogtext;
  Handle<Image> DialogPhoto;
  bool InCar = false;
  bool levelUp = false;
  std::vector<LevelNumber> Lvl_Num;
  std::vector<Handle<SceneObject>> Models;

  // Shows the current line and moves on to the next; opens a conversation and is bound to the
  // next-line button.
  void LevelStatements();
  void WorkingDialogues();
  void DialoguesEnd();
  // Closes the conversation; bound to the close button.
  void BoxOff();

  void OnStarted() override;

  // From the first line shown until the closing has handed play back.
  bool talking() const { return talking_; }

 private:
  Routine NextBtnOn();
  Routine EndBtnOn();
  Routine CloseDialogue();
  // The level's record, or null with an error naming the missing index.
  LevelNumber* level(bool report);
  // The current line, or null with an error naming the missing index.
  const LevelNumber::LevelTalk::Dialogues* currentLine();
  SceneObject* model();

  bool talking_ = false;
};

}  // namespace hs
