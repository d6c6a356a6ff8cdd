#include "engine/assets/Download.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <system_error>
#include <cstdio>
#include <deque>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#if defined(__EMSCRIPTEN__)
#include <emscripten/fetch.h>
#else
#include <curl/curl.h>
#endif
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/assets/LocalJobs.h"
#include "engine/core/BackgroundJobs.h"
#include "engine/core/Paths.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
std::mutex& CacheMutex() {
    static std::mutex m;
    return m;
}

std::string CacheKey(const std::string& url, std::uint32_t version) {
    // FNV-1a over the address; the address itself is kept beside the data and compared, so
    // two addresses that happen to share a key never hand out each other's file.
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : url) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, "%016llx-%u", static_cast<unsigned long long>(h), version);
    return buf;
}

std::optional<std::string> ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (!in && !in.eof()) return std::nullopt;
    return ss.str();
}

bool WriteAll(const fs::path& file, const std::string& data) {
    fs::path tmp = file;
    tmp += ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(data.data(), std::streamsize(data.size()));
        // A full disk shows only when the buffer reaches the file: check the close too.
        out.close();
        if (!out) {
            std::error_code ec;
            fs::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, file, ec);
    return !ec;
}

std::optional<std::string> CacheLookup(const fs::path& folder, const std::string& url, std::uint32_t version) {
    std::lock_guard lock(CacheMutex());
    std::string key = CacheKey(url, version);
    auto stored = ReadAll(folder / (key + ".url"));
    if (!stored || *stored != url) return std::nullopt;
    return ReadAll(folder / (key + ".data"));
}

// Whether the cache holds the address, without reading its data (the main thread asks this
// to know that a download will be a local read).
bool CacheLookupKnown(const fs::path& folder, const std::string& url, std::uint32_t version) {
    std::lock_guard lock(CacheMutex());
    std::string key = CacheKey(url, version);
    auto stored = ReadAll(folder / (key + ".url"));
    std::error_code ec;
    return stored && *stored == url && fs::is_regular_file(folder / (key + ".data"), ec);
}

void CacheStore(const fs::path& folder, const std::string& url, std::uint32_t version, const std::string& data) {
    std::lock_guard lock(CacheMutex());
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::string key = CacheKey(url, version);
    // Data first: an address file only ever stands beside a complete copy.
    if (WriteAll(folder / (key + ".data"), data)) WriteAll(folder / (key + ".url"), url);
}

// Set when the program ends: downloads under way give up instead of holding up the exit.
std::atomic<bool> g_shuttingDown{false};
std::atomic<long> g_timeoutMs{60000};

#if !defined(__EMSCRIPTEN__)
struct Body {
    std::string data;
    const std::atomic<bool>* cancel;
    std::uint64_t maxBytes;
    bool tooLarge = false;
};

size_t OnData(char* ptr, size_t size, size_t n, void* user) {
    auto* body = static_cast<Body*>(user);
    size_t bytes = size * n;
    if (body->data.size() + bytes > body->maxBytes) {
        body->tooLarge = true;
        return 0;
    }
    body->data.append(ptr, bytes);
    return bytes;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Body*>(user)->cancel->load() || g_shuttingDown.load() ? 1 : 0;
}
#endif

bool StartsWithNoCase(const std::string& s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The path of a file:// address ("file:///a%20b/c" → "/a b/c"); nothing for another host,
// a malformed escape or an escaped NUL.
std::optional<std::string> LocalPath(const std::string& url) {
    std::string rest = url.substr(7);
    if (rest.rfind("localhost/", 0) == 0) rest = rest.substr(9);
    if (rest.empty() || rest[0] != '/') return std::nullopt;
    std::string out;
    for (size_t i = 0; i < rest.size(); ++i) {
        char c = rest[i];
        if (c == '?' || c == '#') break;  // a query or fragment is not part of the path
        if (c != '%') {
            out += c;
            continue;
        }
        int hi = i + 1 < rest.size() ? HexValue(rest[i + 1]) : -1, lo = i + 2 < rest.size() ? HexValue(rest[i + 2]) : -1;
        if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return std::nullopt;
        out += char(hi * 16 + lo);
        i += 2;
    }
    return out;
}

// Reads a local file for a file:// address. Only regular files: a pipe or a device named like
// a bundle would block the reader for good. The size is checked before anything is read.
std::string ReadLocal(Download& d, const std::atomic<bool>& cancel, std::uint64_t maxBytes, std::string& data) {
    auto path = LocalPath(d.url());
    if (!path) return "the address is not a local file path";
    const int fd = ::open(path->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return "Couldn't open file " + *path + " (" + std::generic_category().message(errno) + ")";
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return *path + " is not a regular file";
    }
    if (std::uint64_t(st.st_size) > maxBytes) {
        ::close(fd);
        return "the file is larger than the download limit";
    }
    data.resize(size_t(st.st_size));
    size_t got = 0;
    while (got < data.size()) {
        if (cancel.load() || g_shuttingDown.load()) {
            ::close(fd);
            return "download cancelled";
        }
        ssize_t n = ::read(fd, data.data() + got, std::min<size_t>(data.size() - got, 1 << 20));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return n < 0 ? "Couldn't read file " + *path + " (" + std::generic_category().message(errno) + ")"
                         : "the file " + *path + " shrank while it was read";
        }
        got += size_t(n);
    }
    ::close(fd);
    return {};
}
}  // namespace

