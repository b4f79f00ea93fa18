/*
 * Starts cut-scenes and switches the player between gameplay and timeline control, as two separate
 * steps. PlayFromTimelines plays a director, remembers it and points the skip button at it; it
 * does not hand the player over. That is isTimeLine's work, called with true at the start and
 * false at the end. Both rely on Init having found the player's TimelineHandler; without one, the
 * camera and HUD still switch but the player's animation does not.
 */
#include "game/cutscenes/TimelineManager.h"

#include "engine/animation/Animator.h"
#include "engine/animation/LookAtIK.h"
#include "engine/camera/CameraBrain.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/ui/Button.h"
#include "game/GameModule.h"
#include "game/core/GameManager.h"
#include "game/cutscenes/TimelineHandler.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/UIManager.h"

namespace game {

using namespace engine;

namespace {
constexpr double kSkipLeadIn = 0.1;  // seconds of the cut-scene still played after a skip
}

void TimelineManager::Awake() {
    // The first manager to wake keeps the slot; a later one does not replace it while it lives.
    if (!_Instance) _Instance.Reset(this);
    // Queued only if a game manager exists by now. Otherwise the flag stays false and Start runs
    // Init itself, so Init is not lost in a scene without one.
    initQueued_ = InitFromGameManager && GameManager::Instance();
    if (initQueued_) RegisterInit(this, this);
}

void TimelineManager::Start() {
    if (!initQueued_) Init();
}

void TimelineManager::Init() {
    GameManager* gm = GameManager::Instance();
    GameObject* player = gm && gm->Player ? gm->Player->gameObject() : nullptr;
    Player.Reset(player ? player->GetComponent<TimelineHandler>() : nullptr);
    if (!Player)
        Log::Error("TimelineManager on '" + transform()->Path() + "': the game manager's player " +
                   (player ? "'" + player->transform()->Path() + "' carries no TimelineHandler" : "is not set") +
                   "; cut-scenes leave the player's animation to its state machine");
    LIK.Reset(Player ? Player->gameObject()->GetComponentInChildren<LookAtIK>(true) : nullptr);
    // The button stays hidden until SkipButtonHandler(true) is called; starting a cut-scene does
    // not show it.
    SkipButtonHandler(false);
}

void TimelineManager::SkipButtonHandler(bool skiable) {
    if (SkipButton) SkipButton->gameObject()->SetActive(skiable);
}

void TimelineManager::PlayFromTimelines(PlayableDirector* m_Director) {
    if (!m_Director) {
        Log::Error("TimelineManager.PlayFromTimelines: no timeline player given");
        return;
    }
    if (!m_Director->enabled()) {
        // Its set-up failed at load (that line is logged); starting it would hand the player over for good.
        if (refused_.get() != m_Director)
            Log::Error("TimelineManager: the cut-scene '" + m_Director->transform()->Path() + "' is off; it does not play");
        // Remembering the refused director keeps repeated calls for it to one log line; refusing a
        // different one logs again.
        refused_.Reset(m_Director);
        return;
    }
    playableDirector.Reset(m_Director);
    if (!m_Director->isPlaying()) Log::Info("Cut-scene '" + m_Director->transform()->Path() + "' starts");
    // Activation comes before Play because a TimelineEvents on this object takes its activation as
    // the cut-scene's start.
    m_Director->gameObject()->SetActive(true);
    m_Director->Play();
    if (SkipButton) {
        // Old listeners go first, or each cut-scene started would add one more skip call to the
        // same click.
        SkipButton->onClick.RemoveAllListeners();
        // The listener holds a Ref and tests it, so a click that outlives the manager does
        // nothing.
        Ref<TimelineManager> self(this);
        SkipButton->onClick.AddListener([self] {
            if (self) self->SkipCutscene();
        });
    }
}

void TimelineManager::SkipCutscene() {
    if (!playableDirector) return;
    // A 12.5 s cut-scene jumps to 12.4 s; one of 0.05 s would give a negative time and is put at 0
    // instead.
    const double end = playableDirector->duration() - kSkipLeadIn;
    playableDirector->setTime(end > 0 ? end : 0);
}

void TimelineManager::isTimeLine(bool status) {
    // Set before the player is handed over, since TimelineHandler::LateUpdate reads this flag to
    // choose between following the model and gameplay.
    IsTimelinePlaying = status;
    LIK.Reset(Player ? Player->gameObject()->GetComponentInChildren<LookAtIK>(true) : nullptr);
    if (LIK) LIK->setEnabled(!status);
    if (Player) Player->IsTimeLine(status);
    if (UIManager* ui = UIManager::Instance())
        ui->Focus(status);
    else
        Log::Error("TimelineManager.isTimeLine: no UIManager in the loaded scenes; the player keeps control");
    if (CameraManager* cm = CameraManager::Instance())
        cm->ChangeCameraUpdateMode(status ? BrainUpdateMethod::SmartUpdate : BrainUpdateMethod::FixedUpdate);
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "TimelineManager", [](engine::TypeRegistry& r) {
    r.Component<TimelineManager>("TimelineManager")
        .Field("InitFromGameManager", &TimelineManager::InitFromGameManager)
        .Field("SkipButton", &TimelineManager::SkipButton)
        .Field("playableDirector", &TimelineManager::playableDirector)
        .Method("Init", &TimelineManager::Init)
        .Method("SkipButtonHandler", &TimelineManager::SkipButtonHandler)
        .Method("PlayFromTimelines", &TimelineManager::PlayFromTimelines)
        .Method("SkipCutscene", &TimelineManager::SkipCutscene)
        .Method("isTimeLine", &TimelineManager::isTimeLine);
});
}  // namespace

}  // namespace game
