/*
 * Checks the order in which components are created, enabled, started, updated and destroyed, and
 * how lookup, reflection, guarded calls and copying treat them. Recorder appends a line to the
 * global g_calls at each moment of its life; a test clears the list, performs one action or steps
 * some frames, and compares what was added. Handles show when an object's memory really goes,
 * which can be later than its last callback. The fixture's constructor empties g_calls, as it
 * outlives each test.
 */
#include <gmock/gmock.h>

#include "support/engine_fixture.h"

namespace hs::testing {
namespace {

std::vector<std::string> g_calls;

// Records every moment of its life as "name:moment".
class Recorder final : public Component {
  HS_COMPONENT(Recorder)
 public:
  std::string label = "r";
  Handle<SceneObject> other;
  void OnCreated() override { g_calls.push_back(label + ":created"); }
  void OnEnabled() override { g_calls.push_back(label + ":enabled"); }
  void OnStarted() override { g_calls.push_back(label + ":started"); }
  void Update() override { g_calls.push_back(label + ":update"); }
  void LateUpdate() override { g_calls.push_back(label + ":late"); }
  void OnDisabled() override { g_calls.push_back(label + ":disabled"); }
  void OnDestroyed() override { g_calls.push_back(label + ":destroyed"); }
  // Reads through other before anything is appended. With an empty handle the call fails at that
  // point and leaves no line, which the guarded test below uses.
  void Poke() { g_calls.push_back(label + ":poke " + other->name()); }
};
void Recorder::Reflect(Reflector<Recorder>& r) {
  // The names given here are what invoke and callOperation look up, and copying and error messages
  // go by these fields too.
  r.field("label", &Recorder::label).field("other", &Recorder::other).op("Poke", &Recorder::Poke);
}
HS_DEFINE_COMPONENT(Recorder)

// A chain of components of one type: describing it must not need its own description first.
class SelfLinked final : public Component {
  HS_COMPONENT(SelfLinked)
 public:
  Handle<SelfLinked> next;
};
void SelfLinked::Reflect(Reflector<SelfLinked>& r) {
  r.field("next", &SelfLinked::next);
}
HS_DEFINE_COMPONENT(SelfLinked)

TEST(Reflection, AComponentMayReferToItsOwnType) {
  // Only the name of the target type is compared, so a field can point back to its own type
  // without that type being described first.
  EXPECT_EQ(SelfLinked::Type().field("next")->typeName, "SelfLinked");
}

// Runs one pass per frame without ever finishing, so it ends only when its component does. It
// writes through the pointer on each resume; the counter has to outlive the routine.
Routine tickEveryFrame(int* ticks) {
  for (;;) {
    ++*ticks;
    co_await NextFrame{};
  }
}

class LifecycleTest : public EngineTest {
 protected:
  LifecycleTest() { g_calls.clear(); }
  // The label is set after addComponent returns, so a callback that ran inside that call would be
  // recorded under the default "r". Tests that add to a scene already loaded clear g_calls before
  // they compare.
  Recorder& add(SceneObject& o, std::string label) {
    auto& r = o.addComponent<Recorder>();
    r.label = std::move(label);
    return r;
  }
};

TEST_F(LifecycleTest, MomentsComeInFrameOrder) {
  loadScene([&](Scene& s) { add(s.createObject("A"), "a"); });
  // Creation and enabling are done by the time the scene is loaded; the start waits for the first
  // frame, ahead of the first update, and does not recur in the second.
  EXPECT_THAT(g_calls, ::testing::ElementsAre("a:created", "a:enabled"));
  g_calls.clear();
  stepFrames(2);
  EXPECT_THAT(g_calls,
              ::testing::ElementsAre("a:started", "a:update", "a:late", "a:update", "a:late"));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnlyWhenActivated) {
  SceneObject* b = nullptr;
  loadScene([&](Scene& s) {
    b = &s.createObject("B");
    // Switched off before the component is added, so not even the created moment may come until
    // activation.
    b->setActive(false);
    add(*b, "b");
  });
  stepFrames(1);
  EXPECT_TRUE(g_calls.empty());
  b->setActive(true);
  // Both come from within setActive, with no frame stepped. The start follows in the next frame,
  // as entry 2 behind these two.
  EXPECT_THAT(g_calls, ::testing::ElementsAre("b:created", "b:enabled"));
  stepFrames(1);
  EXPECT_EQ(g_calls[2], "b:started");
  g_calls.clear();
  b->setActive(false);
  b->setActive(true);
  // Creation and start happen once in a lifetime; switching off and on again repeats only the
  // disabled and enabled pair.
  EXPECT_THAT(g_calls, ::testing::ElementsAre("b:disabled", "b:enabled"));
}

TEST_F(LifecycleTest, ChildFollowsParentActivation) {
  SceneObject *parent = nullptr, *child = nullptr;
  loadScene([&](Scene& s) {
    parent = &s.createObject("P");
    child = &s.createObject("C", parent);
    add(*child, "c");
  });
  stepFrames(1);
  g_calls.clear();
  parent->setActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  // The child's own switch is untouched: only its effective state follows the parent, and its
  // component is told all the same.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_THAT(g_calls, ::testing::ElementsAre("c:disabled"));
}

TEST_F(LifecycleTest, DestroyHappensAtTheEndOfTheFrame) {
  SceneObject* a = nullptr;
  loadScene([&](Scene& s) { a = &s.createObject("A"); });
  Handle<SceneObject> handle(a);
  add(*a, "a");
  stepFrames(1);
  engine.destroy(*a);
  EXPECT_TRUE(handle);  // still there for the rest of this frame
  g_calls.clear();
  stepFrames(1);
  EXPECT_FALSE(handle);
  // The frame it was asked in runs to its end; the object goes last.
  EXPECT_THAT(g_calls, ::testing::ElementsAre("a:update", "a:late", "a:disabled", "a:destroyed"));
}

TEST_F(LifecycleTest, ARemovedComponentStopsAtOnceAndGoesAtTheEndOfTheFrame) {
  SceneObject* a = nullptr;
  loadScene([&](Scene& s) { a = &s.createObject("A"); });
  // Two recorders of one type on one object, so the checks also show that the right one is taken
  // out.
  Recorder& gone = add(*a, "gone");
  add(*a, "kept");
  int ticks = 0;
  gone.startRoutine(tickEveryFrame(&ticks));
  gone.invoke("Poke", 0.01f);
  stepFrames(1);
  const Handle<Recorder> handle(&gone);
  const int ticksBefore = ticks;
  g_calls.clear();
  EXPECT_TRUE(a->removeComponent(gone));
  EXPECT_FALSE(a->removeComponent(gone));  // only once
  // The last callbacks come straight from removeComponent, before any frame ends.
  EXPECT_THAT(g_calls, ::testing::ElementsAre("gone:disabled", "gone:destroyed"));
  // Lookup must pass over the removed component at once, though its memory is still there.
  EXPECT_EQ(a->getComponent<Recorder>()->label, "kept");
  EXPECT_TRUE(handle);  // its memory lasts to the end of the frame
  gone.setEnabled(false);
  gone.setEnabled(true);  // no way back to life
  g_calls.clear();
  stepFrames(2);
  EXPECT_FALSE(handle);
  // The routine belonged to the removed component and must not resume, although the object itself
  // lives on.
  EXPECT_EQ(ticks, ticksBefore);
  EXPECT_THAT(g_calls, ::testing::Each(::testing::StartsWith("kept:")));
  EXPECT_EQ(a->components().size(), 1u);
}

TEST_F(LifecycleTest, ComponentInParentLooksUpFromTheObjectItself) {
  SceneObject *child = nullptr, *root = nullptr;
  loadScene([&](Scene& s) {
    root = &s.createObject("Root");
    SceneObject& middle = s.createObject("Middle");
    middle.setParent(root);
    child = &s.createObject("Child");
    child->setParent(&middle);
  });
  // Lookup starts at the object itself and climbs, and the nearest match wins. Middle has no
  // Recorder and must be passed over, not end the search.
  EXPECT_EQ(child->getComponentInParent<Recorder>(), nullptr);
  Recorder& top = add(*root, "top");
  EXPECT_EQ(child->getComponentInParent<Recorder>(), &top);
  Recorder& own = add(*child, "own");
  EXPECT_EQ(child->getComponentInParent<Recorder>(), &own);
  child->removeComponent(own);
  EXPECT_EQ(child->getComponentInParent<Recorder>(), &top);
  root->setActive(false);
  // Switching off the root makes its whole subtree inactive, so the default lookup finds nothing;
  // passing true includes inactive objects.
  EXPECT_EQ(child->getComponentInParent<Recorder>(), nullptr);
  EXPECT_EQ(child->getComponentInParent<Recorder>(true), &top);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsScaledTime) {
  SceneObject* a = nullptr;
  loadScene([&](Scene& s) { a = &s.createObject("A"); });
  Handle<SceneObject> handle(a);
  engine.destroy(*a, 0.5f);
  // 0.45 s is short of the 0.5 s delay, and the further 0.1 s makes 0.55 s, just past it.
  stepSeconds(0.45);
  EXPECT_TRUE(handle);
  stepSeconds(0.1);
  EXPECT_FALSE(handle);
}

TEST_F(LifecycleTest, EmptyRequiredReferenceIsLoggedAndTheFrameGoesOn) {
  Recorder* r = nullptr;
  loadScene([&](Scene& s) { r = &add(s.createObject("A"), "a"); });
  // Throws away lines logged so far, so that the count of one below belongs to the guarded call
  // alone.
  Log::drain();
  // Called through the engine's guard, the failure is reported, not thrown.
  engine.guarded(r, "Poke", [&] { callOperation(*r, "Poke", nullptr, noRefs()); });
  auto lines = Log::drain();
  // Must hold before lines[0] is read.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, LogLevel::Error);
  EXPECT_THAT(lines[0].text,
              ::testing::HasSubstr("Recorder on 'A': required reference 'other' is empty"));
}

TEST_F(LifecycleTest, CopyKeepsFieldsAndRedirectsInnerReferences) {
  SceneObject *root = nullptr, *outside = nullptr;
  loadScene([&](Scene& s) {
    outside = &s.createObject("Outside");
    root = &s.createObject("Root");
    SceneObject& child = s.createObject("Child", root);
    // One reference points inside the copied tree and one outside it. The first has to lead to the
    // copy's own child, the second must keep pointing at the same outside object.
    add(*root, "root").other = &child;
    add(child, "child").other = outside;
  });
  // glm's quaternion takes w first, so this is the identity rotation.
  SceneObject& copy = engine.copyObject(*root, {1, 2, 3}, glm::quat(1, 0, 0, 0));
  auto* copiedRoot = copy.getComponent<Recorder>();
  auto* copiedChild = copy.findChild("Child")->getComponent<Recorder>();
  EXPECT_EQ(copiedRoot->label, "root");
  EXPECT_EQ(copiedRoot->other.get(), copy.findChild("Child"));
  EXPECT_EQ(copiedChild->other.get(), outside);
  EXPECT_EQ(copy.transform().position(), glm::vec3(1, 2, 3));
  EXPECT_TRUE(copy.activeInHierarchy());
}

}  // namespace
}  // namespace hs::testing