// Two queues: local reads (one worker) and web downloads (two workers), so a stalled server
// never delays a local read. The service is never destroyed: a worker stuck at exit in a
// system call is abandoned with the state it uses still in place.
class DownloadService {
public:
    static DownloadService& Get() {
        static DownloadService* service = new DownloadService;
        static ExitGuard guard;  // constructed after the service: runs first at exit
        return *service;
    }

    void Push(std::shared_ptr<Download> d) {
        {
            std::lock_guard lock(mutex_);
            if (stop_) {
                // The program is ending: nothing new starts.
                d->error_ = "download cancelled (" + d->url_ + ")";
                d->done_.store(true, std::memory_order_release);
                return;
            }
            if (d->local_) d->job_ = std::make_unique<LocalJobs::Token>();
            (d->local_ ? local_ : net_).push_back(d);
            ++pending_;
#if defined(__EMSCRIPTEN__)
            if (!BackgroundJobs::ThreadsAllowed()) {
                // Local reads wait for the pass between frames; web downloads are the browser's.
                if (d->local_)
                    BackgroundJobs::Post([this] { WorkOne(local_); });
                else
                    Fetch(net_);
                return;
            }
#endif
            // Workers start on demand: a run that downloads nothing has no threads.
            if (d->local_ && workers_[0].empty()) Spawn(0);
            if (!d->local_ && workers_[1].size() < kNetWorkers) Spawn(1);
        }
        wake_.notify_all();
    }

    static std::shared_ptr<Download> Start(std::shared_ptr<Download> d) {
        d->timeoutMs_ = g_timeoutMs.load();
        d->startFrame_ = LocalJobs::Now();
        d->local_ = StartsWithNoCase(d->url(), "file://") ||
                    (!d->cacheFolder_.empty() && CacheLookupKnown(d->cacheFolder_, d->url(), d->version_));
        Get().Push(d);
        return d;
    }

    void WaitAll() {
        if (!BackgroundJobs::ThreadsAllowed()) {
            // Nothing can be waited for on the only thread: the local reads run now; web
            // downloads end in the browser's own time.
            BackgroundJobs::RunQueued();
            return;
        }
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return pending_ == 0; });
    }

    void Shutdown(std::chrono::milliseconds limit) {
        std::vector<std::thread> threads;
        {
            std::unique_lock lock(mutex_);
            if (stop_) return;
            stop_ = true;
            g_shuttingDown = true;
            for (auto* q : {&local_, &net_})
                for (auto& d : *q) d->cancel_ = true;
            for (auto* r : running_) r->cancel_ = true;
            wake_.notify_all();
            // Each worker checks the flag between reads and in curl's progress callback.
            idle_.wait_for(lock, limit, [this] { return busy_ == 0; });
            for (auto& list : workers_)
                for (auto& t : list) threads.push_back(std::move(t));
            if (busy_ != 0) {
                // Abandoned: the process ends without them (curl's global state stays).
                for (auto& t : threads) t.detach();
                return;
            }
        }
        for (auto& t : threads) t.join();
#if !defined(__EMSCRIPTEN__)
        curl_global_cleanup();
#endif
    }

private:
    static constexpr size_t kNetWorkers = 2;
    struct ExitGuard {
        ~ExitGuard() { DownloadService::Get().Shutdown(std::chrono::milliseconds(500)); }
    };

#if defined(__EMSCRIPTEN__)
    DownloadService() = default;
#else
    DownloadService() { curl_global_init(CURL_GLOBAL_DEFAULT); }
