/*
 * Queues rate-us dialogs and passes the outcome of each to the subscribers. The front of the queue
 * is the dialog on screen; Answer takes it off, opens the link for RATED and then calls the
 * listeners. A hook in the Late frame phase runs Tick, which goes through the same Answer call
 * when automatic answers are on, so a headless run and a button press take one path.
 */
#include "engine/ads/RateDialog.h"

#include <algorithm>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"

namespace engine {

const char* ToString(MessageState s) {
    switch (s) {
        case MessageState::OK: return "OK";
        case MessageState::YES: return "YES";
        case MessageState::NO: return "NO";
        case MessageState::RATED: return "RATED";
        case MessageState::REMIND: return "REMIND";
        case MessageState::DECLINED: return "DECLINED";
        case MessageState::CLOSED: return "CLOSED";
    }
    return "?";
}

RateDialog::RateDialog(Engine& engine, RateDialogConfig config) : engine_(engine), config_(config) {
    hook_ = engine.AddHook(FramePhase::Late, [this] { Tick(); });
}

RateDialog::~RateDialog() { engine_.RemoveHook(hook_); }

RateDialog& RateDialog::Of(Engine& engine) {
    if (auto* d = engine.GetService<RateDialog>()) return *d;
    return engine.AddService<RateDialog>(engine, RateDialogConfig{});
}

void RateDialog::Show(const RateDialogContent& content) {
    queue_.push_back(content);
    // Only a dialog that goes straight to the front starts its clock here; one that has to wait
    // gets its start time in Answer, when it reaches the front.
    if (queue_.size() == 1) shownAt_ = Time::realtimeAsDouble();
}

std::vector<std::pair<std::string, MessageState>> RateDialog::buttons() const {
    std::vector<std::pair<std::string, MessageState>> out;
    if (queue_.empty()) return out;
    const RateDialogContent& c = queue_.front();
    if (!c.rateButton.empty()) out.emplace_back(c.rateButton, MessageState::RATED);
    if (!c.remindButton.empty()) out.emplace_back(c.remindButton, MessageState::REMIND);
    if (!c.declineButton.empty()) out.emplace_back(c.declineButton, MessageState::DECLINED);
    return out;
}

bool RateDialog::Answer(MessageState outcome) {
    if (queue_.empty()) {
        Log::Warning(std::string("Rate dialog answered ") + ToString(outcome) + " while none is showing");
        return false;
    }
    // The dialog leaves the queue before any listener runs, so a listener that calls Show or
    // isShowing sees the state after this answer.
    RateDialogContent answered = std::move(queue_.front());
    queue_.pop_front();
    if (!queue_.empty()) shownAt_ = Time::realtimeAsDouble();
    if (outcome == MessageState::RATED && !answered.link.empty()) Application::OpenURL(answered.link);
    std::erase_if(listeners_, [](const Listener& l) { return l.owned && !l.owner; });
    // A listener may subscribe or unsubscribe others: call a copy.
    std::vector<Listener> copy = listeners_;
    for (auto& l : copy) {
        // Checked again before each call, since an earlier listener in this round may have
        // destroyed this one's owner.
        if (l.owned && !l.owner) continue;
        Guarded("rate dialog listener", [&] { l.fn(outcome); });
    }
    return true;
}

int RateDialog::Subscribe(std::function<void(MessageState)> listener) {
    listeners_.push_back({nextId_, false, {}, std::move(listener)});
    return nextId_++;
}

int RateDialog::Subscribe(Ref<Object> owner, std::function<void(MessageState)> listener) {
    listeners_.push_back({nextId_, true, std::move(owner), std::move(listener)});
    return nextId_++;
}

void RateDialog::Unsubscribe(int id) {
    std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void RateDialog::Tick() {
    if (queue_.empty() || !config_.answerAutomatically) return;
    // The 1e-9 absorbs rounding in the subtraction. With answerAfter at 0 a dialog is answered by
    // the first Tick after Show; a second one in the queue waits for a later Tick, as one Tick
    // gives at most one answer.
    if (Time::realtimeAsDouble() - shownAt_ + 1e-9 < double(config_.answerAfter)) return;
    Answer(config_.automaticAnswer);
}

}  // namespace engine
