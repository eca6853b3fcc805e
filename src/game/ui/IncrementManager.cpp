// Upgrade bodies: loading and saving the records, building and refreshing their buttons, the
// purchase step and the click.
#include "game/ui/IncrementManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Text.h"
#include "game/progress/Core.h"
#include "game/progress/KIT.h"
#include "game/progress/Saturating.h"
#include "game/ui/EventManager.h"
#include "game/ui/InterfaceManager.h"
#include "game/ui/ValueFormat.h"

namespace {
// Keeps each upgrade's value and price in the save store and shows the records through buttons
// copied from one template. Data goes from the store into the records, from there into the button
// labels, and a click comes back through Record to ExecuteIncrement, which raises both numbers and
// saves them. Load before building, or the buttons show the designer values until the next
// UpdateData. Buttons remember a position in the list, so the records must keep their order while
// buttons exist. A click does not redraw its own button; UpdateData does that.
constexpr const char* kDrawInstantKey = "IncrementDrawInstant";

// A record with Key "Speed" is stored under Speed_VALUE and Speed_PRICE. Two records with one Key
// would share both entries, and a renamed Key no longer finds its saved progress.
std::string ValueKey(const IncrementData& d) { return d.Key + "_VALUE"; }
std::string PriceKey(const IncrementData& d) { return d.Key + "_PRICE"; }

bool ButtonAlive(const IncrementButton* b) {
  return b && b->OwnerPtr() && !b->Object().IsDestroyed();
}
}  // namespace

void IncrementManager::Awake() { get = this; }

void IncrementManager::OnDestroy() {
  // Clears the pointer only while it still names this manager, so one that registered later stays
  // reachable.
  if (get == this) get = nullptr;
}

void IncrementManager::LoadData() {
  auto& store = engine::SaveStore::Get();
  for (IncrementData& d : data) {
    // A mistyped key reads as the designer value; a saved price is never negative.
    float value = store.GetFloat(ValueKey(d), d.Value);
    // NaN or infinity would survive each later ValueStep and be saved again, so the record keeps
    // the value it has.
    if (std::isfinite(value)) d.Value = value;
    d.Price = std::max(store.GetInt(PriceKey(d), d.Price), 0);
  }
}

void IncrementManager::SaveData() {
  auto& store = engine::SaveStore::Get();
  for (const IncrementData& d : data) {
    store.SetFloat(ValueKey(d), d.Value);
    store.SetInt(PriceKey(d), d.Price);
  }
}

void IncrementManager::CreateButtons() {
  if (data.empty() || !buttonTemplate) return;
  for (std::size_t i = 0; i < data.size(); ++i) {
    IncrementData& d = data[i];
    engine::SceneObject* copy = engine::Instantiate(*buttonTemplate, buttonParent);
    if (!copy) continue;
    IncrementButton* button = copy->GetComponent<IncrementButton>();
    copy->transform().SetParent(buttonParent, false);
    // Scale and position are local to the parent, so they are set after parenting.
    copy->transform().localScale = glm::vec3(1.0f);
    copy->transform().localPosition = glm::vec3(0.0f);
    copy->name = "Button " + d.Key;
    // Overwrites the pointer to any earlier button, so run DeleteButtons before building a second
    // time.
    d.Button = button;
    if (button) button->Configure(*this, i);
  }
}

void IncrementManager::DeleteButtons() {
  for (IncrementData& d : data) {
    if (!ButtonAlive(d.Button)) continue;
    engine::DestroyImmediate(d.Button->OwnerPtr());
    // The object is gone at this point, and ButtonAlive would read through a stale pointer on the
    // next pass.
    d.Button = nullptr;
  }
}

void IncrementManager::UpdateData() {
  if (data.empty()) return;
  for (std::size_t i = 0; i < data.size(); ++i)
    if (ButtonAlive(data[i].Button)) data[i].Button->Configure(*this, i);
  DrawButtons();
}

