/*
 * Keeps posted jobs in one mutex-guarded queue, oldest first, until RunQueued runs them on its
 * caller's thread.
 */
#include "engine/core/BackgroundJobs.h"

#include <deque>
#include <mutex>

namespace engine {

namespace {
struct Queue {
    std::mutex mutex;
    std::deque<std::function<void()>> jobs;
};
Queue& Q() {
    static Queue* q = new Queue;  // never destroyed: a job may be posted while the program exits
    return *q;
}
}  // namespace

void BackgroundJobs::Post(std::function<void()> job) {
    std::lock_guard lock(Q().mutex);
    Q().jobs.push_back(std::move(job));
}

int BackgroundJobs::RunQueued() {
    std::deque<std::function<void()>> now;
    {
        std::lock_guard lock(Q().mutex);
        // Taken out whole so jobs run unlocked: one calling Post would otherwise lock a mutex its
        // thread already holds.
        now.swap(Q().jobs);
    }
    for (auto& job : now) job();
    return int(now.size());
}

int BackgroundJobs::queued() {
    std::lock_guard lock(Q().mutex);
    // Leaves out jobs a running RunQueued has already taken.
    return int(Q().jobs.size());
}

}  // namespace engine
