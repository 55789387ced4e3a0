#pragma once

#include <string>
#include <vector>

#include "platform/core/reflect.h"
#include "platform/core/routine.h"
#include "platform/ui/widgets.h"

namespace hs {

class Camera;
class Material;
class MeshRenderer;

// The shared choice and shop panel: a dress, report pages, the car showroom and a car offer,
// a necklace and a bracelet, groceries, a tiger and a piece of land. Each opening sets one mode
// flag; closing (Done) applies what that mode needs and lets the level go on.
class UserSelection final : public Component {
  HS_COMPONENT(UserSelection)
 public:
  struct Report {
    std::string reportStatement;
    std::vector<Handle<SceneObject>> item;
    Handle<SceneObject> view;
    static constexpr const char* kRecordName = "UserSelection.Report";
    static void Reflect(Reflector<Report>& r);
  };
  struct Tiger {
    int price = 0;
    Sprite image;
    static constexpr const char* kRecordName = "UserSelection.Tiger";
    static void Reflect(Reflector<Tiger>& r);
  };

  Handle<SceneObject> nextCheckpoint;
  int prevDressNum = 0;
  int nextDressNum = 0;
  bool changeDress = false;
  bool report = false;
  Handle<Image> reportImage;
  Handle<Text> reportText;
  Handle<Button> reportButton;
  std::vector<Report> reportInfo;
  int carNum = 0;
  bool showroom = false;
  bool car = false;
  Handle<Image> showroomInfo;
  Handle<Image> carInfo;
  int carPrice = 0;
  Handle<Text> carPriceText;
  bool jewelry = false;
  bool necklace = false;
  bool bracelet = false;
  Handle<SceneObject> jewelryItems;
  Handle<Text> jewelryText;
  std::vector<Handle<Button>> jewelryItem;
  std::vector<Sprite> necklaceImage;
  std::vector<Sprite> braceletImage;
  // Optional: what she wears of the chosen item. Each item button's index picks its look in the
  // material list of the step, so the pictures and the looks come in the same order.
  Handle<SceneObject> necklaceWorn;
  std::vector<Handle<Material>> necklaceMaterial;
  Handle<SceneObject> braceletWorn;
  std::vector<Handle<Material>> braceletMaterial;
  bool grocery = false;
  Handle<SceneObject> groceryItems;
  Handle<Button> groceryBuy;
  int groceryBill = 0;
  bool tiger = false;
  int tigerNum = 0;
  int tigerPrice = 0;
  Handle<Image> tigerImage;
  Handle<Button> tigerNext;
  Handle<Button> tigerPrev;
  Handle<Text> tigerPriceText;
  std::vector<Tiger> tigers;
  bool land = false;
  Handle<Camera> landCamera;
  int landPrice = 0;
  Handle<Text> landPriceText;
  Handle<SceneObject> landBought;

  // Openings, called by the zone that activated the panel and its sub-panel.
  void ReportShow();
  void ShowroomInfo();
  void CarInfo();
  void JewelryShow();
  void GroceryShow();
  void TigerInfo();
  void LandShow();

  // The sub-panels' buttons.
  void ChangeDress(int itemNumber);
  void NextReport();
  void SelectJewelry(int x);
  void TigerNext();
  void TigerPrev();
  void Okay();

  // An item was bought with coins or a video: close the panel and go on.
  void Bought();
  // The car offer was last closed without the car being bought.
  bool carDeclined() const { return carDeclined_; }

  void OnStarted() override;
  void OnDisabled() override;
  void ValidateContent(Diagnostics& d) const;

 private:
  Routine Done();
  Routine nextReportPage();
  Routine nextJewelryStep();
  void startDone();
  void showPanel();
  void hidePanel();
  void hideSubPanel();
  void applyMode();
  void hideReportPage(int page);
  void showJewelryPictures(const std::vector<Sprite>& pictures, const char* field);
  void wearJewelry(const Handle<SceneObject>& worn, const std::vector<Handle<Material>>& looks,
                   int item, const char* field);
  void clearTiger();
  bool doneRunning_ = false;
  bool jewelryChosen_ = false;
  bool bought_ = false;
  bool carDeclined_ = false;
};

// Shows the tiger bought in an earlier level, in the look that was bought.
class UserSelected final : public Component {
  HS_COMPONENT(UserSelected)
 public:
  Handle<SceneObject> tiger;
  Handle<MeshRenderer> tigerMeshRenderer;
  std::vector<Handle<Material>> tigerMaterial;

  void OnStarted() override;

 private:
  void showTiger(int look);
};

}  // namespace hs
