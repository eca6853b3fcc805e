// Registration of the interface and economy types with the content registry: their designer fields
// and the operations content hooks may call.
#include "engine/content/Registry.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/Registration.h"
#include "game/presentation/MediaManager.h"
#include "game/ui/BestScoreLabel.h"
#include "game/ui/BoardScore.h"
#include "game/ui/BonusProgress.h"
#include "game/ui/BonusUpgrade.h"
#include "game/ui/Booster.h"
#include "game/ui/CashManager.h"
#include "game/ui/ColorBlindSwitch.h"
#include "game/ui/EventManager.h"
#include "game/ui/GameOverWindow.h"
#include "game/ui/BoardFraming.h"
#include "game/ui/HintButton.h"
#include "game/ui/IncrementManager.h"
#include "game/ui/InterfaceManager.h"
#include "game/ui/ReviveContinuation.h"
#include "game/ui/ReviveController.h"
#include "game/ui/SlotTapAim.h"
#include "game/ui/TextFit.h"

namespace {

void RegisterManager(engine::content::Registry& r) {
  using IM = InterfaceManager;
  r.Record<CustomObject>("CustomObject")
      .Field("Key", &CustomObject::Key)
      .Field("Obj", &CustomObject::Obj);
  r.Component<IM>("InterfaceManager")
      .Field("cashManager", &IM::cashManager)
      .Field("settingsAnimator", &IM::settingsAnimator)
      .Field("soundButtonIcons", &IM::soundButtonIcons)
      .Field("vibrationLineIcons", &IM::vibrationLineIcons)
      .Field("levelFromText", &IM::levelFromText)
      .Field("levelToText", &IM::levelToText)
      .Field("scoreText", &IM::scoreText)
      .Field("bestScoreText", &IM::bestScoreText)
      .Field("progressFillImage", &IM::progressFillImage)
      .Field("complimentList", &IM::complimentList)
      .Field("boostWindow", &IM::boostWindow)
      .Field("gameOverWindowCup", &IM::gameOverWindowCup)
      .Field("gameOverWindowReward", &IM::gameOverWindowReward)
      .Field("reviveMediaWindow", &IM::reviveMediaWindow)
      .Field("gameOverScoreText", &IM::gameOverScoreText)
      .Field("levelNumberText", &IM::levelNumberText)
      .Field("moneyValueText", &IM::moneyValueText)
      .Field("customObject", &IM::customObject)
      .Field("colorLayoutAnimator", &IM::colorLayoutAnimator)
      .Op("StartGame", &IM::StartGame)
      .Op("GameOver", &IM::GameOver)
      .Op("ProceedGameOver", &IM::ProceedGameOver)
      .Op("RestartGame", &IM::RestartGame)
      .Op("RestartScene", &IM::RestartScene)
      .Op("UpdateLevelProgress", &IM::UpdateLevelProgress)
      .Op("ProgressBarColor",
          static_cast<void (IM::*)(float, float, float, float)>(&IM::ProgressBarColor))
      .Op("Compliment", &IM::Compliment)
      .Op("AddMoney", &IM::AddMoney)
      .Op("AddFakeMoney", &IM::AddFakeMoney)
      .Op("WriteMoney", &IM::WriteMoney)
      .Op("WriteFakeMoney", &IM::WriteFakeMoney)
      .Op("AddScore", &IM::AddScore)
      .Op("WriteScore", &IM::WriteScore)
      .Op("SetBonus", &IM::SetBonus)
      // Operations are found by name alone, so the timed form of the boost window has its own.
      .Op("BoostWindow", static_cast<void (IM::*)(bool)>(&IM::BoostWindow))
      .Op("BoostWindowFor", static_cast<void (IM::*)(float)>(&IM::BoostWindow))
      .Op("CustomObjectActive", &IM::CustomObjectActive)
      .Op("HideLayout", &IM::HideLayout)
      .Op("SettingsWindow", &IM::SettingsWindow)
      .Op("ValidateSoundButton", &IM::ValidateSoundButton)
      .Op("ValidateHapticButton", &IM::ValidateHapticButton);
  r.Component<ColorBlindSwitch>("ColorBlindSwitch")
      .Field("icons", &ColorBlindSwitch::icons)
      .Op("Change", &ColorBlindSwitch::Change)
      .Op("Validate", &ColorBlindSwitch::Validate);
  r.Component<BestScoreLabel>("BestScoreLabel")
      .Field("text", &BestScoreLabel::text)
      .Op("Show", &BestScoreLabel::Show);
  r.Component<TextFit>("TextFit")
      .Field("maxCharacters", &TextFit::maxCharacters)
      .Check("maxCharacters",
             [](const TextFit& f) -> std::string {
               return f.maxCharacters >= 1 ? "" : "must be at least 1";
             })
      .Op("Fit", &TextFit::Fit);

  r.Component<SlotTapAim>("SlotTapAim");
  r.Component<BoardFraming>("BoardFraming")
      .Field("fill", &BoardFraming::fill)
      .Field("fillHeight", &BoardFraming::fillHeight)
      .Field("closest", &BoardFraming::closest);

  using HB = HintButton;
  r.Component<HB>("HintButton")
      .Field("price", &HB::price)
      .Field("pointer", &HB::pointer)
      .Field("paletteTurn", &HB::paletteTurn)
      .Field("glide", &HB::glide)
      .Field("priceText", &HB::priceText)
      .Field("freeText", &HB::freeText)
      .Field("look", &HB::look)
      .Field("unavailableAlpha", &HB::unavailableAlpha)
      .Field("searchNodes", &HB::searchNodes)
      .Field("sliceNodes", &HB::sliceNodes)
      .Field("sliceMilliseconds", &HB::sliceMilliseconds)
      .Field("searchSeconds", &HB::searchSeconds)
      .Field("glow", &HB::glow)
      .Field("glowPulse", &HB::glowPulse)
      .Field("OnHintShown", &HB::OnHintShown)
      .Field("OnHintRefused", &HB::OnHintRefused)
      .Op("ShowHint", &HB::ShowHint);

  using EM = EventManager;
  r.Component<EM>("EventManager")
      .Field("OnMoneyAdd", &EM::OnMoneyAdd)
      .Field("OnSoundButton", &EM::OnSoundButton)
      .Field("OnHapticButton", &EM::OnHapticButton)
      .Field("OnGDPRButton", &EM::OnGDPRButton)
      .Field("OnGameStarted", &EM::OnGameStarted)
      .Field("OnIncrementButtonSuccess", &EM::OnIncrementButtonSuccess)
      .Field("OnIncrementButtonFail", &EM::OnIncrementButtonFail)
      .Field("OnScore", &EM::OnScore)
      .Field("OnRestartButton", &EM::OnRestartButton)
      .Field("OnBoostTap", &EM::OnBoostTap)
      .Field("OnBoostEnd", &EM::OnBoostEnd)
      .Field("OnGameOver", &EM::OnGameOver)
      .Field("OnGameOverWin", &EM::OnGameOverWin)
      .Field("OnGameOverLost", &EM::OnGameOverLost)
      .Field("OnRestartGame", &EM::OnRestartGame)
      .Field("OnEachBonusCash", &EM::OnEachBonusCash)
      .Op("SettingsButtonClick", &EM::SettingsButtonClick)
      .Op("SoundButtonClick", &EM::SoundButtonClick)
      .Op("HapticButtonClick", &EM::HapticButtonClick)
      .Op("GDPRButtonClick", &EM::GDPRButtonClick)
      .Op("RestartButtonClick", &EM::RestartButtonClick)
      .Op("OnStartGameEvent", &EM::OnStartGameEvent)
      .Op("OnScoreEvent", &EM::OnScoreEvent)
      .Op("OnMoneyAddEvent", &EM::OnMoneyAddEvent)
      .Op("OnBoostEndEvent", &EM::OnBoostEndEvent)
      .Op("OnRestartGameEvent", &EM::OnRestartGameEvent)
      .Op("OnBoostTapEvent", &EM::OnBoostTapEvent)
      .Op("OnIncrementButtonEvent", &EM::OnIncrementButtonEvent)
      .Op("OnGameOverEvent", &EM::OnGameOverEvent);
}

void RegisterEconomy(engine::content::Registry& r) {
  r.Component<Cash>("Cash")
      .Field("durationScale", &Cash::durationScale)
      .Field("easeScale", &Cash::easeScale)
      .Field("durationMove", &Cash::durationMove)
      .Field("easeMove", &Cash::easeMove)
      .Field("target", &Cash::target);
  r.Component<CashManager>("CashManager")
      .Field("startDelay", &CashManager::startDelay)
      .Field("noteCount", &CashManager::noteCount)
      .Field("noteBalance", &CashManager::noteBalance)
      .Field("speed", &CashManager::speed)
      .Field("cash", &CashManager::cash)
      .Field("eventManager", &CashManager::eventManager)
      .Op("Configure", &CashManager::Configure);
  r.Component<BonusProgress>("BonusProgress")
      .Field("id", &BonusProgress::id)
      .Field("lineWhite", &BonusProgress::lineWhite)
      .Field("lineGreen", &BonusProgress::lineGreen)
      .Field("emptyState", &BonusProgress::emptyState)
      .Field("currentState", &BonusProgress::currentState)
      .Field("doneState", &BonusProgress::doneState);
  r.Component<Booster>("Booster")
      .Field("fillImage", &Booster::fillImage)
      .Field("step", &Booster::step)
      .Field("resist", &Booster::resist)
      .Field("eventManager", &Booster::eventManager);

  r.Record<IncrementData>("IncrementData")
      .Field("Key", &IncrementData::Key)
      .Field("Title1", &IncrementData::Title1)
      .Field("Title2", &IncrementData::Title2)
      .Field("Value", &IncrementData::Value)
      .Field("ValueStep", &IncrementData::ValueStep)
      .Field("Price", &IncrementData::Price)
      .Field("Percentage", &IncrementData::Percentage)
      .Field("PriceStep", &IncrementData::PriceStep)
      .Field("ValuePrefix", &IncrementData::ValuePrefix)
      .Field("ValutFormat", &IncrementData::ValutFormat)
      .Field("MoneyColors", &IncrementData::MoneyColors)
      .Field("Button", &IncrementData::Button);
  r.Component<IncrementButton>("IncrementButton")
      .Field("header1Text", &IncrementButton::header1Text)
      .Field("header2Text", &IncrementButton::header2Text)
      .Field("valueText", &IncrementButton::valueText)
      .Field("priceText", &IncrementButton::priceText)
      .Field("price", &IncrementButton::price)
      .Op("Click", &IncrementButton::Click);
  r.Component<IncrementManager>("IncrementManager")
      .Field("drawInstant", &IncrementManager::drawInstant)
      .Field("data", &IncrementManager::data)
      .Required("buttonTemplate", &IncrementManager::buttonTemplate,
                "the upgrade buttons are copies of it")
      .Field("buttonParent", &IncrementManager::buttonParent)
      .Op("LoadData", &IncrementManager::LoadData)
      .Op("CreateButtons", &IncrementManager::CreateButtons)
      .Op("DeleteButtons", &IncrementManager::DeleteButtons)
      .Op("UpdateData", &IncrementManager::UpdateData);
}

void RegisterEndWindows(engine::content::Registry& r) {
  r.Component<GameOverWindow>("GameOverWindow")
      .Field("stars", &GameOverWindow::stars)
      .Field("cup", &GameOverWindow::cup)
      .Field("starDelay", &GameOverWindow::starDelay)
      .Field("startDelay", &GameOverWindow::startDelay);
  r.Component<ReviveController>("ReviveController")
      .Field("duration", &ReviveController::duration)
      .Field("delay", &ReviveController::delay)
      .Field("skipDuration", &ReviveController::skipDuration)
      .Field("levelText", &ReviveController::levelText)
      .Field("timerText", &ReviveController::timerText)
      .Field("timerTextAnimator", &ReviveController::timerTextAnimator)
      .Field("button", &ReviveController::button)
      .Op("ContinueButtonClick", &ReviveController::ContinueButtonClick)
      .Op("SkipButtonClick", &ReviveController::SkipButtonClick);
  r.Component<BoardScore>("BoardScore")
      .Field("pointsPerPiece", &BoardScore::pointsPerPiece)
      .Field("pointsPerSpareMove", &BoardScore::pointsPerSpareMove)
      .Field("breakdownText", &BoardScore::breakdownText)
      .Op("Add", &BoardScore::Add)
      .Op("Refresh", &BoardScore::Refresh);
  r.Component<BonusUpgrade>("BonusUpgrade")
      .Field("cashManager", &BonusUpgrade::cashManager)
      .Field("upgradeKey", &BonusUpgrade::upgradeKey)
      .Op("Apply", &BonusUpgrade::Apply);
  r.Component<ReviveContinuation>("ReviveContinuation")
      .Field("extraMoves", &ReviveContinuation::extraMoves)
      .Field("starShownState", &ReviveContinuation::starShownState)
      .Field("extraMovesUpgradeKey", &ReviveContinuation::extraMovesUpgradeKey)
      .Field("grantedMovesText", &ReviveContinuation::grantedMovesText)
      .Field("grantedMovesFormat", &ReviveContinuation::grantedMovesFormat)
      .Op("Continue", &ReviveContinuation::Continue)
      .Op("Decline", &ReviveContinuation::Decline);

  using MM = MediaManager;
  r.Component<MM>("MediaManager")
      .Field("showInterstitialGameOver", &MM::showInterstitialGameOver)
      .Field("interstitialInterval", &MM::interstitialInterval)
      .Field("showReviveVideo", &MM::showReviveVideo)
      .Field("OnGameOverInterstitialStart", &MM::OnGameOverInterstitialStart)
      .Field("OnGameOverInterstitialEnd", &MM::OnGameOverInterstitialEnd)
      .Field("OnReviveWindowShow", &MM::OnReviveWindowShow)
      .Field("OnReviveVideoSuccess", &MM::OnReviveVideoSuccess)
      .Field("OnReviveVideoFail", &MM::OnReviveVideoFail)
      .Op("InterstitialReady", &MM::InterstitialReady)
      .Op("InterstitialGameOver", &MM::InterstitialGameOver)
      .Op("InterstitialGameOverCallback", &MM::InterstitialGameOverCallback)
      .Op("OnReviveWindowShowEvent", &MM::OnReviveWindowShowEvent)
      .Op("OnReviveVideoSuccessEvent", &MM::OnReviveVideoSuccessEvent)
      .Op("OnReviveVideoFailEvent", &MM::OnReviveVideoFailEvent)
      .Op("Banner", &MM::Banner)
      .Op("CrossPromo", &MM::CrossPromo);
}

}  // namespace

void RegisterInterface(engine::content::Registry& registry) {
  RegisterManager(registry);
  RegisterEconomy(registry);
  RegisterEndWindows(registry);
}
