#include "game/GameModule.h"

#include "game/player/CheckFalling.h"

#include "engine/content/Content.h"
#include "engine/core/Reflection.h"
#include "engine/animation/AnimationModule.h"
#include "engine/animation/Animator.h"
#include "engine/animation/GrounderIK.h"
#include "engine/camera/Camera.h"
#include "engine/camera/ImpulseSource.h"
#include "engine/camera/OrbitCamera.h"
#include "engine/effects/Material.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/camera/CameraModule.h"
#include "engine/effects/EffectsModule.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/ui/UIModule.h"
#include "game/ads/AdsModule.h"
#include "game/core/GameManager.h"
#include "game/frontend/DataManager.h"
#include "game/frontend/SaveManager.h"
#include "game/missions/Activity.h"
#include "game/missions/ActivityManager.h"
#include "game/missions/EventTriggers.h"
#include "game/missions/PathManager.h"
#include "game/missions/PathTarget.h"
#include "game/player/ControllerInputManager.h"
#include "game/player/CharacterController.h"
#include "game/missions/CountdownTicks.h"
#include "game/player/HeroSounds.h"
#include "game/player/Grounder.h"
#include "game/player/HealthScript.h"
#include "game/player/HeroMode.h"
#include "game/player/PlayerHealth.h"
#include "game/player/RagDoll.h"
#include "game/player/TutorialHealthScript.h"
#include "game/presentation/CameraFocus.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/CameraTargetSetPlayer.h"
#include "game/presentation/CameraUpdateChanger.h"
#include "game/presentation/MainCameraBlendController.h"
#include "game/presentation/SpineTypes.h"
#include "game/presentation/UIManager.h"

namespace game {

using engine::TypeRegistry;

void RegisterGameTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::RegisterContentTypes();
    engine::RegisterAnimationTypes();
    engine::RegisterCameraTypes();
    engine::RegisterEffectsTypes();
    engine::RegisterPhysicsTypes();
    engine::ui::RegisterUITypes();
    auto& r = TypeRegistry::Get();

    r.Component<GameManager>("GameManager")
        .Field("pickupContainer", &GameManager::pickupContainer)
        .Field("PlayerLookAtTarget", &GameManager::PlayerLookAtTarget)
        .Field("Player", &GameManager::Player)
        .Field("PlayerMesh", &GameManager::PlayerMesh)
        .Field("lookAtPos", &GameManager::lookAtPos)
        .Method("InitAllBehavior", &GameManager::InitAllBehavior)
        .Method("SetPlayerPosition", &GameManager::SetPlayerPosition)
        .Method("SetControlls", &GameManager::SetControlls)
        .Method("CustomFlyMode", &GameManager::CustomFlyMode)
        .Method("TimeScale", &GameManager::TimeScale)
        .Method("ResetGame", &GameManager::ResetGame)
        .Method("ShowAdds", &GameManager::ShowAdds)
        .Method("RewardedAds", &GameManager::RewardedAds);