// Keeps the buttons hidden until the player can afford one upgrade, then shows them for good. With
// prices 50 and 100, a balance of 30 hides both; 60 shows both and stores the key; after a
// purchase leaves 10, the key still keeps them shown.
void IncrementManager::DrawButtons() {
  if (drawInstant) return;
  auto& store = engine::SaveStore::Get();
  bool mustSave = true;
  // The key's presence is what counts, not its value. Setting drawInstant also makes later calls
  // return at once.
  if (store.HasKey(kDrawInstantKey)) {
    drawInstant = true;
    mustSave = false;
  }
  bool affordable = false;
  for (const IncrementData& d : data)
    if (KIT::Data::Money >= d.Price) affordable = true;
  const bool show = affordable || drawInstant;
  if (show && mustSave) store.SetBool(kDrawInstantKey, true);
  for (IncrementData& d : data)
    if (ButtonAlive(d.Button)) d.Button->Object().SetActive(show);
}

IncrementData* IncrementManager::GetData(const std::string& key) {
  // The result points into the list, so do not hold it while records are added.
  for (IncrementData& d : data)
    if (d.Key == key) return &d;
  return nullptr;
}

// Takes no money and checks no balance; Click does both. With Percentage set, a price of 250 and a
// step of 5 give 12.5, rounded to 12, so the next price is 262.
void IncrementManager::ExecuteIncrement(IncrementData& increment) {
  int step = increment.PriceStep;
  if (increment.Percentage) {
    // Single-precision, then to the nearest integer with halves to even (12.5 -> 12, 13.5 -> 14);
    // nearbyint follows the default rounding mode, which is exactly that.
    const float f =
        static_cast<float>(increment.Price) / 100.0f * static_cast<float>(increment.PriceStep);
    step = sat::FromFloat(std::nearbyint(f));
  }
  increment.Price = sat::Add(increment.Price, step);
  increment.Value += increment.ValueStep;
  SaveData();
}

// ---- IncrementButton ----------------------------------------------------------------------------

void IncrementButton::Configure(IncrementManager& owner, std::size_t index) {
  // An index past the end leaves the labels as they were and makes Click do nothing.
  record = index < owner.data.size() ? index : kNoRecord;
  if (record == kNoRecord) return;
  const IncrementData& increment = owner.data[index];
  if (header1Text) header1Text->text = increment.Title1;
  if (header2Text) header2Text->text = increment.Title2;
  if (valueText)
    valueText->text =
        increment.ValuePrefix + " " + FormatValue(increment.Value, increment.ValutFormat);
  if (!priceText) return;
  priceText->text = Core::FormatNumber(static_cast<float>(increment.Price), 10000.0f);
  const size_t colour = KIT::Data::Money >= increment.Price ? 0 : 1;
  if (colour < increment.MoneyColors.size()) priceText->color = increment.MoneyColors[colour];
  const size_t n = priceText->text.size();
  if (n >= 1 && n <= 3)
    priceText->fontSize = 33;
  else if (n == 4)
    priceText->fontSize = 28;
  else if (n == 5)
    priceText->fontSize = 24;
  else
    priceText->fontSize = 22;
}

IncrementData* IncrementButton::Record() const {
  IncrementManager* owner = IncrementManager::get;
  // kNoRecord is the largest size_t, so the range test rejects it too.
  return owner && record < owner->data.size() ? &owner->data[record] : nullptr;
}

void IncrementButton::Click() {
  IncrementData* data = Record();
  if (!data) return;
  EventManager* hub = KIT::Manager ? KIT::Manager->Events() : nullptr;
  if (KIT::Data::Money >= data->Price) {
    // A price below zero (a hand-edited save, a designer's negative step) is free, never a payout.
    price = std::max(data->Price, 0);
    // Raises data->Price, which is why the amount to pay was copied first. At a price of 100 with
    // a fixed step of 20, the record moves to 120 and the player pays 100.
    if (IncrementManager::get) IncrementManager::get->ExecuteIncrement(*data);
    if (InterfaceManager::get) InterfaceManager::get->AddMoney(-price, true);
    // The new price is stored at once; so is the balance that paid it. Otherwise a purchase made
    // after the level's save (on the end screen) or before a restart would come back for free.
    engine::SaveStore::Get().SetInt(SaveKeys::kMoney, KIT::Data::Money);
    if (hub) hub->OnIncrementButtonEvent(true);
  } else if (hub) {
    hub->OnIncrementButtonEvent(false);
  }
}