#endif

    void Spawn(size_t which) {
        auto& queue = which == 0 ? local_ : net_;
        workers_[which].emplace_back([this, &queue] { Work(queue); });
    }

    void Work(std::deque<std::shared_ptr<Download>>& queue) {
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stop_ || !queue.empty(); });
                if (queue.empty()) return;
            }
            WorkOne(queue);
        }
    }

    // Takes the first download of `queue` (if any) and runs it to its end.
    void WorkOne(std::deque<std::shared_ptr<Download>>& queue) {
        std::shared_ptr<Download> d;
        {
            std::lock_guard lock(mutex_);
            if (queue.empty()) return;
            d = std::move(queue.front());
            queue.pop_front();
            running_.push_back(d.get());
            ++busy_;
        }
        Run(*d);
        Finished(d);
    }

    void Finished(const std::shared_ptr<Download>& d) {
        d->done_.store(true, std::memory_order_release);
        {
            std::lock_guard lock(mutex_);
            std::erase(running_, d.get());
            --pending_;
            --busy_;
        }
        if (d->job_) d->job_->Release();
        idle_.notify_all();
    }

#if defined(__EMSCRIPTEN__)
    // A web download through the browser's fetch: the browser follows redirects (only ever to
    // http or https) and calls back on the game's thread between frames.
    void Fetch(std::deque<std::shared_ptr<Download>>& queue) {
        std::shared_ptr<Download> d = std::move(queue.front());
        queue.pop_front();
        running_.push_back(d.get());
        ++busy_;
        if (d->redirects_ == Download::Redirects::HttpsOnly && !StartsWithNoCase(d->url_, "https://")) {
            d->error_ = "refused an address that is not https (" + d->url_ + ")";
            Finished(d);
            return;
        }
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::snprintf(attr.requestMethod, sizeof attr.requestMethod, "GET");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.timeoutMSecs = unsigned(std::max(1L, d->timeoutMs_));
        // The download lives until its callback has run.
        attr.userData = new std::shared_ptr<Download>(d);
        attr.onsuccess = [](emscripten_fetch_t* f) { Get().Fetched(f, true); };
        attr.onerror = [](emscripten_fetch_t* f) { Get().Fetched(f, false); };
        if (!emscripten_fetch(&attr, d->url_.c_str())) {
            delete static_cast<std::shared_ptr<Download>*>(attr.userData);
            d->error_ = "Download could not start (" + d->url_ + ")";
            Finished(d);
        }
    }

    void Fetched(emscripten_fetch_t* f, bool ok) {
        auto* held = static_cast<std::shared_ptr<Download>*>(f->userData);
        std::shared_ptr<Download> d = std::move(*held);
        delete held;
        if (d->cancel_ || g_shuttingDown) {
            d->error_ = "download cancelled (" + d->url_ + ")";
        } else if (!ok || f->status < 200 || f->status >= 300) {
            d->error_ = (f->status == 0 ? std::string("the server could not be reached or the download timed out")
                                        : "the server answered " + std::to_string(f->status)) +
                        " (" + d->url_ + ")";
        } else if (std::uint64_t(f->numBytes) > d->maxBytes_) {
            d->error_ = "the file is larger than the download limit (" + d->url_ + ")";
        } else {
            std::string body(f->data, size_t(f->numBytes));
            if (!d->cacheFolder_.empty()) CacheStore(d->cacheFolder_, d->url_, d->version_, body);
            d->data_ = std::make_shared<const std::string>(std::move(body));
        }
        emscripten_fetch_close(f);
        Finished(d);
    }
