#pragma once
#include "engine/camera/CameraBlend.h"
#include "engine/core/Component.h"
#include "engine/core/EventList.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class VirtualCameraBase;
}

namespace game {

// A timed focus shot: after a delay the focus camera goes live (the brain blends to it), control
// is taken from the player, events fire, and later the camera and control are given back.
class CameraFocus : public engine::Component {
public:
    // Designer fields: content sets them by these names, and CameraFocus.cpp registers each one.
    float FocusTimer = 5;  // seconds the shot holds after its start events
    int Priority = 11;     // the focus camera's priority while live
    engine::CameraBlendDefinition BlendModeStart{engine::CameraBlendStyle::EaseInOut, 2.0f, {}};
    engine::CameraBlendDefinition BlendModeEnd{engine::CameraBlendStyle::EaseInOut, 2.0f, {}};
    bool OffControls = true;      // take control away at the start
    bool OnControls = true;       // give control back at the end
    float StartDelay = 0;         // seconds before the shot starts
    float StartEventDelay = 0;    // seconds between the start and the start events
    float EndEventDelay = 0;      // seconds between the end and the end events
    bool EndManually = false;     // hold until FocusEnd
    engine::Ref<engine::VirtualCameraBase> VirtualCameraFocus;
    bool FollowPlayer = false;
    bool LookAtPlayer = false;
    bool DisableAtEnd = true;     // FocusEnd deactivates this object when done
    engine::EventList On_VirtualCameraFocus_Start;
    engine::EventList On_VirtualCameraFocus_End;

    void Start() override;
    void Focus();     // starts a shot; a second call while one runs starts another
    void FocusEnd();  // ends a shot held with EndManually

private:
    engine::Routine FocusRoutine();
    engine::Routine FocusEndRoutine();
    void SetCameraLive(bool live);
    void GiveControlBack();
};

}  // namespace game
