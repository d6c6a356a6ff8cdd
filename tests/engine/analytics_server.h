#pragma once
// A tiny HTTP server on 127.0.0.1 (an ephemeral port) for the analytics tests.
//   Answering: accepts, reads one request per connection, answers with the given status.
//   Silent:    listens but never accepts or answers, like a server that has hung.
// Loopback only; every wait is bounded.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace analytics_test {

struct Request {
    std::string method, path, headers, body;
};

class TestServer {
public:
    enum class Mode { Answering, Silent };

    explicit TestServer(Mode mode, int status = 200) : status_(status) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 64) != 0) std::abort();
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        if (mode == Mode::Answering) thread_ = std::thread([this] { Serve(); });
    }
    ~TestServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        ::close(fd_);
    }
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path = "/events") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // The requests received so far, after waiting (at most `limit`) for at least `n` of them.
    std::vector<Request> WaitFor(size_t n, std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        cv_.wait_for(lock, limit, [&] { return requests_.size() >= n; });
        return requests_;
    }
    std::vector<Request> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void Serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            Request r;
            if (Read(c, r)) {
                {
                    std::lock_guard lock(mutex_);
                    requests_.push_back(r);
                }
                cv_.notify_all();
                std::string answer = "HTTP/1.1 " + std::to_string(status_) +
                                     " Status\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
                (void)!::send(c, answer.data(), answer.size(), MSG_NOSIGNAL);  // the client may have gone
            }
            ::close(c);
        }
    }

    // One request: headers up to the blank line, then Content-Length bytes of body.
    bool Read(int c, Request& r) {
        std::string data;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        size_t headerEnd = std::string::npos;
        size_t want = 0;
        char buf[4096];
        while (std::chrono::steady_clock::now() < deadline && !stop_) {
            if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + want) break;
            pollfd p{c, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            ssize_t got = ::read(c, buf, sizeof buf);
            if (got <= 0) return false;
            data.append(buf, size_t(got));
            if (headerEnd == std::string::npos && (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
                r.headers = data.substr(0, headerEnd);
                std::string lower = r.headers;
                for (auto& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
                if (auto at = lower.find("content-length:"); at != std::string::npos)
                    want = std::strtoul(lower.c_str() + at + 15, nullptr, 10);
            }
        }
        if (headerEnd == std::string::npos || data.size() < headerEnd + 4 + want) return false;
        r.body = data.substr(headerEnd + 4, want);
        const auto sp1 = r.headers.find(' ');
        const auto sp2 = r.headers.find(' ', sp1 + 1);
        r.method = r.headers.substr(0, sp1);
        r.path = r.headers.substr(sp1 + 1, sp2 - sp1 - 1);
        return true;
    }

    int fd_ = -1;
    int port_ = 0;
    int status_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<Request> requests_;
};

// Waits on the test servers are guards against a hang, never timings: a working build ends
// them long before, however loaded the machine. A post that must not end on its own while a
// test watches is given kLongPost, so that anything waiting for it would take that long.
inline constexpr std::chrono::seconds kGuard{120};
inline constexpr std::chrono::seconds kLongPost{300};

// A port on 127.0.0.1 where nothing listens (bound, then closed).
inline int ClosedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

}  // namespace analytics_test
