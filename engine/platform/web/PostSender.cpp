// The analytics sender of the browser build: the same contract as the native one (one attempt
// per body, bounded hand-off, failures as text for the main thread), over the browser's fetch,
// whose callbacks come on the game's thread between frames. There is no thread to join.
#include "engine/analytics/PostSender.h"

#include <algorithm>
#include <cstdio>

#include <emscripten/fetch.h>

namespace engine {

struct PostSender::Transfer {
    PostSender* owner;
    std::string url, body, label;
    // Dropped by Stop or by the owner's end: the answer, when it comes, is then ignored.
    bool abandoned = false;
};

namespace {
const char* const kHeaders[] = {"Content-Type", "application/json", nullptr};
}  // namespace

PostSender::PostSender() = default;

PostSender::~PostSender() {
    Stop();
}

void PostSender::SetTimeout(std::chrono::milliseconds timeout) { timeoutMs_ = timeout.count() > 0 ? long(timeout.count()) : 1; }

std::chrono::milliseconds PostSender::timeout() const { return std::chrono::milliseconds(timeoutMs_); }

bool PostSender::Post(std::string url, std::string body, std::string label) {
    if (waiting_.size() >= kMaxWaiting) return false;
    waiting_.push_back({std::move(url), std::move(body), std::move(label), timeoutMs_});
    while (!waiting_.empty() && inFlight_ < kMaxInFlight) {
        Job job = std::move(waiting_.front());
        waiting_.pop_front();
        ++inFlight_;
        StartTransfer(std::move(job));
    }
    return true;
}

bool PostSender::StartTransfer(Job job) {
    auto* t = new Transfer{this, std::move(job.url), std::move(job.body), std::move(job.label)};
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::snprintf(attr.requestMethod, sizeof attr.requestMethod, "POST");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.requestHeaders = kHeaders;
    attr.requestData = t->body.data();
    attr.requestDataSize = t->body.size();
    attr.timeoutMSecs = unsigned(std::max(1L, job.timeoutMs));
    attr.userData = t;
    auto done = [](emscripten_fetch_t* f) {
        auto* t = static_cast<Transfer*>(f->userData);
        std::string failure;
        if (f->status < 200 || f->status >= 300)
            failure = "The post of " + t->label + " to " + t->url + " failed: " +
                      (f->status == 0 ? std::string("the server could not be reached or it timed out")
                                      : "the server answered " + std::to_string(f->status));
        emscripten_fetch_close(f);
        if (!t->abandoned) t->owner->Finish(t, std::move(failure));
        delete t;
    };
    attr.onsuccess = done;
    attr.onerror = done;
    transfers_.push_back(t);
    if (!emscripten_fetch(&attr, t->url.c_str())) {
        Finish(t, "The post of " + t->label + " could not start");
        delete t;
        return false;
    }
    return true;
}

void PostSender::Finish(Transfer* t, std::string failure) {
    std::erase(transfers_, t);
    --inFlight_;
    if (!failure.empty()) failures_.push_back(std::move(failure));
    // A slot is free: the next waiting body goes out.
    while (!waiting_.empty() && inFlight_ < kMaxInFlight) {
        Job job = std::move(waiting_.front());
        waiting_.pop_front();
        ++inFlight_;
        StartTransfer(std::move(job));
    }
}

std::vector<std::string> PostSender::TakeFailures() {
    std::vector<std::string> out;
    out.swap(failures_);
    return out;
}

// Nothing can be waited for on the only thread: idle is what it is now.
bool PostSender::WaitIdle(std::chrono::milliseconds) { return waiting_.empty() && inFlight_ == 0; }

void PostSender::Stop() {
    const size_t dropped = waiting_.size() + size_t(inFlight_);
    for (Transfer* t : transfers_) t->abandoned = true;  // freed by its callback
    transfers_.clear();
    waiting_.clear();
    inFlight_ = 0;
    if (dropped)
        failures_.push_back(std::to_string(dropped) + (dropped == 1 ? " post was" : " posts were") +
                            " still under way when the sender stopped and " + (dropped == 1 ? "is" : "are") +
                            " dropped");
}

}  // namespace engine
