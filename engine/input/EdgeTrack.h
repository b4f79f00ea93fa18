#pragma once
#include <vector>

namespace engine {

// A pressable thing (key, mouse button, pad button, virtual or scripted button) sampled once a
// frame from the presses and releases fed since the last sample.
// A press released before the next sample still counts: held and down in that frame, up in the
// next, so a tap shorter than a frame is never lost.
class EdgeTrack {
public:
    // Returns false when it changes nothing (a repeated press or a release of an unpressed one).
    bool Feed(bool down) {
        if (down == fed_) return false;
        fed_ = down;
        pending_.push_back(down);
        return true;
    }

    void Sample() {
        down_ = up_ = false;
        if (carry_) {
            carry_ = false;
            state_ = false;
            up_ = true;
        }
        bool pressedHere = false, releasePending = false;
        for (bool d : pending_) {
            if (d && !state_) {
                state_ = true;
                down_ = true;
                pressedHere = true;
                releasePending = false;
            } else if (!d && state_) {
                state_ = false;
                if (pressedHere)
                    releasePending = true;
                else
                    up_ = true;
            }
        }
        pending_.clear();
        carry_ = releasePending && !state_;
        held_ = state_ || carry_;
    }

    bool held() const { return held_; }
    bool down() const { return down_; }  // pressed this frame
    bool up() const { return up_; }      // released this frame
    bool fed() const { return fed_; }    // pressed as of the last feed (not yet sampled)

private:
    std::vector<bool> pending_;
    bool fed_ = false;
    bool state_ = false;
    bool carry_ = false;  // a release held back to the next frame
    bool held_ = false, down_ = false, up_ = false;
};

}  // namespace engine
