/*
 * Checks that a button's listener list may change while a click is walking through it. Listeners
 * write their names into calls, and the order and content of that list show who was reached. A
 * removal takes effect within the same click, an addition only after it.
 */
#include <gmock/gmock.h>

#include "platform/ui/widgets.h"
#include "support/engine_fixture.h"

namespace hs::testing {
namespace {

using ::testing::ElementsAre;

class ButtonListenerTest : public EngineTest {
 protected:
  Button* button = nullptr;
  std::vector<std::string> calls;
  void SetUp() override {
    loadScene([&](Scene& s) { button = &s.createObject("Button").addComponent<Button>(); });
  }
};

TEST_F(ButtonListenerTest, ARemovedListenerIsNotCalledEvenWhenRemovedDuringTheTap) {
  // Declared ahead of the first listener, which captures it by reference and reads the id only
  // when clicked, after it has been filled in below.
  Button::ListenerId second = 0;
  const Button::ListenerId first = button->addListener([&] {
    calls.push_back("first");
    button->removeListener(second);  // a zone that has acted unhooks its neighbour
  });
  second = button->addListener([&] { calls.push_back("second"); });
  button->addListener([&] { calls.push_back("third"); });

  EXPECT_TRUE(button->click());
  EXPECT_THAT(calls, ElementsAre("first", "third"));

  EXPECT_FALSE(button->removeListener(second));  // already gone
  EXPECT_TRUE(button->removeListener(first));
  calls.clear();
  button->click();
  EXPECT_THAT(calls, ElementsAre("third"));
}

TEST_F(ButtonListenerTest, AListenerMayAddAnotherThatWaitsForTheNextTap) {
  button->addListener([&] {
    calls.push_back("outer");
    button->addListener([&] { calls.push_back("added"); });
  });
  button->click();
  EXPECT_THAT(calls, ElementsAre("outer"));
  EXPECT_EQ(button->listenerCount(), 2u);
  // Without this, the second click would call both listeners and make the outer one add yet
  // another.
  button->removeAllListeners();
  calls.clear();
  button->click();
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace hs::testing
