#pragma once

#include "platform/core/reflect.h"

namespace hs {

// The dialogue box of the game scene. For now it only says that the next line was asked for.
class ChatBox final : public Component {
  HS_COMPONENT(ChatBox)
 public:
  // Opens the next line of the level's current conversation.
  void LevelStatements();
};

}  // namespace hs
