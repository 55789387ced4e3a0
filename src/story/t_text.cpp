#include "story/t_text.h"

#include <algorithm>

#include "platform/core/utf8.h"

namespace hs {

void T_Text::Reflect(Reflector<T_Text>& r) {
  r.field("Statement", &T_Text::Statement)
      .field("MyText", &T_Text::MyText)
      .field("notcut", &T_Text::notcut)
      .op("showTxt", &T_Text::showTxt);
}
HS_DEFINE_COMPONENT(T_Text)

void T_Text::showTxt() {
  startRoutine(StartText());
}

Routine T_Text::StartText() {
  // Statement is read again at every step: a caller that clears it ends the reveal.
  for (size_t at = 0; at < Statement.size();) {
    const size_t length = utf8CharacterLength(Statement, at);
    MyText->text.append(Statement, at, length);
    at += length;
    co_await WaitSeconds{notcut ? 0.13f : 0.03f};
  }
}

}  // namespace hs
