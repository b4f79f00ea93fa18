/*
 * Simulates an ad network with a heap of timed jobs and a clock that moves only when Advance
 * publishes a new time. Loads, shows, taps and closes change the shared ad state under one mutex
 * and queue a job that raises the matching events later, with the mutex released. A worker thread
 * runs the jobs as they fall due, and Advance waits a bounded time for it, so that answers land in
 * a predictable frame. With QV_SINGLE_THREAD there is no worker and Advance runs the due jobs
 * itself.
 */
#include "internal/AdSdkCore.h"

#include <algorithm>
#include <chrono>

namespace engine::ads {

const char* ToString(AdFormat f) {
    switch (f) {
        case AdFormat::Banner: return "banner";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::RewardedInterstitial: return "rewarded interstitial";
        case AdFormat::AppOpen: return "app open";
    }
    return "ad";
}

namespace detail {
namespace {
// How long the main thread waits for the worker to deliver what is due. Only a listener that
// blocks (a bug in the listener) makes it run out; the frame then goes on without it.
constexpr auto kDeliveryWait = std::chrono::milliseconds(250);

// The standard heap functions keep the largest element in front, so ordering by "later" puts the
// earliest job there. Equal due times fall back to seq, which keeps jobs in the order they were
// queued.
bool Later(const auto& a, const auto& b) { return a.due > b.due || (a.due == b.due && a.seq > b.seq); }
bool Rewarding(AdFormat f) { return f == AdFormat::Rewarded || f == AdFormat::RewardedInterstitial; }
}  // namespace

void AdState::ClearEvents() {
    loaded.Clear();
    failedToLoad.Clear();
    opening.Clear();
    closed.Clear();
    failedToShow.Clear();
    paid.Clear();
    impression.Clear();
    rewardEarned.Clear();
}

// The generator would stay at 0 for ever if it started there, so the lowest bit is forced on;
// seeds 2 and 3 therefore give the same draws.
SdkCore::SdkCore(AdSdkConfig config) : config_(std::move(config)), rng_(config_.seed | 1u) {
#ifndef QV_SINGLE_THREAD
    worker_ = std::thread([this] { Run(); });
#endif
}

SdkCore::~SdkCore() { Stop(); }

void SdkCore::Stop() {
    std::vector<Job> dropped;
    Showing shown;
    {
        std::lock_guard lock(mutex);
        if (stop_ && !worker_.joinable()) return;
        stop_ = true;
        // Jobs and the shown ad are moved into locals because destroying them can run destructors
        // of captured objects, which must not happen while the mutex is held.
        dropped.swap(jobs_);
        shown = std::move(showing);
        showing = {};
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    // dropped work and the ad on screen are released here, outside the lock
}

void SdkCore::Run() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || DueLocked(); });
        if (stop_) return;
        std::pop_heap(jobs_.begin(), jobs_.end(), [](const Job& a, const Job& b) { return Later(a, b); });
        Job job = std::move(jobs_.back());
        jobs_.pop_back();
        // Counted before the lock is released, so Advance can tell that a job already off the heap
        // is still in progress.
        ++running_;
        lock.unlock();
        job.fn();  // listeners guard themselves
        // Releases what the job captured while the lock is still free and before the job counts as
        // finished.
        job.fn = nullptr;
        lock.lock();
        --running_;
        idle_.notify_all();
    }
}

bool SdkCore::DueLocked() const { return !jobs_.empty() && jobs_.front().due <= clock; }

void SdkCore::Schedule(double delay, std::function<void()> job) {
    bool wake;
    {
        std::lock_guard lock(mutex);
        if (stop_) return;
        // The delay counts from the last published clock, not from the moment of the call: at
        // clock 10.0 a delay of 0.5 gives 10.5, and the job runs once Advance publishes 10.5 or
        // more.
        jobs_.push_back({clock + std::max(0.0, delay), seq_++, std::move(job)});
        std::push_heap(jobs_.begin(), jobs_.end(), [](const Job& a, const Job& b) { return Later(a, b); });
        wake = jobs_.front().due <= clock;
    }
    if (wake) wake_.notify_one();
}

