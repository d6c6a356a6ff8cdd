#pragma once
// Downloads of file://, http:// and https:// addresses on worker threads (libcurl).
//
// A download is started and then polled (from a sequence: WaitUntil(isDone)); nothing blocks
// the frame. It ends with its bytes, or with an error text that names the address. Other
// schemes are refused, redirects may only go to http(s), and a body larger than its limit
// (kMaxBytes unless the caller names a smaller one) is cut off with an error.
//
// Local reads (file:// and hits of the cache) run on a worker of their own and count as
// LocalJobs, so a headless run can wait for them; a stalled web download never holds them up.
// A web download gives up when it cannot connect, when it stalls, or when it takes longer
// than the time-out in all (SetTimeout); Cancel ends it at once. At exit nothing is waited
// for beyond a short bound: downloads under way are cancelled and abandoned.
//
// The cached variant goes through the download cache: a folder in the data directory keyed
// by address and version. A file already there is read from it; otherwise it is fetched and
// stored. Clear empties the cache (the game does so after every scene load).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/LocalJobs.h"

namespace engine {

class Download {
public:
    static constexpr std::uint64_t kMaxBytes = 512ull << 20;

    // Where a web download may be redirected: to http or https, or (for addresses that came
    // from outside and must stay encrypted) to https only.
    enum class Redirects { Web, HttpsOnly };

    static std::shared_ptr<Download> Get(std::string url, std::uint64_t maxBytes = kMaxBytes, Redirects redirects = Redirects::Web);
    static std::shared_ptr<Download> GetCached(std::string url, std::uint32_t version, std::uint64_t maxBytes = kMaxBytes);

    // The longest a web download may take in all (default 60 s); it also gives up after
    // min(limit, 20 s) without a byte arriving. Applies to downloads started from now on.
    static void SetTimeout(std::chrono::milliseconds limit);
    static std::chrono::milliseconds timeout();

    const std::string& url() const { return url_; }
    // Done, and (in a headless run) not in the frame it started in: see LocalJobs.
    bool isDone() const;
    // Valid once done: empty on success.
    const std::string& error() const { return error_; }
    bool ok() const { return isDone() && error_.empty(); }
    // The body once done and ok.
    std::shared_ptr<const std::string> data() const { return isDone() ? data_ : nullptr; }
    bool fromCache() const { return fromCache_; }
    // Whether the download only reads local files (file://, or a hit of the cache).
    bool local() const { return local_; }
    // Asks the worker to give up; the download then ends with an error.
    void Cancel() { cancel_.store(true); }

    // Percent-escaping as in an address: every byte but letters, digits and "-._~".
    static std::string Escape(std::string_view text);
    // The address of a local file.
    static std::string FileUrl(const std::filesystem::path& file);

    // Waits for every download started so far (tests).
    static void WaitAll();
    // Cancels every download under way and waits at most `limit` for the workers; a worker
    // still stuck then is abandoned. Called at exit; later downloads fail at once.
    static void Shutdown(std::chrono::milliseconds limit);

private:
    friend class DownloadService;
    std::string url_;
    std::filesystem::path cacheFolder_;  // empty: not cached
    std::uint32_t version_ = 0;
    std::uint64_t maxBytes_ = kMaxBytes;
    Redirects redirects_ = Redirects::Web;
    long timeoutMs_ = 0;
    bool local_ = false;
    std::int64_t startFrame_ = 0;
    std::unique_ptr<LocalJobs::Token> job_;
    std::atomic<bool> done_{false}, cancel_{false};
    std::string error_;
    std::shared_ptr<const std::string> data_;
    bool fromCache_ = false;
};

// Cancels a download that has not ended when the guard goes: a sequence stopped on the way
// (its owner gone, a scene change, the program ending) leaves nothing running.
class CancelUnlessDone {
public:
    explicit CancelUnlessDone(std::shared_ptr<Download> d) : d_(std::move(d)) {}
    ~CancelUnlessDone() {
        if (d_ && !d_->isDone()) d_->Cancel();
    }
    CancelUnlessDone(const CancelUnlessDone&) = delete;
    CancelUnlessDone& operator=(const CancelUnlessDone&) = delete;

private:
    std::shared_ptr<Download> d_;
};

class DownloadCache {
public:
    // <data dir>/download-cache; empty when there is no data directory.
    static std::filesystem::path Folder();
    static bool Has(const std::string& url, std::uint32_t version);
    // Removes every cached file; returns how many went.
    static int Clear();
};

}  // namespace engine
