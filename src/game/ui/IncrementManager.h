// Upgrades bought with money: the records, the buttons built for them, and the purchase step that
// raises value and price and stores both.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}
class IncrementButton;

// One upgrade, set up by designers. Value and Price start as the designer values and are replaced
// by the saved ones on load.
struct IncrementData {
  std::string Key;
  std::string Title1;
  std::string Title2;
  float Value = 0.0f;
  float ValueStep = 0.0f;
  int Price = 0;
  bool Percentage = false;
  int PriceStep = 0;
  std::string ValuePrefix;
  std::string ValutFormat;
  std::vector<engine::Color> MoneyColors;  // 0: affordable, 1: not affordable
  IncrementButton* Button = nullptr;
};

class IncrementManager : public engine::Behaviour<IncrementManager> {
 public:
  static constexpr const char* kTypeName = "IncrementManager";
  static constexpr int kExecutionOrder = 300;

  static inline IncrementManager* get = nullptr;

  bool drawInstant = false;
  std::vector<IncrementData> data;
  engine::SceneObject* buttonTemplate = nullptr;
  engine::Transform* buttonParent = nullptr;

  void Awake() override;
  void OnDestroy() override;

  // Set-up operations, bound in content (nothing in the code calls them): load, build, then refresh
  // whenever money or a price changes; DeleteButtons undoes CreateButtons.
  void LoadData();
  void CreateButtons();
  void DeleteButtons();
  void UpdateData();

  IncrementData* GetData(const std::string& key);
  void ExecuteIncrement(IncrementData& increment);

 private:
  void SaveData();
  void DrawButtons();
};

class IncrementButton : public engine::Behaviour<IncrementButton> {
 public:
  static constexpr const char* kTypeName = "IncrementButton";

  engine::Text* header1Text = nullptr;
  engine::Text* header2Text = nullptr;
  engine::Text* valueText = nullptr;
  engine::Text* priceText = nullptr;
  static constexpr std::size_t kNoRecord = static_cast<std::size_t>(-1);
  // The record shown, by its place in the manager's list (set by Configure): a pointer into the
  // list would dangle once the list grows.
  std::size_t record = kNoRecord;
  int price = 0;  // the price paid by the last purchase

  // Shows record `index` of the manager's list.
  void Configure(IncrementManager& owner, std::size_t index);
  // The record shown, in the live manager's list; null without a manager or record.
  IncrementData* Record() const;
  void Click();
};
