// The download service and its cache: file:// and http:// addresses on worker threads, error
// texts that name the address, refused schemes, the cache keyed by address and version.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "bundle_fixture.h"
#include "engine/assets/Download.h"
#include "engine/core/Paths.h"

using namespace engine;
using bundle_test::TempDir;
using bundle_test::WriteFile;

namespace {

// Answers GET /good with a body and everything else with 404, on 127.0.0.1.
class HttpServer {
public:
    explicit HttpServer(std::string body) : body_(std::move(body)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        ::listen(fd_, 8);
        thread_ = std::thread([this] { Serve(); });
    }
    ~HttpServer() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    void Serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            std::string req;
            char buf[1024];
            while (req.find("\r\n\r\n") == std::string::npos) {
                pollfd q{c, POLLIN, 0};
                if (::poll(&q, 1, 2000) <= 0) break;
                ssize_t n = ::read(c, buf, sizeof buf);
                if (n <= 0) break;
                req.append(buf, size_t(n));
            }
            bool good = req.rfind("GET /good ", 0) == 0;
            std::string body = good ? body_ : "missing";
            std::string resp = std::string(good ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") +
                               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
            ssize_t sent = ::write(c, resp.data(), resp.size());
            (void)sent;
            ::close(c);
        }
    }
    std::string body_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

std::shared_ptr<Download> Finish(std::shared_ptr<Download> d) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!d->isDone() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(d->isDone()) << d->url();
    return d;
}

TEST(Download, LocalFilesAndWebAddressesArriveOrNameTheirFault) {
    TempDir dir("download");
    WriteFile(dir.path() / "a b.bin", std::string("\0\1bundle", 8));
    HttpServer server("served body");
    struct Case {
        std::string url;
        bool ok;
        std::string body;
    } cases[] = {
        {Download::FileUrl(dir.path() / "a b.bin"), true, std::string("\0\1bundle", 8)},
        {Download::FileUrl(dir.path() / "missing.bin"), false, ""},
        {server.Url("/good"), true, "served body"},
        {server.Url("/nothing"), false, ""},  // 404 is a failure, not a body
        {"dict://127.0.0.1/x", false, ""},    // schemes the game does not use are refused
        {"not an address", false, ""},
    };
    for (auto& c : cases) {
        auto d = Finish(Download::Get(c.url));
        EXPECT_EQ(d->ok(), c.ok) << c.url << ": " << d->error();
        if (c.ok) {
            ASSERT_TRUE(d->data()) << c.url;
            EXPECT_EQ(*d->data(), c.body);
        } else {
            EXPECT_NE(d->error().find(c.url), std::string::npos) << d->error();
            EXPECT_FALSE(d->data());
        }
    }
}

TEST(Download, ManyAtOnceAllArrive) {
    TempDir dir("download-many");
    std::vector<std::shared_ptr<Download>> all;
    for (int i = 0; i < 20; ++i) {
        WriteFile(dir.path() / (std::to_string(i) + ".bin"), std::string(size_t(1000 + i), char('a' + i % 26)));
        all.push_back(Download::Get(Download::FileUrl(dir.path() / (std::to_string(i) + ".bin"))));
    }
    Download::WaitAll();
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(all[size_t(i)]->ok()) << all[size_t(i)]->error();
        EXPECT_EQ(all[size_t(i)]->data()->size(), size_t(1000 + i));
    }
}

TEST(DownloadCacheTest, AFileIsTakenFromTheCacheUntilItIsCleared) {
    TempDir data("download-data"), files("download-src");
    Paths::SetDataDir(data.path());
    const auto file = files.path() / "isle.bundle";
    const std::string url = Download::FileUrl(file);
    WriteFile(file, "first");
    DownloadCache::Clear();

    auto first = Finish(Download::GetCached(url, 0));
    ASSERT_TRUE(first->ok()) << first->error();
    EXPECT_FALSE(first->fromCache());
    EXPECT_TRUE(DownloadCache::Has(url, 0));
    EXPECT_FALSE(DownloadCache::Has(url, 1));

    WriteFile(file, "second");
    auto cached = Finish(Download::GetCached(url, 0));
    EXPECT_TRUE(cached->fromCache());
    EXPECT_EQ(*cached->data(), "first");
    // Another version is another file; the plain download never looks at the cache.
    EXPECT_EQ(*Finish(Download::GetCached(url, 1))->data(), "second");
    EXPECT_EQ(*Finish(Download::Get(url))->data(), "second");

    EXPECT_EQ(DownloadCache::Clear(), 2);
    EXPECT_FALSE(DownloadCache::Has(url, 0));
    auto fresh = Finish(Download::GetCached(url, 0));
    EXPECT_FALSE(fresh->fromCache());
    EXPECT_EQ(*fresh->data(), "second");

    // A failed download leaves nothing in the cache.
    const std::string gone = Download::FileUrl(files.path() / "gone.bundle");
    EXPECT_FALSE(Finish(Download::GetCached(gone, 0))->ok());
    EXPECT_FALSE(DownloadCache::Has(gone, 0));
    Paths::SetDataDir({});
}

TEST(Download, EscapingAsInAnAddress) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"machinecar_15", "machinecar_15"},
        {"a-b.c~d", "a-b.c~d"},
        {"UI/Button Big", "UI%2FButton%20Big"},
        {"箱", "%E7%AE%B1"},
        {"100%", "100%25"},
    };
    for (auto& c : cases) EXPECT_EQ(Download::Escape(c.in), c.out) << c.in;
}

}  // namespace
