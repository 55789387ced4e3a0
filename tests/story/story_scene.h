#pragma once

// The game scene of tests/game with the dialogue box wired up: the panel, its two buttons, the
// text and the portrait, and a ChatCamera on the chat camera.

#include "game/game_scene.h"
#include "platform/animation/animation_controller.h"
#include "platform/navigation/nav_agent.h"
#include "story/chat_box.h"
#include "story/chat_camera.h"

namespace hs::testing {

using Line = ChatBox::LevelNumber::LevelTalk::Dialogues;
using Talk = ChatBox::LevelNumber::LevelTalk;

inline Line line(std::string text, std::string portrait = "sprites/portraits/mom") {
  Line l;
  l.chat = std::move(text);
  l.img = {std::move(portrait)};
  return l;
}

// The camera record of line `i` of talk `t`: distinct for every line.
inline ChatCamera::LevelCamera placeFor(int t, int i) {
  return {{float(t), 2.f, float(i)}, {10.f, 30.f * float(i), 0.f}};
}

struct ChatScene {
  ChatBox* chat = nullptr;
  ChatCamera* camera = nullptr;
  SceneObject* chatCamera = nullptr;
  SceneObject* box = nullptr;
  SceneObject* next = nullptr;
  SceneObject* close = nullptr;
  Text* text = nullptr;
  Image* portrait = nullptr;

  // Sets the conversations of `level`, with a camera record for every line.
  void setTalks(size_t level, std::vector<Talk> talks) {
    if (chat->Lvl_Num.size() <= level) chat->Lvl_Num.resize(level + 1);
    if (camera->cameraManager.size() <= level) camera->cameraManager.resize(level + 1);
    auto& cams = camera->cameraManager[level].cameraNumber;
    cams.clear();
    for (size_t t = 0; t < talks.size(); ++t) {
      cams.emplace_back();
      for (size_t i = 0; i < talks[t].chatNum.size(); ++i)
        cams.back().camera.push_back(placeFor(int(t), int(i)));
    }
    chat->Lvl_Num[level].talk = std::move(talks);
  }
  ChatBox::LevelNumber& level(size_t index) { return chat->Lvl_Num[index]; }
};

inline ChatScene addChat(GameScene& g, Scene& s) {
  ChatScene c;
  c.chat = g.controller->getComponent<ChatBox>();
  c.chatCamera = g.gm->ChatCamera.get();
  c.camera = &c.chatCamera->addComponent<ChatCamera>();
  c.box = &hidden(s, "DialogBox", g.mainCanvas);
  c.next = &hidden(s, "NextButton", c.box);
  c.close = &hidden(s, "CloseButton", c.box);
  c.text = &s.createObject("Text", c.box).addComponent<Text>();
  c.portrait = &s.createObject("Portrait", c.box).addComponent<Image>();
  c.chat->DialogBox = c.box;
  c.chat->NextBtn = c.next;
  c.chat->D_OffBtn = c.close;
  c.chat->Dialogtext = c.text;
  c.chat->DialogPhoto = c.portrait;
  return c;
}

}  // namespace hs::testing
