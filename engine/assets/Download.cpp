#include "engine/assets/Download.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include <curl/curl.h>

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
        if (!out) return false;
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

struct Body {
    std::string data;
    const std::atomic<bool>* cancel;
    bool tooLarge = false;
};

size_t OnData(char* ptr, size_t size, size_t n, void* user) {
    auto* body = static_cast<Body*>(user);
    size_t bytes = size * n;
    if (body->data.size() + bytes > Download::kMaxBytes) {
        body->tooLarge = true;
        return 0;
    }
    body->data.append(ptr, bytes);
    return bytes;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Body*>(user)->cancel->load() || g_shuttingDown.load() ? 1 : 0;
}
}  // namespace

class DownloadService {
public:
    static DownloadService& Get() {
        static DownloadService service;
        return service;
    }

    void Push(std::shared_ptr<Download> d) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(d));
            ++pending_;
        }
        wake_.notify_one();
    }

    void WaitAll() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return pending_ == 0; });
    }

    ~DownloadService() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
            g_shuttingDown = true;
            for (auto& d : queue_) d->cancel_ = true;
        }
        wake_.notify_all();
        for (auto& t : workers_) t.join();
        curl_global_cleanup();
    }

private:
    static constexpr int kWorkers = 2;

    DownloadService() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        for (int i = 0; i < kWorkers; ++i) workers_.emplace_back([this] { Work(); });
    }

    void Work() {
        for (;;) {
            std::shared_ptr<Download> d;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
                if (queue_.empty()) return;
                d = std::move(queue_.front());
                queue_.pop_front();
            }
            Run(*d);
            d->done_.store(true, std::memory_order_release);
            {
                std::lock_guard lock(mutex_);
                --pending_;
            }
            idle_.notify_all();
        }
    }

    static void Run(Download& d) {
        if (!d.cacheFolder_.empty())
            if (auto hit = CacheLookup(d.cacheFolder_, d.url_, d.version_)) {
                d.data_ = std::make_shared<const std::string>(std::move(*hit));
                d.fromCache_ = true;
                return;
            }
        if (d.cancel_) {
            d.error_ = "Download cancelled (" + d.url_ + ")";
            return;
        }
        CURL* curl = curl_easy_init();
        if (!curl) {
            d.error_ = "Download could not start (" + d.url_ + ")";
            return;
        }
        char errbuf[CURL_ERROR_SIZE] = {0};
        Body body{{}, &d.cancel_};
        curl_easy_setopt(curl, CURLOPT_URL, d.url_.c_str());
        // Only the schemes the game uses: an address from outside can never reach, say, a
        // mail or file-sharing protocol, nor be redirected from the web to a local file.
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "file,http,https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 30L);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &body);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        CURLcode code = curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        if (code != CURLE_OK) {
            std::string why = body.tooLarge ? "the file is larger than the download limit"
                              : d.cancel_   ? "download cancelled"
                              : errbuf[0]   ? errbuf
                                            : curl_easy_strerror(code);
            d.error_ = why + " (" + d.url_ + ")";
            return;
        }
        if (!d.cacheFolder_.empty()) CacheStore(d.cacheFolder_, d.url_, d.version_, body.data);
        d.data_ = std::make_shared<const std::string>(std::move(body.data));
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::shared_ptr<Download>> queue_;
    std::vector<std::thread> workers_;
    int pending_ = 0;
    bool stop_ = false;
};

std::shared_ptr<Download> Download::Get(std::string url) {
    auto d = std::make_shared<Download>();
    d->url_ = std::move(url);
    DownloadService::Get().Push(d);
    return d;
}

std::shared_ptr<Download> Download::GetCached(std::string url, std::uint32_t version) {
    auto d = std::make_shared<Download>();
    d->url_ = std::move(url);
    d->version_ = version;
    d->cacheFolder_ = DownloadCache::Folder();  // read here: the data folder is the main thread's
    DownloadService::Get().Push(d);
    return d;
}

void Download::WaitAll() { DownloadService::Get().WaitAll(); }

std::string Download::Escape(std::string_view text) {
    char* e = curl_easy_escape(nullptr, text.data(), int(text.size()));
    if (!e) return {};
    std::string out(e);
    curl_free(e);
    return out;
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
