/*
 * Runs HTTP posts on a background thread that drives one curl multi handle. Post queues a job and
 * wakes the thread; Run turns queued jobs into transfers, CollectFinished judges their results,
 * and Finish frees each one and lowers the in-flight count. The mutex guards the queue, the
 * counts, the stop flag and the failure texts, while the transfer list belongs to the thread
 * alone. Post and Stop touch the thread object without the lock, so both must be called from the
 * same owner thread.
 */
#include "engine/analytics/PostSender.h"

#include <system_error>

#include <curl/curl.h>

namespace engine {

namespace {
CURLM* Multi(void* m) { return static_cast<CURLM*>(m); }

// Without a write callback curl prints the answer to standard output. Returning less than the full
// size would make curl fail the transfer.
size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

// The thread sleeps in curl_multi_poll; this is the longest it sleeps when nothing at all
// happens (a post, a Stop and curl's own timers all wake it earlier).
constexpr int kPollMs = 1000;
}  // namespace

// Everything one post needs while curl works on it. Curl keeps pointers to the body, the headers
// and the error buffer instead of copying them, so they live here at a fixed heap address until
// the easy handle is cleaned up.
struct PostSender::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string url, body, label;
    char error[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

PostSender::PostSender() {
    // On the owner's thread, before any transfer: curl's global set-up is not safe to race.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
}

PostSender::~PostSender() {
    // The thread must be joined first, because it uses the multi handle until its loop ends.
    Stop();
    if (multi_) curl_multi_cleanup(Multi(multi_));
    curl_global_cleanup();
}

void PostSender::SetTimeout(std::chrono::milliseconds timeout) {
    std::lock_guard lock(mutex_);
    // Curl reads a timeout of 0 as no limit at all, so zero and negative values become 1 ms.
    timeoutMs_ = timeout.count() > 0 ? long(timeout.count()) : 1;
}

std::chrono::milliseconds PostSender::timeout() const {
    std::lock_guard lock(mutex_);
    return std::chrono::milliseconds(timeoutMs_);
}

bool PostSender::Post(std::string url, std::string body, std::string label) {
    if (!multi_) {
        std::lock_guard lock(mutex_);
        failures_.push_back("The post of " + label + " is dropped: curl could not be set up");
        return true;  // reported as a failure of the post, like any other
    }
    {
        std::lock_guard lock(mutex_);
        // Only queued jobs count here. With 4 posts on the wire and 64 waiting, 68 bodies are held
        // and the next one is refused.
        if (waiting_.size() >= kMaxWaiting) return false;
        waiting_.push_back({std::move(url), std::move(body), std::move(label), timeoutMs_});
    }
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread(&PostSender::Run, this);
        } catch (const std::system_error& e) {
            std::lock_guard lock(mutex_);
            // No sender thread exists at this point, so the last job in the queue is still the one
            // just added.
            failures_.push_back("The post of " + waiting_.back().label + " is dropped: the sender thread cannot start (" +
                                e.what() + ")");
            waiting_.pop_back();
            return true;
        }
    }
    // The wake-up is remembered when the thread is not polling yet: its next poll then returns at
    // once, so a job queued just before the poll is not left waiting.
    curl_multi_wakeup(Multi(multi_));
    return true;
}

std::vector<std::string> PostSender::TakeFailures() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.swap(failures_);
    return out;
}

bool PostSender::WaitIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, limit, [this] { return waiting_.empty() && inFlight_ == 0; });
}

void PostSender::Stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    curl_multi_wakeup(Multi(multi_));
    // Joined without holding the mutex, since the thread needs it to see the flag and to finish
    // transfers.
    thread_.join();

    std::lock_guard lock(mutex_);
    // Abandoned transfers never pass through Finish, so the in-flight count still includes them.
    // With 3 waiting and 2 on the wire, one text reports 5 posts dropped.
    const size_t dropped = waiting_.size() + size_t(inFlight_);
    waiting_.clear();
    inFlight_ = 0;
    stop_ = false;
    if (dropped)
        failures_.push_back(std::to_string(dropped) + (dropped == 1 ? " post was" : " posts were") +
                            " still under way when the sender stopped and " + (dropped == 1 ? "is" : "are") +
                            " dropped");
    idle_.notify_all();
}

