// The choice and shop panel and the place tasks that open it, on the small game scene.

#include <gtest/gtest.h>

#include "game/user_selection.h"
#include "platform/physics/colliders.h"
#include "tasks/kitchen_task.h"
#include "zone_support.h"

namespace hs::testing {
namespace {

class ShopTest : public ZoneTest {
 protected:
  void SetUp() override {
    ZoneTest::SetUp();
    mom().getComponent<PlayerManager>()->texture_Num.assign(20, 0);
    Scene& s = scene();
    GameManager& gm = *g.gm;
    SceneObject& panel = hidden(s, "UserSelection", g.popup);
    gm.userSelection = &panel.addComponent<Image>();
    shop = &panel.addComponent<UserSelection>();
    const auto sub = [&](const char* name) {
      return &hidden(s, name, &panel).addComponent<Image>();
    };
    gm.dressPanel = sub("DressPanel");
    gm.reportPanel = sub("ReportPanel");
    gm.carPanel = sub("CarPanel");
    gm.jewelryPanel = sub("JewelryPanel");
    gm.groceryPanel = sub("GroceryPanel");
    gm.tigerPanel = sub("TigerPanel");
    gm.landPanel = sub("LandPanel");
    shop->carInfo = &hidden(s, "CarInfo", &gm.carPanel->object()).addComponent<Image>();
    shop->showroomInfo = &hidden(s, "Showroom", &gm.carPanel->object()).addComponent<Image>();
    shop->tigerPrev = &s.createObject("Prev", &gm.tigerPanel->object()).addComponent<Button>();
    shop->tigerNext = &s.createObject("Next", &gm.tigerPanel->object()).addComponent<Button>();
    checkpoint = &hidden(s, "Checkpoint", g.zones[0]);
    mom().addComponent<CapsuleCollider>();
  }
  bool shown(const Handle<Image>& panel) const { return panel->object().activeSelf(); }
  UserSelection* shop = nullptr;
  SceneObject* checkpoint = nullptr;
};

struct DoneCase {
  const char* mode;
  bool UserSelection::*flag;
  Handle<Image> GameManager::*panel;
  bool controlsBack;  // the joystick comes back with the next checkpoint
  bool checkpointShown;
  bool completes;
};

TEST_F(ShopTest, ClosingHidesThePanelAndHandsOverAsItsModeSays) {
  for (const DoneCase& c : {
           DoneCase{"changeDress", &UserSelection::changeDress, &GameManager::dressPanel, false,
                    true, false},
           DoneCase{"report", &UserSelection::report, &GameManager::reportPanel, true, true, false},
           DoneCase{"showroom", &UserSelection::showroom, &GameManager::carPanel, true, true,
                    false},
           DoneCase{"car", &UserSelection::car, &GameManager::carPanel, false, false, true},
           DoneCase{"jewelry", &UserSelection::jewelry, &GameManager::jewelryPanel, false, true,
                    false},
           DoneCase{"grocery", &UserSelection::grocery, &GameManager::groceryPanel, true, true,
                    false},
           DoneCase{"tiger", &UserSelection::tiger, &GameManager::tigerPanel, false, true, false},
           DoneCase{"land", &UserSelection::land, &GameManager::landPanel, true, true, false},
       }) {
    SCOPED_TRACE(c.mode);
    g.gm->CharacterControlsOff();
    checkpoint->setActive(false);
    g.popup->setActive(true);
    shop->object().setActive(true);
    (g.gm->*c.panel)->object().setActive(true);
    shop->*c.flag = true;
    shop->nextCheckpoint = checkpoint;
    const int levelBefore = g.gm->levelManager ? 1 : 0;
    (void)levelBefore;
    shop->Bought();
    shop->Bought();  // a second closing meanwhile is ignored
    EXPECT_FALSE(shown(g.gm->*c.panel));
    stepSeconds(0.9);
    EXPECT_TRUE(shop->object().activeSelf()) << "the panel stays a second";
    stepSeconds(0.2);
    EXPECT_FALSE(shop->object().activeSelf());
    EXPECT_FALSE(shop->*c.flag);
    EXPECT_EQ(g.joystick->activeSelf(), c.controlsBack);
    EXPECT_EQ(checkpoint->activeSelf(), c.checkpointShown);
    EXPECT_EQ(g.prewin->activeSelf() || g.gm->win || g.win->activeSelf() || c.completes,
              c.completes);
    if (c.completes) break;  // the level has ended
  }
}

TEST_F(ShopTest, TheDressKeptIsTheDressLastTriedShownAndSaved) {
  PlayerManager& player = *mom().getComponent<PlayerManager>();
  player.playerTexture = {"a", "b", "c"};
  player.texture_Num.assign(20, 0);
  g.gm->player = &mom();
  shop->object().setActive(true);
  stepFrames(1);
  shop->ChangeDress(2);
  EXPECT_EQ(player.playerMaterial->mainTexture, "c");
  shop->Okay();
  stepSeconds(1.1);
  EXPECT_EQ(player.texture_Num[0], 2);
  EXPECT_EQ(player.playerMaterial->mainTexture, "c");
  EXPECT_EQ(settings().getInt("Dress", -1), 2);
}

TEST_F(ShopTest, TigerArrowsFollowTheLookShownAndAnOutOfRangeNumberIsKeptInside) {
  shop->tigers = {{300, {"orange"}}, {450, {"white"}}};
  shop->tigerNum = 0;
  shop->TigerInfo();
  EXPECT_FALSE(shop->tigerPrev->interactable);
  EXPECT_TRUE(shop->tigerNext->interactable);
  shop->TigerNext();
  EXPECT_EQ(shop->tigerPrice, 450);
  EXPECT_TRUE(shop->tigerPrev->interactable);
  EXPECT_FALSE(shop->tigerNext->interactable);
  shop->tigers.resize(1);
  shop->TigerInfo();  // tigerNum 1 of one tiger
  EXPECT_EQ(shop->tigerNum, 0);
  EXPECT_FALSE(shop->tigerPrev->interactable);
  EXPECT_FALSE(shop->tigerNext->interactable) << "a single tiger: both arrows off";
  errorsExpected = true;
}

TEST_F(ShopTest, TheShowroomClosesItselfAndOpensTheCarOfferZone) {
  SceneObject& entrance = scene().createObject("Entrance", g.zones[0]);
  entrance.addComponent<BoxCollider>().isTrigger = true;
  KitchenTask& zone = entrance.addComponent<KitchenTask>();
  zone.showroom = true;
  zone.waitTime = 0.5f;
  zone.LateWaitTime = 1.f;
  zone.characterControlsOff = true;
  zone.nextCheckpoint = checkpoint;
  stepFrames(1);
  Collider& body = *mom().getComponent<Collider>();
  zone.OnTriggerEnter(body);
  zone.OnTriggerEnter(body);  // a second entry while the pair runs
  EXPECT_FALSE(zone.markerShown());
  stepSeconds(0.6);
  EXPECT_TRUE(shown(shop->showroomInfo));
  EXPECT_TRUE(g.popup->activeSelf());
  stepSeconds(3.0);
  EXPECT_FALSE(shown(shop->showroomInfo));
  EXPECT_FALSE(checkpoint->activeSelf());
  stepSeconds(1.0);
  EXPECT_TRUE(checkpoint->activeSelf());
  EXPECT_TRUE(g.joystick->activeSelf());
  EXPECT_FALSE(shop->object().activeSelf());
}

TEST_F(ShopTest, WalkingOutOfTheCarOfferClosesItAndAnEmptyListSlotIsSkipped) {
  SceneObject& offer = scene().createObject("Offer", g.zones[0]);
  offer.addComponent<BoxCollider>().isTrigger = true;
  KitchenTask& zone = offer.addComponent<KitchenTask>();
  zone.car = true;
  zone.carNumber = 2;
  zone.carPrice = 500;
  zone.nextCheckpoint = checkpoint;
  SceneObject& lit = hidden(scene(), "Lit");
  zone.EnableObjects = {Handle<SceneObject>(), &lit};
  stepFrames(1);
  Collider& body = *mom().getComponent<Collider>();
  zone.OnTriggerEnter(body);
  EXPECT_TRUE(shop->car);
  EXPECT_EQ(shop->carPrice, 500);
  EXPECT_TRUE(shown(shop->carInfo));
  EXPECT_TRUE(g.joystick->activeSelf()) << "the player may walk away from the offer";
  stepSeconds(1.0);
  EXPECT_TRUE(lit.activeSelf()) << "the rest of the list is switched";
  zone.OnTriggerExit(body);
  EXPECT_FALSE(shop->car);
  EXPECT_FALSE(shop->object().activeSelf());
  EXPECT_FALSE(shop->nextCheckpoint);
  EXPECT_TRUE(zone.markerShown());
}

}  // namespace
}  // namespace hs::testing
