/*
 * Describes the game's HUD, mission and menu components to the type registry, pairing strings with
 * the C++ fields and methods they stand for. RegisterSpineTypes is the entry point: it first
 * registers the engine types that the components refer to, then passes one registry to three
 * helpers, grouped by area. A static flag makes repeated calls harmless to the registry's
 * contents. The strings follow the C++ spelling, odd spellings included, so renaming a member and
 * its string together also changes the name by which it is looked up.
 */
#include "game/presentation/SpineTypes.h"

#include "engine/audio/AudioModule.h"
#include "engine/content/ScreenTransition.h"
#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/UITween.h"
#include "game/core/InstanceManager.h"
#include "game/frontend/BGM.h"
#include "game/frontend/GameplayMusicPerLevel.h"
#include "game/frontend/LevelSelection.h"
#include "game/frontend/MainMenu.h"
#include "game/frontend/Splash.h"
#include "game/missions/BombTrigger.h"
#include "game/missions/ButtonEventsAssign.h"
#include "game/missions/ButtonInvoker.h"
#include "game/missions/ConditionalTriggerEvents.h"
#include "game/missions/DelayTriggerEvent.h"
#include "game/missions/EventTriggersDelay.h"
#include "game/missions/LookAtTrigger.h"
#include "game/missions/MakeChildEvent.h"
#include "game/missions/NumberOfEnemiyLeft.h"
#include "game/missions/ObjectiveCounter.h"
#include "game/missions/OnMouseDownEvents.h"
#include "game/missions/Stars_Handler.h"
#include "game/missions/Timer.h"
#include "game/missions/TriggerEvents.h"
#include "game/presentation/CityActivator.h"
#include "game/presentation/EnvironmentSceneLoadManager.h"
#include "game/presentation/FadeCall.h"
#include "game/presentation/Fading.h"
#include "game/presentation/UIManager.h"