// --- The sender thread --------------------------------------------------------------------------

void PostSender::Run() {
    CURLM* multi = Multi(multi_);
    for (;;) {
        std::vector<Job> jobs;
        {
            std::lock_guard lock(mutex_);
            if (stop_) break;
            // A job leaves the queue and joins the in-flight count under one lock, so WaitIdle
            // cannot see a moment when it is in neither.
            while (!waiting_.empty() && inFlight_ < kMaxInFlight) {
                jobs.push_back(std::move(waiting_.front()));
                waiting_.pop_front();
                ++inFlight_;
            }
        }
        // Started after the lock is released, because a failed start calls Finish, which takes the
        // same mutex.
        for (auto& job : jobs) StartTransfer(std::move(job));
        int running = 0;
        curl_multi_perform(multi, &running);
        CollectFinished();
        curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    }
    // Stopping: whatever is on the wire is abandoned (Stop counts it).
    for (Transfer* t : transfers_) {
        curl_multi_remove_handle(multi, t->easy);
        delete t;
    }
    transfers_.clear();
}

// Takes a job that Run has already counted as in flight. Each failure path therefore ends in
// Finish, which lowers the count and frees the transfer; only a started one enters the transfer
// list.
bool PostSender::StartTransfer(Job job) {
    auto* t = new Transfer;
    t->url = std::move(job.url);
    t->body = std::move(job.body);
    t->label = std::move(job.label);
    t->easy = curl_easy_init();
    if (!t->easy) {
        Finish(t, "The post of " + t->label + " is dropped: curl could not start it");
        return false;
    }
    t->headers = curl_slist_append(nullptr, "Content-Type: application/json; charset=utf-8");
    // No "100 continue" round trip: the bodies are small, and some servers never answer it.
    t->headers = curl_slist_append(t->headers, "Expect:");

    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, t->url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    // The size is given separately below, so the body is sent whole even if it contains a zero
    // byte.
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.data());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t->body.size()));
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, job.timeoutMs);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, job.timeoutMs);
    // Signals would reach the game's main thread; timeouts work without them.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Discard);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
    curl_easy_setopt(e, CURLOPT_PRIVATE, t);

    if (CURLMcode mc = curl_multi_add_handle(Multi(multi_), e); mc != CURLM_OK) {
        Finish(t, "The post of " + t->label + " to " + t->url + " could not start: " + curl_multi_strerror(mc));
        return false;
    }
    transfers_.push_back(t);
    return true;
}

void PostSender::CollectFinished() {
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(Multi(multi_), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        char* priv = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
        auto* t = reinterpret_cast<Transfer*>(priv);
        // Copied out now, because the message is no longer valid once its handle is removed from
        // the multi handle.
        const CURLcode result = msg->data.result;
        std::string failure;
        if (result != CURLE_OK) {
            failure = "The post of " + t->label + " to " + t->url + " failed: " +
                      (t->error[0] ? std::string(t->error) : std::string(curl_easy_strerror(result)));
        } else {
            long status = 0;
            curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
            // Curl counts any complete answer as success, so the status is checked here. Redirects
            // are not followed: a 204 passes, a 302 or 500 is a failure.
            if (status < 200 || status > 299)
                failure = "The post of " + t->label + " to " + t->url + " failed: the server answered HTTP " +
                          std::to_string(status);
        }
        curl_multi_remove_handle(Multi(multi_), t->easy);
        std::erase(transfers_, t);
        Finish(t, std::move(failure));
    }
}

// Settles one post, with an empty text meaning success. The transfer is deleted here, so the
// caller must have built the text from it beforehand and removed its handle from the multi handle.
void PostSender::Finish(Transfer* t, std::string failure) {
    delete t;
    std::lock_guard lock(mutex_);
    --inFlight_;
    if (!failure.empty()) failures_.push_back(std::move(failure));
    if (waiting_.empty() && inFlight_ == 0) idle_.notify_all();
}

}  // namespace engine
