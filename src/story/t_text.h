#pragma once

#include <string>

#include "platform/core/reflect.h"
#include "platform/ui/widgets.h"

namespace hs {

// A typewriter: appends `Statement` to `MyText` one character at a time.
class T_Text final : public Component {
  HS_COMPONENT(T_Text)
 public:
  std::string Statement;
  Handle<Text> MyText;
  bool notcut = false;  // the slow pace

  void showTxt();

 private:
  Routine StartText();
};

}  // namespace hs