void SdkCore::Advance(double now) {
    std::unique_lock lock(mutex);
    if (stop_) return;
    // Time never runs backwards here, so a job that was due stays due.
    clock = std::max(clock, now);
    // Runs before the check for due work, so a reward or close event queued by this tick is
    // delivered in the same frame.
    TickShowing();
#ifdef QV_SINGLE_THREAD
    // No worker (the browser page has one thread): what is due runs here, in the same order the
    // worker would run it, and anything it schedules for now runs before the frame goes on.
    while (!stop_ && DueLocked()) {
        std::pop_heap(jobs_.begin(), jobs_.end(), [](const Job& a, const Job& b) { return Later(a, b); });
        Job job = std::move(jobs_.back());
        jobs_.pop_back();
        lock.unlock();
        job.fn();
        job.fn = nullptr;
        lock.lock();
    }
    return;
#endif
    if (!DueLocked() && running_ == 0) return;  // also waits for work picked up since the last frame
    wake_.notify_one();
    // Answers due by now reach their listeners (and anything they post) before this frame's
    // main-thread hand-off, so a run gives the same frames for the same inputs.
    idle_.wait_for(lock, kDeliveryWait, [&] { return stop_ || (running_ == 0 && !DueLocked()); });
}

// A 32-bit xorshift step. The top 24 bits fit a float exactly and are divided by 2^24, so the
// result is at least 0 and below 1; a fill rate of 1 then fills each load and a rate of 0 fills
// none.
float SdkCore::Uniform() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return float(rng_ >> 8) * (1.0f / 16777216.0f);
}

std::shared_ptr<AdState> SdkCore::NewAd(AdFormat format, std::string unitId) {
    auto ad = std::make_shared<AdState>();
    ad->format = format;
    ad->unitId = std::move(unitId);
    std::lock_guard lock(mutex);
    ad->id = nextId_++;
    if (format == AdFormat::Banner) {
        // The list holds weak pointers and does not keep banners alive; entries of released ones
        // are dropped whenever a new banner is made.
        std::erase_if(banners, [](const std::weak_ptr<AdState>& w) { return w.expired(); });
        banners.push_back(ad);
    }
    return ad;
}

void SdkCore::Load(const std::shared_ptr<AdState>& ad, std::function<void(bool, const AdError&)> deliver) {
    bool ok = false;
    AdError error;
    double latency = 0;
    uint64_t generation = 0;
    int answers = 1;
    {
        std::lock_guard lock(mutex);
        if (stop_ || ad->status == AdStatus::Destroyed || ad->status == AdStatus::Showing) return;
        ad->status = AdStatus::Loading;
        // Loading again while an answer is pending makes that answer stale: the first load carries
        // 1, the second raises the counter to 2, and the job holding 1 returns without delivering.
        generation = ++ad->loadGeneration;
        // Draw every time, so one failure mode or unit id does not shift the later fills.
        const bool filled = Uniform() < config_.fillRate;
        // With a latency of 0.5, a jitter of 0.2 and a draw of 0.5, the answer is due after 0.6
        // seconds.
        latency = config_.loadLatency + config_.latencyJitter * Uniform();
        if (config_.failureMode == AdFailureMode::NeverAnswers) return;
        if (config_.failureMode == AdFailureMode::AnswersTwice) answers = 2;
        if (ad->unitId.empty()) {
            error = {AdError::InvalidRequest, "Invalid request: the ad unit id is empty."};
        } else if (config_.failureMode == AdFailureMode::FailEveryLoad) {
            error = {AdError::NetworkError, "Network error (simulated)."};
        } else if (!filled) {
            error = {AdError::NoFill, "No fill."};
        } else {
            ok = true;
        }
    }
    for (int i = 0; i < answers; ++i)
        Schedule(latency, [this, ad, generation, ok, error, deliver] {
            {
                std::lock_guard lock(mutex);
                if (ad->status == AdStatus::Destroyed || ad->loadGeneration != generation) return;  // stale
                // Only a pending load changes status. A repeated answer still reaches deliver, but
                // it cannot turn an ad that has since been shown back to Loaded.
                if (ad->status == AdStatus::Loading) ad->status = ok ? AdStatus::Loaded : AdStatus::Idle;
            }
            deliver(ok, error);
        });
}

bool SdkCore::Show(const std::shared_ptr<AdState>& ad) {
    AdError error;
    int64_t value = 0;
    {
        std::lock_guard lock(mutex);
        if (stop_) return false;
        if (ad->status == AdStatus::Destroyed)
            error = {AdError::Destroyed, "The ad has been destroyed."};
        else if (showing.ad)
            error = {AdError::AlreadyShowing, "Another full-screen ad is already showing."};
        else if (ad->status != AdStatus::Loaded)
            error = {AdError::NotReady, "The ad is not ready to be shown."};
        else {
            ad->status = AdStatus::Showing;
            showing = {ad, clock, false};
            value = config_.paidValueMicros;
        }
    }
    // An empty message marks success, so each refusal above has to set a message. Schedule takes
    // the mutex itself and is called after the block has released it.
    if (error.message.empty()) {
        Schedule(0, [ad, value] {
            ad->opening.Raise();
            ad->impression.Raise();
            ad->paid.Raise(AdValue{value, "USD", AdValue::Precision::Estimated});
        });
        return true;
    }
    Schedule(0, [ad, error] { ad->failedToShow.Raise(error); });
    return false;
}

