#include "game/frontend/AudioPreferences.h"

#include "engine/audio/AudioService.h"
#include "game/frontend/PrefKeys.h"
#include "game/frontend/Settings.h"

namespace game {
namespace {
constexpr int kFullPercent = 100;
// Before the audio service's own clock advance (order 50): the frame's volumes are this frame's.
constexpr int kApplyOrder = 40;

float Stored(const char* key) { return float(Settings::Get(key)) / kFullPercent; }
}  // namespace

void InstallAudioPreferences(engine::Engine& engine) {
    engine::AudioService* audio = engine.GetService<engine::AudioService>();
    if (!audio) return;  // installed after the audio service
    auto apply = [audio] {
        audio->setBusVolume(engine::AudioBus::Music, Stored(PrefKeys::MusicVolume));
        audio->setBusVolume(engine::AudioBus::Effects, Stored(PrefKeys::EffectsVolume));
        audio->setBusVolume(engine::AudioBus::Voice, Stored(PrefKeys::VoiceVolume));
        audio->setBusVolume(engine::AudioBus::UI, Stored(PrefKeys::UIVolume));
    };
    apply();
    engine.AddHook(engine::FramePhase::Input, apply, kApplyOrder);
}

}  // namespace game
