#include "story/t_text.h"

#include <algorithm>

namespace hs {
namespace {

// Bytes in the UTF-8 sequence that starts with `lead`; a stray byte counts as one character.
size_t utf8Length(unsigned char lead) {
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

}  // namespace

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
    const size_t length =
        std::min(utf8Length(static_cast<unsigned char>(Statement[at])), Statement.size() - at);
    MyText->text.append(Statement, at, length);
    at += length;
    co_await WaitSeconds{notcut ? 0.13f : 0.03f};
  }
}

}  // namespace hs