    r.Record<MinMax>("MinMax").Field("min", &MinMax::min).Field("max", &MinMax::max);
    r.Asset<Grounder>("Grounder")
        .Field("HandleRotation", &Grounder::HandleRotation)
        .Field("PositionSpeed", &Grounder::PositionSpeed)
        .Field("RotationSpeed", &Grounder::RotationSpeed)
        .Field("GroundCheckOffset", &Grounder::GroundCheckOffset)
        .Field("Debuging", &Grounder::Debuging);
    r.Component<CharacterController>("CharacterController")
        .Field("m_Character", &CharacterController::m_Character)
        .Field("UseRootMotion", &CharacterController::UseRootMotion)
        .Field("m_WalkMovementSpeed", &CharacterController::m_WalkMovementSpeed)
        .Field("m_RunMovementSpeed", &CharacterController::m_RunMovementSpeed)
        .Field("m_MovingTurnSpeed", &CharacterController::m_MovingTurnSpeed)
        .Field("m_StationaryTurnSpeed", &CharacterController::m_StationaryTurnSpeed)
        .Field("m_JumpPower", &CharacterController::m_JumpPower)
        .Field("m_AirMovementSpeed", &CharacterController::m_AirMovementSpeed)
        .Field("m_RunDampThreshold", &CharacterController::m_RunDampThreshold)
        .Field("m_MoveSpeedMultiplier", &CharacterController::m_MoveSpeedMultiplier)
        .Field("m_AnimSpeedMultiplier", &CharacterController::m_AnimSpeedMultiplier)
        .Field("m_LeanAngle", &CharacterController::m_LeanAngle)
        .Field("ForwardMask", &CharacterController::ForwardMask)
        .Field("ForwarCastHeight", &CharacterController::ForwarCastHeight)
        .Field("ForwarCastDistance", &CharacterController::ForwarCastDistance)
        .Field("m_Grounder", &CharacterController::m_Grounder)
        .Field("m_GravityMultiplier", &CharacterController::m_GravityMultiplier)
        .Field("m_GroundCheckDistance", &CharacterController::m_GroundCheckDistance)
        .Field("m_GroundCheckDistanceOffset", &CharacterController::m_GroundCheckDistanceOffset)
        .Field("GroundMask", &CharacterController::GroundMask)
        .Field("m_FlyGroundCheckDistance", &CharacterController::m_FlyGroundCheckDistance)
        .Field("m_FlyMoveSpeed", &CharacterController::m_FlyMoveSpeed)
        .Field("m_FlyBoostMoveSpeed", &CharacterController::m_FlyBoostMoveSpeed)
        .Field("Trails", &CharacterController::Trails);
    r.Component<ControllerInputManager>("ControllerInputManager")
        .Field("CanControl", &ControllerInputManager::CanControl)
        .Method("CustomFly", &ControllerInputManager::CustomFly);
    r.Component<HeroMode>("HeroMode")
        .Field("heroSuit", &HeroMode::heroSuit)
        .Field("particles", &HeroMode::particles)
        .Field("transformSpeed", &HeroMode::transformSpeed)
        .Method("HeroModeState", &HeroMode::HeroModeState);
    r.Component<PlayerHealth>("PlayerHealth")
        .Field("totalHealth", &PlayerHealth::totalHealth)
        .Field("damagePerHit", &PlayerHealth::damagePerHit)
        .Field("isDestroyed", &PlayerHealth::isDestroyed)
        .Field("OnTakeDamage", &PlayerHealth::OnTakeDamage)
        .Field("OnDestroyed", &PlayerHealth::OnDestroyed)
        .Method("DamageTaken", &PlayerHealth::DamageTaken);
    r.Component<HealthScript>("HealthScript")
        .Field("totalHealth", &HealthScript::totalHealth)
        .Field("damagePerHit", &HealthScript::damagePerHit)
        .Field("isDestroyed", &HealthScript::isDestroyed)
        .Field("OnTakeDamage", &HealthScript::OnTakeDamage)
        .Field("OnDestroyed", &HealthScript::OnDestroyed)
        .Method("DamageTaken", &HealthScript::DamageTaken);
    r.Component<TutorialHealthScript>("TutorialHealthScript")
        .Field("totalHealth", &TutorialHealthScript::totalHealth)
        .Field("damagePerHit", &TutorialHealthScript::damagePerHit)
        .Field("fireFx", &TutorialHealthScript::fireFx)
        .Field("isDestroyed", &TutorialHealthScript::isDestroyed)
        .Field("OnTakeDamage", &TutorialHealthScript::OnTakeDamage)
        .Field("OnDestroyed", &TutorialHealthScript::OnDestroyed)
        .Method("DamageTaken", &TutorialHealthScript::DamageTaken)
        .Method("DestroySelf", &TutorialHealthScript::DestroySelf);
    r.Component<RagDoll>("RagDoll");
    r.Component<CheckFalling>("CheckFalling").Field("GirlFall", &CheckFalling::GirlFall).Field("OnFall", &CheckFalling::OnFall);
    r.Component<CameraManager>("CameraManager")
        .Field("InitFromGameManager", &CameraManager::InitFromGameManager)
        .Field("CameraBrain", &CameraManager::CameraBrain)
        .Field("MainCamera", &CameraManager::MainCamera)
        .Field("DefaultCameraShaker", &CameraManager::DefaultCameraShaker)
        .Field("FollowTarget", &CameraManager::FollowTarget)
        .Field("m_TurnSpeed", &CameraManager::m_TurnSpeed)
        .Field("m_TurnSmoothing", &CameraManager::m_TurnSmoothing)
        .Method("Init", &CameraManager::Init)
        .Method("Shake", &CameraManager::Shake)
        .Method("ChangeCameraUpdateMode", &CameraManager::ChangeCameraUpdateMode)
        .Method("CameraReset", &CameraManager::CameraReset)
        .Method("CameraResetBack", &CameraManager::CameraResetBack)
        .Method("CameraRotateTo", &CameraManager::CameraRotateTo);
    r.Component<CameraFocus>("CameraFocus")
        .Field("FocusTimer", &CameraFocus::FocusTimer)
        .Field("Priority", &CameraFocus::Priority)
        .Field("BlendModeStart", &CameraFocus::BlendModeStart)
        .Field("BlendModeEnd", &CameraFocus::BlendModeEnd)
        .Field("OffControls", &CameraFocus::OffControls)
        .Field("OnControls", &CameraFocus::OnControls)
        .Field("StartDelay", &CameraFocus::StartDelay)
        .Field("StartEventDelay", &CameraFocus::StartEventDelay)
        .Field("EndEventDelay", &CameraFocus::EndEventDelay)
        .Field("EndManually", &CameraFocus::EndManually)
        .Field("VirtualCameraFocus", &CameraFocus::VirtualCameraFocus)
        .Field("FollowPlayer", &CameraFocus::FollowPlayer)
        .Field("LookAtPlayer", &CameraFocus::LookAtPlayer)
        .Field("DisableAtEnd", &CameraFocus::DisableAtEnd)
        .Field("On_VirtualCameraFocus_Start", &CameraFocus::On_VirtualCameraFocus_Start)
        .Field("On_VirtualCameraFocus_End", &CameraFocus::On_VirtualCameraFocus_End)
        .Method("Focus", &CameraFocus::Focus)
        .Method("FocusEnd", &CameraFocus::FocusEnd);
    r.Component<CameraTargetSetPlayer>("CameraTargetSetPlayer")
        .Field("SetFollow", &CameraTargetSetPlayer::SetFollow)
        .Field("SetLookAt", &CameraTargetSetPlayer::SetLookAt);
    r.Component<CameraUpdateChanger>("CameraUpdateChanger")
        .Field("m_UpdateMethod", &CameraUpdateChanger::m_UpdateMethod)
        .Method("ChangeCameraUpdateMode", &CameraUpdateChanger::ChangeCameraUpdateMode);
    r.Component<MainCameraBlendController>("MainCameraBlendController")
        .Field("Blend", &MainCameraBlendController::Blend)
        .Method("setCamera", &MainCameraBlendController::setCamera)
        .Method("CameraResetBack", &MainCameraBlendController::CameraResetBack);

