// Registration of the engine's own component types, records and enums with the content registry:
// UI, rendering, physics, animation and the small hook components.
#include "engine/anim/Animator.h"
#include <utility>
#include <vector>

#include "engine/content/Registry.h"
#include "engine/core/HookRaisers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBlur.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/CameraShake.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/VirtualCamera.h"
#include "engine/services/AdvertStandIn.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::content {
namespace {

void RegisterUI(Registry& r) {
  r.Enum<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                    {"UpperCenter", TextAnchor::UpperCenter},
                                    {"UpperRight", TextAnchor::UpperRight},
                                    {"MiddleLeft", TextAnchor::MiddleLeft},
                                    {"MiddleCenter", TextAnchor::MiddleCenter},
                                    {"MiddleRight", TextAnchor::MiddleRight},
                                    {"LowerLeft", TextAnchor::LowerLeft},
                                    {"LowerCenter", TextAnchor::LowerCenter},
                                    {"LowerRight", TextAnchor::LowerRight}});
  r.Enum<Image::Shape>("ImageShape", {{"Rect", Image::Shape::Rect},
                                      {"RoundedRect", Image::Shape::RoundedRect},
                                      {"Circle", Image::Shape::Circle},
                                      {"Sprite", Image::Shape::Sprite}});
  r.Enum<Image::FillMethod>("FillMethod", {{"None", Image::FillMethod::None},
                                           {"Horizontal", Image::FillMethod::Horizontal},
                                           {"Vertical", Image::FillMethod::Vertical},
                                           {"Radial360", Image::FillMethod::Radial360}});
  r.Record<RectOffset>("RectOffset")
      .Field("left", &RectOffset::left)
      .Field("right", &RectOffset::right)
      .Field("top", &RectOffset::top)
      .Field("bottom", &RectOffset::bottom);

  r.Component<Canvas>("Canvas")
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("sortingOrder", &Canvas::sortingOrder);
  r.Component<RectTransform>("RectTransform")
      .Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta);
  r.Component<Image>("Image")
      .Field("color", &Image::color)
      .Field("shape", &Image::shape)
      .Field("sprite", &Image::sprite)
      .Field("cornerRadius", &Image::cornerRadius)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillAmount", &Image::fillAmount)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("raycastTarget", &Image::raycastTarget)
      .Check("sprite", [](const Image& i) { return SpriteNameProblem(i.sprite); })
      .Op("SetFillAmount", &Image::SetFillAmount);
  r.Component<Text>("Text")
      .Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("color", &Text::color)
      .Field("alignment", &Text::alignment)
      .Field("bold", &Text::bold)
      .Field("wrap", &Text::wrap)
      .Field("raycastTarget", &Text::raycastTarget)
      .Op("SetText", &Text::SetText);
  r.Component<Button>("Button")
      .Field("onClick", &Button::onClick)
      .Field("interactable", &Button::interactable)
      .Field("normalColor", &Button::normalColor)
      .Field("pressedColor", &Button::pressedColor)
      .Field("disabledColor", &Button::disabledColor)
      .Op("Click", &Button::Click);
  r.Component<CanvasGroup>("CanvasGroup")
      .Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Op("SetAlpha", &CanvasGroup::SetAlpha);
  r.Component<HorizontalLayoutGroup>("HorizontalLayoutGroup")
      .Field("spacing", &HorizontalLayoutGroup::spacing)
      .Field("padding", &HorizontalLayoutGroup::padding)
      .Field("childAlignment", &HorizontalLayoutGroup::childAlignment)
      .Field("childControlHeight", &HorizontalLayoutGroup::childControlHeight)
      .Field("reverseArrangement", &HorizontalLayoutGroup::reverseArrangement);
  r.Component<EventTrigger>("EventTrigger")
      .Field("onPointerDown", &EventTrigger::onPointerDown)
      .Field("onPointerUp", &EventTrigger::onPointerUp)
      .Field("onPointerClick", &EventTrigger::onPointerClick)
      .Field("onBeginDrag", &EventTrigger::onBeginDrag)
      .Field("onDrag", &EventTrigger::onDrag)
      .Field("onEndDrag", &EventTrigger::onEndDrag)
      .Field("dragThreshold", &EventTrigger::dragThreshold);
}

