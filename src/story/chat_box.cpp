#include "story/chat_box.h"

#include "platform/core/log.h"

namespace hs {

void ChatBox::Reflect(Reflector<ChatBox>& r) {
  r.op("LevelStatements", &ChatBox::LevelStatements);
}
HS_DEFINE_COMPONENT(ChatBox)

void ChatBox::LevelStatements() {
  Log::info("chat: next conversation line");
}

}  // namespace hs