#endif

    static void Run(Download& d) {
        if (d.cancel_ || g_shuttingDown) {
            d.error_ = "download cancelled (" + d.url_ + ")";
            return;
        }
        if (!d.cacheFolder_.empty())
            if (auto hit = CacheLookup(d.cacheFolder_, d.url_, d.version_)) {
                if (hit->size() <= d.maxBytes_) {
                    d.data_ = std::make_shared<const std::string>(std::move(*hit));
                    d.fromCache_ = true;
                    return;
                }
            }
        if (StartsWithNoCase(d.url_, "file://")) {
            std::string data;
            std::string why = ReadLocal(d, d.cancel_, d.maxBytes_, data);
            if (!why.empty()) {
                d.error_ = why + " (" + d.url_ + ")";
                return;
            }
            if (!d.cacheFolder_.empty()) CacheStore(d.cacheFolder_, d.url_, d.version_, data);
            d.data_ = std::make_shared<const std::string>(std::move(data));
            return;
        }
#if defined(__EMSCRIPTEN__)
        d.error_ = "web downloads go through the browser (" + d.url_ + ")";
#else
        CURL* curl = curl_easy_init();
        if (!curl) {
            d.error_ = "Download could not start (" + d.url_ + ")";
            return;
        }
        char errbuf[CURL_ERROR_SIZE] = {0};
        Body body{{}, &d.cancel_, d.maxBytes_};
        const long stallSeconds = std::max(1L, std::min(20L, d.timeoutMs_ / 1000));
        curl_easy_setopt(curl, CURLOPT_URL, d.url_.c_str());
        // Only the web schemes (local files are read above): an address from outside can never
        // reach, say, a mail or file-sharing protocol, nor be redirected to a local file.
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, d.redirects_ == Download::Redirects::HttpsOnly ? "https" : "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(d.timeoutMs_, 15000L));
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, d.timeoutMs_);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, stallSeconds);
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(d.maxBytes_));
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &body);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        CURLcode code = curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        if (code != CURLE_OK) {
            std::string why = body.tooLarge || code == CURLE_FILESIZE_EXCEEDED ? "the file is larger than the download limit"
                              : d.cancel_ || g_shuttingDown                  ? "download cancelled"
                              : code == CURLE_UNSUPPORTED_PROTOCOL && d.redirects_ == Download::Redirects::HttpsOnly
                                  ? "refused a redirect that leaves https" + (errbuf[0] ? " (" + std::string(errbuf) + ")" : std::string())
                              : code == CURLE_OPERATION_TIMEDOUT ? "the download timed out" + (errbuf[0] ? " (" + std::string(errbuf) + ")" : std::string())
                              : errbuf[0]                        ? errbuf
                                                                 : curl_easy_strerror(code);
            d.error_ = why + " (" + d.url_ + ")";
            return;
        }
        if (!d.cacheFolder_.empty()) CacheStore(d.cacheFolder_, d.url_, d.version_, body.data);
        d.data_ = std::make_shared<const std::string>(std::move(body.data));
#endif
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::shared_ptr<Download>> local_, net_;
    std::vector<std::thread> workers_[2];  // local, web
    std::vector<Download*> running_;
    int pending_ = 0, busy_ = 0;
    bool stop_ = false;
};

std::shared_ptr<Download> Download::Get(std::string url, std::uint64_t maxBytes, Redirects redirects) {
    auto d = std::make_shared<Download>();
    d->url_ = std::move(url);
    d->redirects_ = redirects;
    d->maxBytes_ = std::min(maxBytes, kMaxBytes);
    return DownloadService::Start(d);
}

std::shared_ptr<Download> Download::GetCached(std::string url, std::uint32_t version, std::uint64_t maxBytes) {
    auto d = std::make_shared<Download>();
    d->url_ = std::move(url);
    d->version_ = version;
    d->maxBytes_ = std::min(maxBytes, kMaxBytes);
    d->cacheFolder_ = DownloadCache::Folder();  // read here: the data folder is the main thread's
    return DownloadService::Start(d);
}

void Download::SetTimeout(std::chrono::milliseconds limit) { g_timeoutMs = std::max<long>(1, long(limit.count())); }
std::chrono::milliseconds Download::timeout() { return std::chrono::milliseconds(g_timeoutMs.load()); }

bool Download::isDone() const {
    if (!done_.load(std::memory_order_acquire)) return false;
    // Only local reads are held to the frame: web downloads keep real time.
    return !local_ || LocalJobs::Visible(startFrame_);
}

void Download::WaitAll() { DownloadService::Get().WaitAll(); }

void Download::Shutdown(std::chrono::milliseconds limit) { DownloadService::Get().Shutdown(limit); }

std::string Download::Escape(std::string_view text) {
#if defined(__EMSCRIPTEN__)
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
#else
    char* e = curl_easy_escape(nullptr, text.data(), int(text.size()));
    if (!e) return {};
    std::string out(e);
    curl_free(e);
    return out;
#endif
}

std::string Download::FileUrl(const fs::path& file) {
    // Each path segment escaped, the slashes kept.
    std::string out = "file://";
    std::string path = fs::absolute(file).generic_string();
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string seg = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        out += Escape(seg);
        if (slash == std::string::npos) break;
        out += '/';
        start = slash + 1;
    }
    return out;
}

fs::path DownloadCache::Folder() {
    fs::path data = Paths::DataDir();
    return data.empty() ? fs::path() : data / "download-cache";
}

bool DownloadCache::Has(const std::string& url, std::uint32_t version) {
    fs::path folder = Folder();
    return !folder.empty() && CacheLookup(folder, url, version).has_value();
}

int DownloadCache::Clear() {
    fs::path folder = Folder();
    if (folder.empty()) return 0;
    std::lock_guard lock(CacheMutex());
    int n = 0;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (it->path().extension() == ".data") ++n;
        fs::remove(it->path(), ec);
    }
    return n;
}

}  // namespace engine