void RegisterRender(Registry& r) {
  r.Record<Material>("Material").Field("name", &Material::name).Field("color", &Material::color);
  r.Enum<CameraBlendStyle>("CameraBlendStyle", {{"Cut", CameraBlendStyle::Cut},
                                                {"EaseInOut", CameraBlendStyle::EaseInOut},
                                                {"Linear", CameraBlendStyle::Linear}});
  r.Record<CameraBlendRule>("CameraBlendRule")
      .Field("from", &CameraBlendRule::from)
      .Field("to", &CameraBlendRule::to)
      .Field("style", &CameraBlendRule::style)
      .Field("time", &CameraBlendRule::time);

  {
    // The symbols a mesh may carry (the colour-blind mode's), by the renderer's own names.
    std::vector<std::pair<const char*, MeshSymbol>> symbols;
    for (int i = 0; i < static_cast<int>(MeshSymbol::Count); ++i) {
      const auto s = static_cast<MeshSymbol>(i);
      symbols.emplace_back(MeshSymbolName(s), s);
    }
    r.Enum<MeshSymbol>("MeshSymbol", symbols);
  }
  r.Component<MeshRenderer>("MeshRenderer")
      .Field("mesh", &MeshRenderer::mesh)
      .Field("materials", &MeshRenderer::materials)
      .Field("visible", &MeshRenderer::visible)
      .Check("mesh", [](const MeshRenderer& m) { return MeshNameProblem(m.mesh); });
  r.Component<Camera>("Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("backgroundColor", &Camera::backgroundColor);
  r.Component<VirtualCamera>("VirtualCamera")
      .Field("priority", &VirtualCamera::priority)
      .Field("fieldOfView", &VirtualCamera::fieldOfView);
  r.Component<CameraBrain>("CameraBrain")
      .Field("defaultBlendStyle", &CameraBrain::defaultBlendStyle)
      .Field("defaultBlendTime", &CameraBrain::defaultBlendTime)
      .Field("customBlends", &CameraBrain::customBlends);
  r.Component<CameraShake>("CameraShake")
      .Field("duration", &CameraShake::duration)
      .Field("amplitude", &CameraShake::amplitude)
      .Field("rotationAmplitude", &CameraShake::rotationAmplitude)
      .Field("frequency", &CameraShake::frequency)
      .Field("fadeOut", &CameraShake::fadeOut)
      .Op("Play", &CameraShake::Play)
      .Op("PlayFeedbacks", &CameraShake::PlayFeedbacks)
      .Op("Stop", &CameraShake::Stop);
  r.Component<CameraBlur>("CameraBlur")
      .Field("blurSize", &CameraBlur::blurSize)
      .Field("iterations", &CameraBlur::iterations)
      .Op("SetBlurSize", &CameraBlur::SetBlurSize);
  r.Component<Light>("Light")
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("ambient", &Light::ambient);
  r.Component<ParticleEmitter>("ParticleEmitter")
      .Field("count", &ParticleEmitter::count)
      .Field("lifetime", &ParticleEmitter::lifetime)
      .Field("lifetimeRandom", &ParticleEmitter::lifetimeRandom)
      .Field("speed", &ParticleEmitter::speed)
      .Field("speedRandom", &ParticleEmitter::speedRandom)
      .Field("spreadAngle", &ParticleEmitter::spreadAngle)
      .Field("gravity", &ParticleEmitter::gravity)
      .Field("drag", &ParticleEmitter::drag)
      .Field("size", &ParticleEmitter::size)
      .Field("sizeRandom", &ParticleEmitter::sizeRandom)
      .Field("spin", &ParticleEmitter::spin)
      .Field("colors", &ParticleEmitter::colors)
      .Field("playOnEnable", &ParticleEmitter::playOnEnable)
      .Field("seed", &ParticleEmitter::seed)
      .Op("Play", &ParticleEmitter::Play)
      .Op("Clear", &ParticleEmitter::Clear);
}

void RegisterPhysics(Registry& r) {
  r.Component<BoxCollider>("BoxCollider")
      .Field("center", &BoxCollider::center)
      .Field("size", &BoxCollider::size)
      .Field("isTrigger", &BoxCollider::isTrigger);
}

void RegisterAnimation(Registry& r) {
  r.Enum<AnimProperty>("AnimProperty", {{"Alpha", AnimProperty::Alpha},
                                        {"Scale", AnimProperty::Scale},
                                        {"LocalPosition", AnimProperty::LocalPosition},
                                        {"Active", AnimProperty::Active}});
  r.Record<AnimKey>("AnimKey")
      .Field("time", &AnimKey::time)
      .Field("value", &AnimKey::value)
      .Field("vector", &AnimKey::vector)
      .Field("active", &AnimKey::active)
      .Field("ease", &AnimKey::ease);
  r.Record<AnimTrack>("AnimTrack")
      .Field("path", &AnimTrack::path)
      .Field("property", &AnimTrack::property)
      .Field("keys", &AnimTrack::keys);
  r.Record<AnimEvent>("AnimEvent")
      .Field("time", &AnimEvent::time)
      .Field("name", &AnimEvent::name)
      .Field("hook", &AnimEvent::hook);
  r.Record<AnimState>("AnimState")
      .Field("name", &AnimState::name)
      .Field("tracks", &AnimState::tracks)
      .Field("events", &AnimState::events)
      .Field("length", &AnimState::length)
      .Field("loop", &AnimState::loop)
      .Field("speed", &AnimState::speed);
  r.Record<AnimParameter>("AnimParameter")
      .Field("name", &AnimParameter::name)
      .Field("value", &AnimParameter::value);
  r.Record<AnimTransition>("AnimTransition")
      .Field("from", &AnimTransition::from)
      .Field("to", &AnimTransition::to)
      .Field("parameter", &AnimTransition::parameter)
      .Field("value", &AnimTransition::value)
      .Field("hasExitTime", &AnimTransition::hasExitTime)
      .Field("exitTime", &AnimTransition::exitTime);
  r.Component<Animator>("Animator")
      .Field("states", &Animator::states)
      .Field("parameters", &Animator::parameters)
      .Field("transitions", &Animator::transitions)
      .Field("entryState", &Animator::entryState)
      .Op("Play", &Animator::Play)
      .Op("SetBool", &Animator::SetBool);
}

void RegisterServices(Registry& r) {
  r.Component<FirstFrameHook>("FirstFrameHook")
      .Field("OnFirstFrame", &FirstFrameHook::OnFirstFrame);
  r.Component<EnableHook>("EnableHook").Field("OnEnabled", &EnableHook::OnEnabled);
  r.Component<AdvertStandIn>("AdvertStandIn")
      .Field("interstitialSeconds", &AdvertStandIn::interstitialSeconds)
      .Field("rewardedSeconds", &AdvertStandIn::rewardedSeconds)
      .Field("pauseGame", &AdvertStandIn::pauseGame)
      .Field("interstitialCard", &AdvertStandIn::interstitialCard)
      .Field("rewardedCard", &AdvertStandIn::rewardedCard)
      .Field("countdownText", &AdvertStandIn::countdownText)
      .Field("OnInterstitialShown", &AdvertStandIn::OnInterstitialShown)
      .Field("OnInterstitialClosed", &AdvertStandIn::OnInterstitialClosed)
      .Field("OnRewardedShown", &AdvertStandIn::OnRewardedShown)
      .Field("OnRewardedCompleted", &AdvertStandIn::OnRewardedCompleted)
      .Field("OnRewardedClosed", &AdvertStandIn::OnRewardedClosed)
      .Op("ShowInterstitial", &AdvertStandIn::ShowInterstitial)
      .Op("ShowRewarded", &AdvertStandIn::ShowRewarded)
      .Op("Close", &AdvertStandIn::Close);
}

}  // namespace

void RegisterEngineTypes() {
  Registry& r = Registry::Get();
  RegisterUI(r);
  RegisterRender(r);
  RegisterPhysics(r);
  RegisterAnimation(r);
  RegisterServices(r);
}

}  // namespace engine::content
