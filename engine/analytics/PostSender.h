#pragma once
// Posts JSON bodies to web addresses from a thread of its own, so that a slow or dead server
// never holds up a frame. Every body gets exactly one attempt: a post that fails is reported
// and forgotten, never retried. What went wrong comes back as text through TakeFailures, for
// the main thread to log (the engine's log is not thread-safe).
//
// The hand-off is bounded: at most `maxWaiting` bodies wait for the thread and `maxInFlight`
// are on the wire at once; Post refuses more, so a dead server cannot make memory grow.
//
// The thread starts with the first post and is joined by Stop and by the destructor; Stop
// abandons whatever is still waiting or under way, at once (it does not wait for timeouts).
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class PostSender {
public:
    static constexpr size_t kMaxWaiting = 64;
    static constexpr int kMaxInFlight = 4;
    static constexpr long kDefaultTimeoutMs = 10000;

    PostSender();
    ~PostSender();
    PostSender(const PostSender&) = delete;
    PostSender& operator=(const PostSender&) = delete;

    // Hands a body over for one POST (Content-Type: application/json). `label` names the post
    // in failure texts. False when the hand-off is full: the body is dropped.
    bool Post(std::string url, std::string body, std::string label);

    // The longest a post may take in all, connecting included; applies to posts handed over
    // from now on.
    void SetTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds timeout() const;

    // Failure texts reported since the last call, oldest first.
    std::vector<std::string> TakeFailures();

    // Blocks until nothing is waiting or under way, or the time is up; true when idle.
    bool WaitIdle(std::chrono::milliseconds limit);

    // Joins the thread; posts still waiting or under way are dropped and counted in one failure
    // text. A later Post starts the thread again.
    void Stop();

private:
    struct Job {
        std::string url, body, label;
        long timeoutMs;
    };
    struct Transfer;

    void Run();
    bool StartTransfer(Job job);
    void CollectFinished();
    void Finish(Transfer* t, std::string failure);

    void* multi_ = nullptr;  // CURLM*, created and cleaned up on the owner's thread
    std::thread thread_;

    mutable std::mutex mutex_;
    std::condition_variable idle_;
    std::deque<Job> waiting_;
    std::vector<std::string> failures_;
    int inFlight_ = 0;
    bool stop_ = false;
    long timeoutMs_ = kDefaultTimeoutMs;

    // Owned by the thread while it runs.
    std::vector<Transfer*> transfers_;
};

}  // namespace engine
