#include "engine/analytics/Analytics.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <random>
#include <system_error>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#else
#include <curl/curl.h>
#endif
#include <nlohmann/json.hpp>

#include "engine/analytics/PostSender.h"
#include "engine/core/Idle.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/platform/Backends.h"
#include "engine/platform/Report.h"

namespace engine {

namespace {

// Set once the service has been torn down at exit. Scenes still alive then (the runtime is a
// static too) may log "Exit_" events from their OnDestroy; those are ignored instead of
// reaching a destroyed service. Plain static storage, so it outlives every object.
std::atomic<bool> g_serviceGone{false};

std::string NewSessionId() {
    // Not the engine's shared generator: a run seeded for a test must draw the same numbers
    // whether or not analytics ran.
    std::random_device rd;
    std::mt19937_64 gen((std::uint64_t(rd()) << 32) ^ rd());
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(gen()));
    return text;
}

struct Service {
    // The sender comes first: its curl set-up must precede this object's registration for
    // destruction, so that the TLS library's own exit handlers run after the thread is joined.
    PostSender sender;
    std::string session = NewSessionId();
    std::string endpoint;

    ~Service() { g_serviceGone = true; }
};

Service& S() {
    static Service service;
    return service;
}

void Warn(const std::string& text) { Log::Warning(Analytics::kLogPrefix + text); }

std::string UtcNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(now);
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, int(ms));
    return text;
}

// Event names are UTF-8 (many are Chinese). Bytes that are not valid UTF-8 become U+FFFD, so
// that the file, the report and the post all stay valid JSON.
std::string ValidUtf8(std::string_view name) {
    const std::string quoted =
        nlohmann::json(std::string(name)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return ParseJson(quoted).get<std::string>();
}

// A file that cannot be written fails for every event: the first failure of a kind is said,
// the later ones are counted and told at the end of the run (and when writing works again).
struct Unwritten {
    std::string why;  // of the first failure not yet followed by a success
    int more = 0;
};
Unwritten& Failing() {
    static Unwritten u;
    return u;
}

void TellUnwritten() {
    Unwritten& u = Failing();
    if (u.more > 0)
        Warn(std::to_string(u.more) + (u.more == 1 ? " more event was" : " more events were") + " not written to " +
             Analytics::kFileName + " (" + u.why + ")");
    u.more = 0;
}

void NotWritten(const std::string& name, const std::string& where, const std::string& why) {
    Unwritten& u = Failing();
    if (u.why == why) {
        ++u.more;
        return;
    }
    TellUnwritten();
    u.why = why;
    Warn("Event '" + name + "' is not written to " + where + ": " + why);
}

void Written() {
    TellUnwritten();
    Failing().why.clear();
}

void AppendLine(const std::string& line, const std::string& name) {
    const std::filesystem::path dir = Paths::DataDir();
    if (dir.empty()) {
        NotWritten(name, Analytics::kFileName, "there is no data folder");
        return;
    }
    const std::filesystem::path file = dir / Analytics::kFileName;
    std::FILE* f = std::fopen(file.c_str(), "a");
    if (!f) {
        NotWritten(name, file.string(), std::generic_category().message(errno));
        return;
    }
    const std::string text = line + "\n";
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    const int writeErr = errno;
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed)
        NotWritten(name, file.string(), std::generic_category().message(written ? errno : writeErr));
    else
        Written();
}

#if defined(__EMSCRIPTEN__)
// The browser's own address parser, in place of curl's.
EM_JS(int, AcceptedEndpointInPage, (const char* url), {
    try {
        var u = new URL(UTF8ToString(url));
        return (u.protocol === "http:" || u.protocol === "https:") && u.hostname !== "" ? 1 : 0;
    } catch (e) {
        return 0;
    }
});
bool AcceptedEndpoint(const std::string& url) { return AcceptedEndpointInPage(url.c_str()) != 0; }
#else
bool AcceptedEndpoint(const std::string& url) {
    CURLU* u = curl_url();
    if (!u) return false;
    bool ok = false;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* scheme = nullptr;
        char* host = nullptr;
        if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
            const std::string s = scheme;
            ok = (s == "http" || s == "https") && host[0] != '\0';
        }
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(u);
    return ok;
}
#endif

// Failed posts come back from the sender thread; the log belongs to the main thread.
class AnalyticsPump : public System {
public:
    void EndFrame() override { Analytics::Poll(); }
    // Posts finish on their own thread; taking their answers can wait.
    double IdleSeconds() const override { return kIdleForever; }
};

// At the end of a run the posts still under way get a short while to finish; what is left
// then is dropped with one line, and the count of unwritten events is told.
[[maybe_unused]] const bool kFlushAtEnd = Backends::AtRunEnd([] {
    if (g_serviceGone) return;
    TellUnwritten();
    Analytics::Flush(Analytics::kExitBound);
});

ENGINE_REGISTER_BACKEND(BackendSpec{"analytics", 60,
                                    [](const RunOptions&) -> std::unique_ptr<System> {
                                        return std::make_unique<AnalyticsPump>();
                                    },
                                    false});

}  // namespace

void Analytics::LogEvent(std::string_view rawName) {
    if (g_serviceGone) return;
    std::string name;
    try {
        Service& s = S();
        Poll();  // earlier failures first, so the log reads in order
        name = ValidUtf8(rawName);
        const nlohmann::json entry = {{"event", name}, {"time", UtcNow()}, {"session", s.session}};
        const std::string line = entry.dump();
        AppendLine(line, name);
        RunReport::Add("analytics", {{"event", name}, {"t", Time::time()}});
        if (!s.endpoint.empty() && !s.sender.Post(s.endpoint, line, "event '" + name + "'"))
            Warn("Event '" + name + "' is not posted: " + std::to_string(PostSender::kMaxWaiting) +
                 " posts are already waiting for " + s.endpoint);
    } catch (const std::exception& e) {
        // Out of memory or worse: still nothing for the caller to handle.
        Warn("Event '" + name + "' is dropped: " + e.what());
    }
}

bool Analytics::SetEndpoint(std::string_view url) {
    if (g_serviceGone) return false;
    Service& s = S();
    const std::string u(url);
    if (u.empty() || AcceptedEndpoint(u)) {
        s.endpoint = u;
        return true;
    }
    s.endpoint.clear();
    Warn("The endpoint '" + u + "' is refused: only http:// and https:// addresses are accepted; events are not posted");
    return false;
}

std::string Analytics::endpoint() { return g_serviceGone ? std::string() : S().endpoint; }

std::string Analytics::sessionId() { return g_serviceGone ? std::string() : S().session; }

void Analytics::SetPostTimeout(std::chrono::milliseconds timeout) {
    if (!g_serviceGone) S().sender.SetTimeout(timeout);
}

void Analytics::Poll() {
    if (g_serviceGone) return;
    for (auto& failure : S().sender.TakeFailures()) Warn(failure);
}

bool Analytics::WaitIdle(std::chrono::milliseconds limit) {
    if (g_serviceGone) return true;
    const bool idle = S().sender.WaitIdle(limit);
    Poll();
    return idle;
}

bool Analytics::Flush(std::chrono::milliseconds limit) {
    if (g_serviceGone) return true;
    if (S().sender.WaitIdle(limit)) {
        Poll();
        return true;
    }
    Shutdown();  // logs how many were dropped
    return false;
}

void Analytics::Shutdown() {
    if (g_serviceGone) return;
    S().sender.Stop();
    Poll();
}

}  // namespace engine
