#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace engine {

// Outcome of a native-style message dialog.
enum class MessageState { OK = 0, YES = 1, NO = 2, RATED = 3, REMIND = 4, DECLINED = 5, CLOSED = 6 };
const char* ToString(MessageState s);

struct RateDialogContent {
    std::string title;
    std::string message;
    std::string rateButton = "Rate";     // an empty text hides the button
    std::string remindButton = "Later";
    std::string declineButton = "No, thanks";
    std::string link;  // opened when the player rates (http and https links only)
};

struct RateDialogConfig {
    // Headless runs have no player: the dialog answers itself after answerAfter seconds of real time.
    bool answerAutomatically = true;
    MessageState automaticAnswer = MessageState::REMIND;
    float answerAfter = 0.0f;  // seconds
};

// Stand-in for the native rate-us dialog: a modal panel with a title, a message and up to three
// buttons (rate, remind, decline). Its one outcome goes to every subscriber of the completion
// event, on the main thread. A dialog shown while another is up waits its turn.
class RateDialog : public EngineService {
public:
    RateDialog(Engine& engine, RateDialogConfig config);
    ~RateDialog() override;
    // The engine's dialog, installed with default settings on first use.
    static RateDialog& Of(Engine& engine);
    static RateDialog& Current() { return Of(Engine::Current()); }

    void Show(const RateDialogContent& content);
    bool isShowing() const { return !queue_.empty(); }
    const RateDialogContent* current() const { return queue_.empty() ? nullptr : &queue_.front(); }
    // The buttons the panel draws, in order, with the outcome each gives.
    std::vector<std::pair<std::string, MessageState>> buttons() const;

    // A button press (UI) or a test's answer. RATED opens the link. False when nothing is showing.
    bool Answer(MessageState outcome);

    int Subscribe(std::function<void(MessageState)> listener);
    // Dropped by itself once owner is destroyed.
    int Subscribe(Ref<Object> owner, std::function<void(MessageState)> listener);
    void Unsubscribe(int id);
    size_t subscriberCount() const { return listeners_.size(); }

    const RateDialogConfig& config() const { return config_; }
    void SetConfig(const RateDialogConfig& c) { config_ = c; }

private:
    struct Listener {
        int id;
        bool owned;
        Ref<Object> owner;
        std::function<void(MessageState)> fn;
    };
    void Tick();

    Engine& engine_;
    RateDialogConfig config_;
    int hook_ = 0;
    std::deque<RateDialogContent> queue_;
    double shownAt_ = 0;  // real seconds when the front dialog appeared
    std::vector<Listener> listeners_;
    int nextId_ = 1;
};

inline void InstallRateDialog(Engine& engine, const RateDialogConfig& config = {}) {
    RateDialog::Of(engine).SetConfig(config);
}

}  // namespace engine