void SdkCore::TickShowing() {
    if (!showing.ad) return;
    const double elapsed = clock - showing.shownAt;
    const bool rewarding = Rewarding(showing.ad->format);
    const double closeAt = rewarding ? config_.rewardedLength : config_.closeButtonDelay;
    // Shown at 10.0 with a length of 5 and an auto close of 0.5, the reward comes at 15.0 and the
    // close at 15.5. If one frame jumps past both, the reward is queued first and its lower seq
    // keeps it ahead of the closed event.
    if (rewarding && !showing.rewarded && elapsed >= config_.rewardedLength) {
        showing.rewarded = true;
        auto ad = showing.ad;
        // Pushed directly because the mutex is already held and Schedule would lock it a second
        // time.
        jobs_.push_back({clock, seq_++, [ad] {
                             Reward r;
                             ad->rewardEarned.Raise(r);
                             if (ad->onReward) Guarded("ad reward callback", [&] { ad->onReward(r); });
                         }});
        std::push_heap(jobs_.begin(), jobs_.end(), [](const Job& a, const Job& b) { return Later(a, b); });
    }
    if (config_.autoCloseAfter >= 0 && elapsed >= closeAt + config_.autoCloseAfter) CloseLocked();
}

bool SdkCore::Close() {
    bool closed;
    {
        std::lock_guard lock(mutex);
        closed = CloseLocked();
    }
    if (closed) wake_.notify_one();
    return closed;
}

bool SdkCore::CloseLocked() {
    if (!showing.ad) return false;
    const bool rewarding = Rewarding(showing.ad->format);
    const double closeAt = rewarding ? config_.rewardedLength : config_.closeButtonDelay;
    if (clock - showing.shownAt < closeAt) return false;  // the close button is not there yet
    auto ad = std::move(showing.ad);
    // The screen is free from here on, so another ad can be shown before the closed listeners have
    // run. The closed ad is Used and needs a new Load before it can show again.
    showing = {};
    ad->status = AdStatus::Used;
    jobs_.push_back({clock, seq_++, [ad] { ad->closed.Raise(); }});
    std::push_heap(jobs_.begin(), jobs_.end(), [](const Job& a, const Job& b) { return Later(a, b); });
    return true;
}

void SdkCore::Destroy(const std::shared_ptr<AdState>& ad) {
    Showing shown;
    {
        std::lock_guard lock(mutex);
        // Set before the events are cleared, so load answers still in the heap are discarded as
        // stale. No closed event is raised for an ad destroyed while on screen.
        ad->status = AdStatus::Destroyed;
        if (showing.ad == ad) {
            shown = std::move(showing);
            showing = {};
        }
    }
    ad->ClearEvents();
}

void SdkCore::SetHidden(const std::shared_ptr<AdState>& ad, bool hidden) {
    std::lock_guard lock(mutex);
    ad->hidden = hidden;
}

bool SdkCore::Tap(uint64_t bannerId) {
    std::shared_ptr<AdState> hit;
    {
        std::lock_guard lock(mutex);
        // A banner that is loading again is not Loaded and cannot be tapped. The shared pointer in
        // hit keeps the banner alive until its events have been raised.
        for (auto& w : banners)
            if (auto b = w.lock(); b && b->id == bannerId && b->status == AdStatus::Loaded && !b->hidden) hit = b;
    }
    if (!hit) return false;
    // The store page opens over the game and the player comes back.
    Schedule(0, [hit] {
        hit->opening.Raise();
        hit->closed.Raise();
    });
    return true;
}

AdSdkConfig SdkCore::config() const {
    std::lock_guard lock(mutex);
    return config_;
}

void SdkCore::SetConfig(const AdSdkConfig& c) {
    std::lock_guard lock(mutex);
    config_ = c;
    // Restarts the draws even when the seed is unchanged. Answers already queued keep their due
    // times, while an ad on screen follows the new close and reward times from the next tick.
    rng_ = c.seed | 1u;
}

RequestConfiguration SdkCore::requestConfiguration() const {
    std::lock_guard lock(mutex);
    return request_;
}

void SdkCore::SetRequestConfiguration(RequestConfiguration rc) {
    std::lock_guard lock(mutex);
    request_ = std::move(rc);
}

// Does not lock, since the caller already holds the mutex and it is not recursive. The ids must
// match exactly, and an empty list gives false.
bool SdkCore::IsTestDevice() const {
    for (const std::string& id : request_.testDeviceIds)
        if (id == config_.deviceId) return true;
    return false;
}

}  // namespace detail
}  // namespace engine::ads