    r.Record<ActivityData>("ActivityData").Field("LevelIndex", &ActivityData::LevelIndex).Field("m_Activity", &ActivityData::m_Activity);
    r.Component<ActivityManager>("ActivityManager")
        .Field("Activity", &ActivityManager::Activity)
        .Field("currentActivity", &ActivityManager::currentActivity)
        .Method("NextActivity", &ActivityManager::NextActivity)
        .Method("Init", &ActivityManager::Init)
        .Method("CurrentActivityComplete", &ActivityManager::CurrentActivityComplete)
        .Method("CurrentActivityFailed", &ActivityManager::CurrentActivityFailed)
        .Method("Next", &ActivityManager::Next)
        .Method("NexActivityUnlock", &ActivityManager::NexActivityUnlock)
        .Method("timescale", &ActivityManager::timescale);
    r.Component<Activity>("Activity")
        .Field("PlayerInitPosition", &Activity::PlayerInitPosition)
        .Field("Cash", &Activity::Cash)
        .Field("OnInitDelayTimer", &Activity::OnInitDelayTimer)
        .Field("OnInit", &Activity::OnInit)
        .Field("OnComplete", &Activity::OnComplete)
        .Field("OnFailed", &Activity::OnFailed)
        .Method("Init", &Activity::Init)
        .Method("OnActivityInit", &Activity::OnActivityInit)
        .Method("ActivityComplete", static_cast<void (Activity::*)()>(&Activity::ActivityComplete))
        .Method("ActivityComplete", static_cast<void (Activity::*)(float)>(&Activity::ActivityComplete))
        .Method("ActivityFailed", &Activity::ActivityFailed);
    r.Component<PathTarget>("PathTarget");
    r.Component<PathManager>("PathManager")
        .Field("m_PlayerNode", &PathManager::m_PlayerNode)
        .Field("m_TargetNode", &PathManager::m_TargetNode)
        .Field("pathOffset", &PathManager::pathOffset)
        .Field("pathWidth", &PathManager::pathWidth)
        .Field("pathTime", &PathManager::pathTime)
        .Field("pathAlpha", &PathManager::pathAlpha)
        .Field("followSpeed", &PathManager::followSpeed)
        .Field("GradientColor", &PathManager::GradientColor)
        .Field("pathMaterial", &PathManager::pathMaterial)
        .Field("textreMode", &PathManager::textreMode)
        .Field("hasFollowTrail", &PathManager::hasFollowTrail)
        .Field("followObject", &PathManager::followObject)
        .Method("InitPath", &PathManager::InitPath)
        .Method("FindPath", &PathManager::FindPath)
        .Method("AssignPath", static_cast<void (PathManager::*)()>(&PathManager::AssignPath))
        .Method("DeletePath", &PathManager::DeletePath);
    r.Component<EventTriggers>("EventTriggers")
        .Field("OnAwakeEvent", &EventTriggers::OnAwakeEvent)
        .Field("OnEnableEvent", &EventTriggers::OnEnableEvent)
        .Field("OnStartEvent", &EventTriggers::OnStartEvent)
        .Field("OnDisableEvents", &EventTriggers::OnDisableEvents);

