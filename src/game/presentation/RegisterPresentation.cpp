// Content registration of the presentation components: the environment shaker, the hint hand and
// arrow, the window drawer, the keyed pool and the small scene components, the frame-time readout
// and the joystick.
#include "engine/content/Registry.h"
#include "engine/render/CameraBlur.h"
#include "engine/ui/RectTransform.h"
#include "game/Registration.h"
#include "game/presentation/ArrowAnimator.h"
#include "game/presentation/CustomEvent.h"
#include "game/presentation/EnvironmentShaker.h"
#include "game/presentation/FPSDisplay.h"
#include "game/presentation/HandUI.h"
#include "game/presentation/Joystick.h"
#include "game/presentation/JoystickController.h"
#include "game/presentation/LifeTime.h"
#include "game/presentation/Pool.h"
#include "game/presentation/Rotate.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "game/board/Item.h"
#include "game/presentation/SymbolMark.h"
#include "game/presentation/TapReaction.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Text.h"
#include "game/presentation/TwistHint.h"
#include "game/ui/UILayoutItem.h"
#include "game/presentation/WindowDrawer.h"

void RegisterPresentation(engine::content::Registry& r) {
  r.Record<TwistHint::Entry>("TwistHint.Entry")
      .Field("Level", &TwistHint::Entry::Level)
      .Field("Text", &TwistHint::Entry::Text);
  r.Component<TwistHint>("TwistHint")
      .Field("hints", &TwistHint::hints)
      .Field("animator", &TwistHint::animator)
      .Field("text", &TwistHint::text)
      .Field("bubble", &TwistHint::bubble)
      .Field("floor", &TwistHint::floor)
      .Field("ceiling", &TwistHint::ceiling)
      .Field("margin", &TwistHint::margin)
      .Field("smallest", &TwistHint::smallest);

  r.Component<EnvironmentShaker>("EnvironmentShaker")
      .Field("duration", &EnvironmentShaker::duration)
      .Field("strength", &EnvironmentShaker::strength)
      .Field("ease", &EnvironmentShaker::ease);

  r.Component<HandUI>("HandUI")
      .Field("handImage", &HandUI::handImage)
      .Field("followOffset", &HandUI::followOffset)
      .Field("downOffset", &HandUI::downOffset)
      .Field("upOffset", &HandUI::upOffset)
      .Field("clickDuration", &HandUI::clickDuration)
      .Field("clickEase", &HandUI::clickEase)
      .Field("defaultPosition", &HandUI::defaultPosition);
  r.Component<ArrowAnimator>("ArrowAnimator")
      .Field("offset", &ArrowAnimator::offset)
      .Field("duration", &ArrowAnimator::duration)
      .Field("ease", &ArrowAnimator::ease)
      .Field("position", &ArrowAnimator::position);

  r.Record<WindowDrawer::PanelData>("WindowDrawer.PanelData")
      .Field("Panel", &WindowDrawer::PanelData::Panel)
      .Field("Delay", &WindowDrawer::PanelData::Delay);
  r.Component<WindowDrawer>("WindowDrawer")
      .Field("panels", &WindowDrawer::panels)
      .Field("blurDuration", &WindowDrawer::blurDuration)
      .Field("blurSize", &WindowDrawer::blurSize)
      .Field("cameraBlur", &WindowDrawer::cameraBlur)
      .Field("tweenKeyBlurSize", &WindowDrawer::tweenKeyBlurSize)
      .Op("Blur", &WindowDrawer::Blur)
      .Op("ShowAllPanels", &WindowDrawer::ShowAllPanels)
      .Op("HideAllPanels", &WindowDrawer::HideAllPanels);

  r.Record<PoolTemplate>("PoolTemplate")
      .Field("Key", &PoolTemplate::Key)
      .Field("Template", &PoolTemplate::Template);
  r.Component<Pool>("Pool").Field("poolTemplates", &Pool::poolTemplates);

  r.Enum<LifeTime::DisableType>(
      "LifeTime.DisableType",
      {{"POOL", LifeTime::DisableType::POOL}, {"STANDARD", LifeTime::DisableType::STANDARD}});
  r.Component<LifeTime>("LifeTime")
      .Field("lifeTime", &LifeTime::lifeTime)
      .Field("disableType", &LifeTime::disableType)
      .Field("OnEnableEvent", &LifeTime::OnEnableEvent)
      .Field("OnDisableEvent", &LifeTime::OnDisableEvent);

  r.Record<EventList>("EventList")
      .Field("Tag", &EventList::Tag)
      .Field("EnterTrigger", &EventList::EnterTrigger)
      .Field("StayTrigger", &EventList::StayTrigger)
      .Field("ExitTrigger", &EventList::ExitTrigger);
  r.Component<CustomEvent>("CustomEvent")
      .Field("eventList", &CustomEvent::eventList)
      .Field("showGizmo", &CustomEvent::showGizmo)
      .Field("gizmoColor", &CustomEvent::gizmoColor);

  r.Enum<Rotate::WhichWayToRotate>("Rotate.WhichWayToRotate",
                                   {{"AroundX", Rotate::WhichWayToRotate::AroundX},
                                    {"AroundY", Rotate::WhichWayToRotate::AroundY},
                                    {"AroundZ", Rotate::WhichWayToRotate::AroundZ}});
  r.Component<Rotate>("Rotate")
      .Field("RotationSpeed", &Rotate::RotationSpeed)
      .Field("Way", &Rotate::Way);

  r.Component<SymbolMark>("SymbolMark")
      .Field("item", &SymbolMark::item)
      .Field("button", &SymbolMark::button)
      .Field("mark", &SymbolMark::mark)
      .Field("repeats", &SymbolMark::repeats)
      .Field("upright", &SymbolMark::upright)
      .Field("image", &SymbolMark::image);

  r.Component<TapReaction>("TapReaction")
      .Field("target", &TapReaction::target)
      .Field("wobbleDuration", &TapReaction::wobbleDuration)
      .Field("wobbleStrength", &TapReaction::wobbleStrength)
      .Field("wobbleVibrato", &TapReaction::wobbleVibrato);

  r.Component<FPSDisplay>("FPSDisplay").Field("deltaTime", &FPSDisplay::deltaTime);

  r.Record<Joystick>("Joystick")
      .Field("stick", &Joystick::stick)
      .Field("stickRect", &Joystick::stickRect)
      .Field("backgroundImage", &Joystick::backgroundImage)
      .Field("stickMovementThreshold", &Joystick::stickMovementThreshold)
      .Field("positionX", &Joystick::positionX)
      .Field("positionY", &Joystick::positionY)
      .Field("angle", &Joystick::angle)
      .Field("moveJoystickBaseOnDrag", &Joystick::moveJoystickBaseOnDrag);
  using JC = JoystickController;
  r.Component<JC>("JoystickController")
      .Field("stick", &JC::stick)
      .Field("backgroundImage", &JC::backgroundImage)
      .Field("areaForStickyJoystick", &JC::areaForStickyJoystick)
      .Field("stickMovementThreshold", &JC::stickMovementThreshold)
      .Field("sticky", &JC::sticky)
      .Field("moveJoystickBaseOnDrag", &JC::moveJoystickBaseOnDrag)
      .Field("freezeX", &JC::freezeX)
      .Field("freezeY", &JC::freezeY)
      .Field("joystick", &JC::joystick)
      .Op("Init", &JC::Init)
      .Op("Move", static_cast<void (JC::*)()>(&JC::Move))
      .Op("ReturnToNormalPosition", &JC::ReturnToNormalPosition)
      .Op("OnStickyPointerDown", static_cast<void (JC::*)()>(&JC::OnStickyPointerDown))
      .Op("OnStickyPointerUp", static_cast<void (JC::*)()>(&JC::OnStickyPointerUp));
}
