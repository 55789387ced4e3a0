#include "bot/screen.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/input/touch_controls.h"
#include "platform/ui/widgets.h"

namespace hs {
namespace {

const Canvas* canvasAbove(const SceneObject& object) {
  for (const SceneObject* at = &object; at; at = at->parent())
    if (const Canvas* canvas = at->getComponent<Canvas>()) return canvas;
  return nullptr;
}

int sortingOrderOf(const Button& button) {
  const Canvas* canvas = canvasAbove(button.object());
  return canvas ? canvas->sortingOrder : 0;
}

// `words` holds whole words between single spaces, so " ok " never matches "book".
bool mentions(const std::string& words, std::string_view what) {
  return words.find(what) != std::string::npos;
}

// Splits names and labels into lower-case words: "GoodJobButton", "OKButton" and "Good job!"
// read " good job button ", " ok button " and " good job ".
void appendWords(std::string& out, const std::string& text) {
  const auto at = [&](size_t i) {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : '\0';
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = at(i);
    if (!std::isalnum(c)) {
      if (out.back() != ' ') out += ' ';
      continue;
    }
    const bool startsWord = i > 0 && std::isupper(c) &&
                            (std::islower(at(i - 1)) || std::isdigit(at(i - 1)) ||
                             (std::isupper(at(i - 1)) && std::islower(at(i + 1))));
    if (startsWord && out.back() != ' ') out += ' ';
    out += static_cast<char>(std::tolower(c));
  }
  if (out.back() != ' ') out += ' ';
}

// How often the bot tries to buy an offer before it takes the way out instead.
constexpr int kBuyTries = 3;

// Too many names to list in a report line.
constexpr size_t kPanelsShown = 6;

}  // namespace

bool onScreen(const SceneObject& object) {
  if (!object.activeInHierarchy()) return false;
  const Canvas* canvas = canvasAbove(object);
  return canvas && canvas->isActiveAndEnabled();
}

ButtonWish wishFor(const std::string& words) {
  // The story's offers: bought with coins, or for a rewarded video instead.
  if (mentions(words, " buy "))
    return mentions(words, " video") ? ButtonWish::BuyForVideo : ButtonWish::Buy;
  // Leaving, pausing and advertising: never pressed to get on, even where they also say
  // "close" or "next" ("close and go home", "next with a video"). Buying with coins is part of
  // the story, so a buy button is pressed when nothing better is shown.
  static constexpr std::array<std::string_view, 13> kLeaves = {
      " home ", " pause", " setting", " restart", " retry", " menu",   " quit ",
      " exit ", " video", " double",  " watch",   " store", " privacy"};
  for (std::string_view word : kLeaves)
    if (mentions(words, word)) return ButtonWish::Never;
  // A dress is tried on before the panel's OK keeps it.
  if (mentions(words, " dress")) return ButtonWish::Choose;
  // The action button of a pick-up or drop zone moves the level on as OK does, and an
  // activity's "more?" answered yes plays the activity to its end.
  static constexpr std::array<std::string_view, 15> kGoOn = {
      " ok ",      " okay ",      " next ",   " close ",  " good job ",
      " goodjob ", " continue ",  " skip ",   " done ",   " later ",
      " not now ", " no thanks ", " got it ", " action ", " yes "};
  for (std::string_view word : kGoOn)
    if (mentions(words, word)) return ButtonWish::GoOn;
  // Side roads, which open something else rather than move the level on,
  // and the controls, which are held rather than pressed to get on.
  static constexpr std::array<std::string_view, 11> kAside = {
      " rate ",   " promo", " sound",  " music",       " more games ", " shop",
      " sprint ", " jump ", " brake ", " accelerate ", " reverse "};
  for (std::string_view word : kAside)
    if (mentions(words, word)) return ButtonWish::Never;
  return ButtonWish::Other;
}

std::string buttonWords(const Button& button) {
  std::string words = " ";
  appendWords(words, button.object().name());
  for (const Transform* child : button.object().transform().children())
    if (const Text* label = child->object().getComponent<Text>()) appendWords(words, label->text);
  if (const Text* own = button.object().getComponent<Text>()) appendWords(words, own->text);
  return words;
}

void Screen::rescan(Engine& engine) {
  canvases_.clear();
  for (Canvas* canvas : engine.findComponents<Canvas>(true)) canvases_.emplace_back(canvas);
  buttons_.clear();
  for (Button* button : engine.findComponents<Button>(true)) {
    const bool control = button->getComponent<TouchButton>() != nullptr;
    buttons_.push_back({button, control ? ButtonWish::Never : wishFor(buttonWords(*button))});
  }
}

Button* Screen::buttonToPress(const PressCount& pressed, bool canPay) const {
  struct Rank {
    ButtonWish wish;
    int presses;
    int order;
    // The keenest wish first, then the least pressed, then the one drawn on top.
    bool before(const Rank& other) const {
      if (wish != other.wish) return wish < other.wish;
      if (presses != other.presses) return presses < other.presses;
      return order > other.order;
    }
  };
  Button* best = nullptr;
  Rank bestRank{};
  for (const Known& known : buttons_) {
    Button* button = known.button.get();
    if (!button || known.wish == ButtonWish::Never || !button->clickable()) continue;
    if (known.wish == (canPay ? ButtonWish::BuyForVideo : ButtonWish::Buy)) continue;
    if (!onScreen(button->object())) continue;
    const int presses = pressed ? pressed(*button) : 0;
    // An offer that three tries did not buy (no video to be had) is left by the way out.
    const bool buying = known.wish == ButtonWish::Buy || known.wish == ButtonWish::BuyForVideo;
    ButtonWish wish = buying && presses >= kBuyTries ? ButtonWish::Other : known.wish;
    // A choice tried once is made: the panel's OK comes next, not the same choice again.
    if (wish == ButtonWish::Choose && presses > 0) wish = ButtonWish::Other;
    const Rank rank{wish, presses, sortingOrderOf(*button)};
    if (best && !rank.before(bestRank)) continue;
    best = button;
    bestRank = rank;
  }
  return best;
}

std::string Screen::describe() const {
  std::string text;
  for (const Handle<Canvas>& canvas : canvases_) {
    if (!canvas || !canvas->isActiveAndEnabled()) continue;
    std::string panels;
    size_t count = 0;
    for (const Transform* child : canvas->object().transform().children()) {
      if (!child->object().activeSelf()) continue;
      if (count++ < kPanelsShown) panels += (panels.empty() ? "" : ", ") + child->object().name();
    }
    if (count > kPanelsShown) panels += ", ...";
    text += (text.empty() ? "" : " ") + canvas->object().name() + "[" + panels + "]";
  }
  return text.empty() ? "nothing" : text;
}

}  // namespace hs