    RegisterSpineTypes();

    r.Component<SaveManager>("SaveManager")
        .Field("Cashtxt", &SaveManager::Cashtxt)
        .Method("Init", &SaveManager::Init)
        .Method("AddCash", &SaveManager::AddCash)
        .Method("UpdateCashText", &SaveManager::UpdateCashText);
    r.Component<DataManager>("DataManager")
        .Method("Initialized", &DataManager::Initialized)
        .Call<int>("SetCoins", [](DataManager& d, int coins) { d.SetCoins(coins, nullptr); })
        .Method("Save", &DataManager::Save)
        .Method("Load", &DataManager::Load)
        .Method("SaveAndLoad", &DataManager::SaveAndLoad)
        .Method("UnlockNextLevel", &DataManager::UnlockNextLevel)
        .Method("UnlockAllLevels", &DataManager::UnlockAllLevels)
        .Method("UnlockAllWeapons", &DataManager::UnlockAllWeapons);

    RegisterAdsTypes();

    // Sound (moves beside its type with the per-type registration).
    r.Component<HeroSounds>("HeroSounds")
        .Field("Effects", &HeroSounds::Effects)
        .Field("Wind", &HeroSounds::Wind)
        .Field("JumpClip", &HeroSounds::JumpClip)
        .Field("LandClip", &HeroSounds::LandClip)
        .Field("FlightStartClip", &HeroSounds::FlightStartClip)
        .Field("WhooshClip", &HeroSounds::WhooshClip)
        .Field("MinLandSpeed", &HeroSounds::MinLandSpeed)
        .Field("FullLandSpeed", &HeroSounds::FullLandSpeed)
        .Field("WindSlowVolume", &HeroSounds::WindSlowVolume)
        .Field("WindFastVolume", &HeroSounds::WindFastVolume)
        .Field("WindFadeRate", &HeroSounds::WindFadeRate);
    r.Component<CountdownTicks>("CountdownTicks")
        .Field("TickClip", &CountdownTicks::TickClip)
        .Field("LastSeconds", &CountdownTicks::LastSeconds);
}

}  // namespace game