namespace game {

using namespace engine;

namespace {

// Covers the HUD manager, the instance manager, the fader, the environment loader and the city
// activator. The local aliases merely shorten the member pointers; the registered names are the
// full strings.
void RegisterHud(TypeRegistry& r) {
    using U = UIManager;
    // The registrar in UIManager.cpp lists the same fields and methods, so a member added or
    // renamed here needs the same change there. Run-time state such as isFocus, isAbilityCooldown
    // and LastReward is left out, as is ObjSliderHit, which C++ code must call directly because it
    // is not available by name here.
    r.Component<U>("UIManager")
        .Field("InitFromGameManager", &U::InitFromGameManager)
        .Field("ActionButton", &U::ActionButton)
        .Field("ControlsGroup", &U::ControlsGroup)
        .Field("HUDIndicatorGroup", &U::HUDIndicatorGroup)
        .Field("TimelineCanvas", &U::TimelineCanvas)
        .Field("HintPanel", &U::HintPanel)
        .Field("fireModeBtn", &U::fireModeBtn)
        .Field("boostFwdBtn", &U::boostFwdBtn)
        .Field("fireBallAttackBtn", &U::fireBallAttackBtn)
        .Field("dashUpBtn", &U::dashUpBtn)
        .Field("dashDownBtn", &U::dashDownBtn)
        .Field("crosshairImg", &U::crosshairImg)
        .Field("abilityBtn", &U::abilityBtn)
        .Field("abilityCooldownImg", &U::abilityCooldownImg)
        .Field("focusAttackBtns", &U::focusAttackBtns)
        .Field("playerIcon", &U::playerIcon)
        .Field("playerHealthSlider", &U::playerHealthSlider)
        .Field("missionStatement", &U::missionStatement)
        .Field("MissionRewardTxt", &U::MissionRewardTxt)
        .Field("MissionCompletePanel", &U::MissionCompletePanel)
        .Field("MissionFailedPanel", &U::MissionFailedPanel)
        .Field("PausePanel", &U::PausePanel)
        .Field("T", &U::T)
        .Field("MissionTxt", &U::MissionTxt)
        .Field("objectiveIcon", &U::objectiveIcon)
        .Field("missionTitleTxt", &U::missionTitleTxt)
        .Field("objectiveNumber", &U::objectiveNumber)
        .Field("objectiveSlider", &U::objectiveSlider)
        .Field("TweenSlider", &U::TweenSlider)
        .Field("hintIcon", &U::hintIcon)
        .Field("HintMessage", &U::HintMessage)
        .Field("ButtonSound", &U::ButtonSound)
        .Field("NextLevelBtn", &U::NextLevelBtn)
        .Field("RandomLevelBtn", &U::RandomLevelBtn)
        .Field("newtrans", &U::newtrans)
        .Field("TutorialUI", &U::TutorialUI)
        .Method("Init", &U::Init)
        .Method("Focus", &U::Focus)
        .Method("MissionComplete", &U::MissionComplete)
        .Method("MissionFailed", &U::MissionFailed)
        .Method("Restart", &U::Restart)
        .Method("Next", &U::Next)
        .Method("RandomLevel", &U::RandomLevel)
        .Method("SkipLevel", &U::SkipLevel)
        .Method("LoadScene", &U::LoadScene)
        .Method("Resume", &U::Resume)
        .Method("TimeRevert", &U::TimeRevert)
        .Method("TimelineCanvasHandle", &U::TimelineCanvasHandle)
        .Method("PressButton", &U::PressButton)
        .Method("rateUs", &U::rateUs)
        .Method("UITutorialOn", &U::UITutorialOn)
        .Method("ChangeHint", &U::ChangeHint)
        .Method("UpdateHintIcon", &U::UpdateHintIcon)
        .Method("UpdateHintText", &U::UpdateHintText)
        .Method("MissionMessage", &U::MissionMessage)
        .Method("UpdateObjTitle", &U::UpdateObjTitle)
        .Method("UpdateObjNumber", &U::UpdateObjNumber)
        .Method("FireHeroModeUI", &U::FireHeroModeUI)
        .Method("FireModeSwitch", &U::FireModeSwitch)
        .Method("FireBallAttack", &U::FireBallAttack)
        .Method("FireHeroDash", &U::FireHeroDash)
        .Method("FocusAttack", &U::FocusAttack)
        .Method("DisableAllFocusBtns", &U::DisableAllFocusBtns)
        .Method("FocusAttackHudFader", &U::FocusAttackHudFader)
        .Method("AbilityCooldownStart", &U::AbilityCooldownStart)
        .Method("PlayerSliderDamage", &U::PlayerSliderDamage);

    using I = InstanceManager;
    // Several names, such as ChangeHint, UpdateObjTitle and FireHeroDash, are also registered for
    // UIManager. They are told apart by the component they belong to, so a target's type matters
    // as much as the method string. Note the spelling MisionMessage here against MissionMessage on
    // UIManager: the two strings are not interchangeable. TimelineCanvas exists on both as well;
    // the environment loader copies this one to the UIManager after a load.
    r.Component<I>("InstanceManager")
        .Field("TimelineCanvas", &I::TimelineCanvas)
        .Method("ChangeHint", &I::ChangeHint)
        .Method("AllOfFireControls", &I::AllOfFireControls)
        .Method("MisionMessage", &I::MisionMessage)
        .Method("UpdateObjTitle", &I::UpdateObjTitle)
        .Method("UpdateObjNumber", &I::UpdateObjNumber)
        .Method("UpdateObjSlider", &I::UpdateObjSlider)
        .Method("UpdateHintIcon", &I::UpdateHintIcon)
        .Method("UpdateHintText", &I::UpdateHintText)
        .Method("SkipLevel", &I::SkipLevel)
        .Method("FireHeroModeUI", &I::FireHeroModeUI)
        .Method("FireModeSwitch", &I::FireModeSwitch)
        .Method("FireBallAttack", &I::FireBallAttack)
        .Method("FireHeroDash", &I::FireHeroDash)
        .Method("Pause", &I::Pause)
        .Method("CustomFlyMode", &I::CustomFlyMode)
        .Method("CameraShake", &I::CameraShake)
        .Method("SwitchPlayer", &I::SwitchPlayer)
        .Method("LastLevel", &I::LastLevel)
        .Method("ShowAds", &I::ShowAds)
        .Method("ShowRewarded", &I::ShowRewarded)
        .Method("UITutorial", &I::UITutorial);

    // The numbers have to equal the enum's own values, 0 for FadeOut and 1 for FadeIn, since
    // FadeRoutine compares against the enum. The same pairs stand in FadingMode.cpp and must stay
    // in step with these.
    r.Enum<FadingMode>("FadingMode", {{"FadeOut", 0}, {"FadeIn", 1}});
    // DoFading, which takes a mode, a speed and a wait, is not exposed by name. DoFadingDo stands
    // in for it without arguments, as a FadeOut at speed 1 after a one-second wait; DoFadeIn and
    // DoFadeOut take just a speed.
    r.Component<Fading>("Fading")
        .Field("InitFromGameManager", &Fading::InitFromGameManager)
        .Field("Fader", &Fading::Fader)
        .Field("FadeOutOnLoad", &Fading::FadeOutOnLoad)
        .Field("OnFadeEnd", &Fading::OnFadeEnd)
        .Method("Init", &Fading::Init)
        .Method("DoFadingDo", &Fading::DoFadingDo)
        .Method("DoFadeIn", &Fading::DoFadeIn)
        .Method("DoFadeOut", &Fading::DoFadeOut);
    // Fade takes the hold time as its argument, while the speed of both halves comes from the
    // Speed field. With Speed at 2, covering takes half a second, so a hold of 1.5 leaves a full
    // second of complete cover.
    r.Component<FadeCall>("FadeCall").Field("Speed", &FadeCall::Speed).Method("Fade", &FadeCall::Fade);

    using E = EnvironmentSceneLoadManager;
    // The operation pointer is left out because it is run-time state that LoadingRoutine fills in.
    // The scene list and the overlay widgets are the data a scene supplies, and the order of
    // sceneName matters because the stored index selects by position.
    r.Component<E>("EnvironmentSceneLoadManager")
        .Field("sceneName", &E::sceneName)
        .Field("Loading", &E::Loading)
        .Field("LoadingSlider", &E::LoadingSlider)
        .Field("LoadingText", &E::LoadingText)
        .Method("Init", &E::Init)
        .Method("LoadScene", &E::LoadScene)
        .Method("InitActivtityManager", &E::InitActivtityManager);
    // Exposes one field and no methods, so nothing on this component can be called by name through
    // this entry.
    r.Component<CityActivator>("CityActivator").Field("Environment", &CityActivator::Environment);
}

// Covers the trigger, button, timer and counter components that missions are assembled from. Their
// events are registered as fields, so what happens when one fires is data attached to the
// component rather than code in this function.
void RegisterMissionToolkit(TypeRegistry& r) {
    // Easily confused with DelayTriggerEvent just below: the two are separate types with different
    // fields. This one has a single delay and a single event, and offers no method to call.
    r.Component<EventTriggersDelay>("EventTriggersDelay")
        .Field("EnableDelay", &EventTriggersDelay::EnableDelay)
        .Field("OnEnableEvent", &EventTriggersDelay::OnEnableEvent);
    // Unlike EventTriggersDelay, this component exposes TriggerEvent, so another component can
    // start it by name.
    r.Component<DelayTriggerEvent>("DelayTriggerEvent")
        .Field("Events", &DelayTriggerEvent::Events)
        .Field("TimerText", &DelayTriggerEvent::TimerText)
        .Field("IgnoreTimeScale", &DelayTriggerEvent::IgnoreTimeScale)
        .Method("TriggerEvent", &DelayTriggerEvent::TriggerEvent);
    r.Component<ConditionalTriggerEvents>("ConditionalTriggerEvents")
        .Field("OnTriggerEvent", &ConditionalTriggerEvents::OnTriggerEvent)
        .Method("OnEvent", &ConditionalTriggerEvents::OnEvent);
    // Enter and exit have matching sets of members: a plain event, a conditional field, and an add
    // and a remove method for the conditional part. A change to one side's names usually needs its
    // twin on the other side.
    r.Component<TriggerEvents>("TriggerEvents")
        .Field("TriggerTags", &TriggerEvents::TriggerTags)
        .Field("OnTriggerEnterEvent", &TriggerEvents::OnTriggerEnterEvent)
        .Field("OnTriggerExitEvent", &TriggerEvents::OnTriggerExitEvent)
        .Field("OnEnterConditionalEvents", &TriggerEvents::OnEnterConditionalEvents)
        .Field("OnExitConditionalEvents", &TriggerEvents::OnExitConditionalEvents)
        .Method("AddOnEnterConditionalEvent", &TriggerEvents::AddOnEnterConditionalEvent)
        .Method("AddOnExitConditionalEvent", &TriggerEvents::AddOnExitConditionalEvent)
        .Method("RemoveOnEnterConditionalEvent", &TriggerEvents::RemoveOnEnterConditionalEvent)
        .Method("RemoveOnExitConditionalEvent", &TriggerEvents::RemoveOnExitConditionalEvent);
    // TriggerTags and the enter and exit event names also occur on TriggerEvents and
    // MakeChildEvent. The strings can repeat because each chain binds them to its own component
    // type.
    r.Component<LookAtTrigger>("LookAtTrigger")
        .Field("TriggerTags", &LookAtTrigger::TriggerTags)
        .Field("Looker", &LookAtTrigger::Looker)
        .Field("OnTriggerEnterEvent", &LookAtTrigger::OnTriggerEnterEvent)
        .Field("OnTriggerExitEvent", &LookAtTrigger::OnTriggerExitEvent);
    r.Component<MakeChildEvent>("MakeChildEvent")
        .Field("TriggerTags", &MakeChildEvent::TriggerTags)
        .Field("OnTriggerEnterEvent", &MakeChildEvent::OnTriggerEnterEvent)
        .Field("OnTriggerExitEvent", &MakeChildEvent::OnTriggerExitEvent);
    r.Component<OnMouseDownEvents>("OnMouseDownEvents").Field("OnClick", &OnMouseDownEvents::OnClick);
    // The method string has three t's in a row, matching the C++ member; correcting one without
    // the other would leave the registered name and the code out of step.
    r.Component<ButtonInvoker>("ButtonInvoker")
        .Field("Button", &ButtonInvoker::Button)
        .Method("OnClickInvokeButtton", &ButtonInvoker::OnClickInvokeButtton);
    // Blast is the one action exposed by name. The range, the images, the button and the two range
    // events are all fields for the scene to fill in.
    r.Component<BombTrigger>("BombTrigger")
        .Field("Bomb", &BombTrigger::Bomb)
        .Field("Range", &BombTrigger::Range)
        .Field("CanBlastImage", &BombTrigger::CanBlastImage)
        .Field("CannotBlastImage", &BombTrigger::CannotBlastImage)
        .Field("BlastButton", &BombTrigger::BlastButton)
        .Field("InRangeEvents", &BombTrigger::InRangeEvents)
        .Field("OutRangeEvents", &BombTrigger::OutRangeEvents)
        .Method("Blast", &BombTrigger::Blast);
    // AssignEvents and CancelEvents form one pair of calls, AddConditionalEvent and
    // RemoveConditionalEvent another. The conditional events are also a field, so they can be
    // given as data as well as changed by call.
    r.Component<ButtonEventsAssign>("ButtonEventsAssign")
        .Field("Button", &ButtonEventsAssign::Button)
        .Field("OnButtonClick", &ButtonEventsAssign::OnButtonClick)
        .Field("ConditionalEvents", &ButtonEventsAssign::ConditionalEvents)
        .Method("AssignEvents", &ButtonEventsAssign::AssignEvents)
        .Method("CancelEvents", &ButtonEventsAssign::CancelEvents)
        .Method("AddConditionalEvent", &ButtonEventsAssign::AddConditionalEvent)
        .Method("RemoveConditionalEvent", &ButtonEventsAssign::RemoveConditionalEvent);

    // timerIsRunning is registered beside TotalTime, so its initial value can come from data and
    // not just from StartTimer.
    r.Component<Timer>("Timer")
        .Field("TotalTime", &Timer::TotalTime)
        .Field("timerIsRunning", &Timer::timerIsRunning)
        .Field("timeText", &Timer::timeText)
        .Field("OnTimerEndEvents", &Timer::OnTimerEndEvents)
        .Method("StartTimer", &Timer::StartTimer);
    // CompleteLevel returns a routine, so a plain method entry does not fit. The lambda hands that
    // routine to StartRoutine on the same component, which ties it to this object, and forwards
    // the float argument unchanged.
    r.Component<NumberOfEnemiyLeft>("NumberOfEnemiyLeft")
        .Field("NumberOfE", &NumberOfEnemiyLeft::NumberOfE)
        .Field("Complete", &NumberOfEnemiyLeft::Complete)
        .Method("NumberOfEnemies", &NumberOfEnemiyLeft::NumberOfEnemies)
        .Call<float>("CompleteLevel", [](NumberOfEnemiyLeft& n, float s) { n.StartRoutine(n.CompleteLevel(s)); });
    r.Component<ObjectiveCounter>("ObjectiveCounter")
        .Field("totalObjectives", &ObjectiveCounter::totalObjectives)
        .Field("OnObjectivesComplete", &ObjectiveCounter::OnObjectivesComplete)
        .Method("UpdateObjectivesCounter", &ObjectiveCounter::UpdateObjectivesCounter);
    // The three stars are separate fields rather than a list, so adding a fourth means a new
    // member and a new entry here.
    r.Component<Stars_Handler>("Stars_Handler")
        .Field("star1", &Stars_Handler::star1)
        .Field("star2", &Stars_Handler::star2)
        .Field("star3", &Stars_Handler::star3);
}

// Covers the splash screen, the main menu, level selection and the two music components. Routines
// are again exposed through a wrapping call, while ordinary methods are bound directly.
void RegisterFrontEnd(TypeRegistry& r) {
    // LoadingScene is a coroutine, so the call starts it on the Splash object with the given scene
    // name. Quit is an ordinary method and needs no wrapper.
    r.Component<Splash>("Splash")
        .Field("newtrans", &Splash::newtrans)
        .Method("Quit", &Splash::Quit)
        .Call<std::string>("LoadingScene", [](Splash& s, std::string scene) { s.StartRoutine(s.LoadingScene(scene)); });
    // The plain and the WithLink variants are separate entries, so choosing between them is up to
    // whoever sets the event. ShowAdds keeps its double d here and in LevelSelection, whereas
    // InstanceManager registers ShowAds.
    r.Component<MainMenu>("MainMenu")
        .Field("ButtonSound", &MainMenu::ButtonSound)
        .Field("Setting", &MainMenu::Setting)
        .Method("SceneLoad", &MainMenu::SceneLoad)
        .Method("SelectCharacter", &MainMenu::SelectCharacter)
        .Method("Sound", &MainMenu::Sound)
        .Method("PressButton", &MainMenu::PressButton)
        .Method("ShowAdds", &MainMenu::ShowAdds)
        .Method("MoreGames", &MainMenu::MoreGames)
        .Method("PrivacyPolicyWithLink", &MainMenu::PrivacyPolicyWithLink)
        .Method("Open_PrivacyPolicy", &MainMenu::Open_PrivacyPolicy)
        .Method("RateUs", &MainMenu::RateUs)
        .Method("ApplicationQuit", &MainMenu::ApplicationQuit)
        .Method("RateUsWithLink", &MainMenu::RateUsWithLink)
        .Method("MoreGamesWithLink", &MainMenu::MoreGamesWithLink)
        .Method("DeviceChecker", &MainMenu::DeviceChecker);
    // The field loading and the call Loading differ just in the case of the first letter, so that
    // case has to be kept exactly. Loading is a routine, and the wrapper starts it on the
    // LevelSelection object.
    r.Component<LevelSelection>("LevelSelection")
        .Field("loading", &LevelSelection::loading)
        .Field("levels", &LevelSelection::levels)
        .Field("ButtonSound", &LevelSelection::ButtonSound)
        .Field("images", &LevelSelection::images)
        .Field("newtrans", &LevelSelection::newtrans)
        .Method("PlayLevel", &LevelSelection::PlayLevel)
        .Method("BackButton", &LevelSelection::BackButton)
        .Method("ShowAdds", &LevelSelection::ShowAdds)
        .Method("PressButton", &LevelSelection::PressButton)
        .Method("rateUs", &LevelSelection::rateUs)
        .Call<std::string>("Loading", [](LevelSelection& l, std::string scene) { l.StartRoutine(l.Loading(scene)); });
    // Registers the type alone: it has no fields to fill in and no methods to call by name.
    r.Component<BGM>("BGM");
    r.Component<GameplayMusicPerLevel>("GameplayMusicPerLevel")
        .Method("PlayThisAudio", &GameplayMusicPerLevel::PlayThisAudio);
}

}  // namespace

void RegisterSpineTypes() {
    // The flag is set before any work, so a nested call made during registration returns at once
    // instead of starting over. It is a plain bool without locking, so calls are expected from one
    // thread.
    static bool done = false;
    if (done) return;
    done = true;
    // The types these components point at.
    RegisterAudioTypes();
    RegisterPhysicsTypes();
    // Components registered below refer to buttons, sliders, texts and canvas groups, so the UI
    // types go in before the helpers run.
    ui::RegisterUITypes();
    // UIManager passes its newtrans field to ScreenTransition::Request; Splash and LevelSelection
    // register a field of that name too.
    RegisterScreenTransitionTypes();
    auto& r = TypeRegistry::Get();
    RegisterHud(r);
    RegisterMissionToolkit(r);
    RegisterFrontEnd(r);
}

}  // namespace game
