#pragma once
// A small web server on 127.0.0.1 for the download tests, on a thread of its own.
//
// Serving, it answers "GET <path>" with the body given for that path (200) and anything else
// with 404, then closes the connection. Holding, it reads each request and never answers: the
// connection stays open until the client gives up and hangs up (counted), so a client's
// time-out or cancel can be watched from the other end however slow the machine is. Trickling,
// it answers 200 with a long body and sends one byte of it every 100 ms: the download never
// stalls, so it ends only when its whole time-out has passed or when it is cancelled.
//
// Serving also answers a path given in `raw` with that text as it stands (a redirect, an odd
// status), and a path in `slow` with 200 and a long body of one byte a second. A query
// ("?t=0.5") is not part of the path. Every request's path is kept, in order.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class TestHttpServer {
public:
    enum class Mode { Serve, Hold, Trickle };

    explicit TestHttpServer(Mode mode, std::map<std::string, std::string> bodies = {}, std::map<std::string, std::string> raw = {},
                            std::set<std::string> slow = {})
        : mode_(mode), bodies_(std::move(bodies)), raw_(std::move(raw)), slow_(std::move(slow)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        ::listen(fd_, 16);
        thread_ = std::thread([this] { Serve(); });
    }
    ~TestHttpServer() {
        stop_ = true;
        thread_.join();
        for (auto& c : clients_) ::close(c.fd);
        ::close(fd_);
    }
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Requests read to their end (the client is then waiting for an answer).
    int requests() const { return requests_; }
    // Held connections that the client closed.
    int hangUps() const { return hangUps_; }
    // The paths asked for so far, in order.
    std::vector<std::string> paths() const {
        std::lock_guard lock(pathsMutex_);
        return paths_;
    }
    size_t Count(const std::string& path) const {
        size_t n = 0;
        for (const auto& p : paths()) n += p == path;
        return n;
    }

    // Polls `done` until it holds or `limit` has passed (a guard against a hang, not a timing).
    static bool WaitFor(const std::function<bool()>& done, std::chrono::seconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return done();
    }

private:
    struct Client {
        int fd;
        std::string request;
        bool answered;
        std::chrono::steady_clock::time_point nextByte{};
        bool trickle = false;
        std::chrono::milliseconds every{100};
    };

    void Serve() {
        while (!stop_) {
            std::vector<pollfd> fds{{fd_, POLLIN, 0}};
            for (auto& c : clients_) fds.push_back({c.fd, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), 20) < 0) continue;
            if (fds[0].revents & POLLIN) {
                int c = ::accept(fd_, nullptr, nullptr);
                if (c >= 0) clients_.push_back({c, {}, false});
            }
            for (size_t i = 1; i < fds.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                Client& c = clients_[i - 1];
                char buf[1024];
                ssize_t n = ::read(c.fd, buf, sizeof buf);
                if (n <= 0) {
                    if (mode_ != Mode::Serve) ++hangUps_;
                    ::close(c.fd);
                    c.fd = -1;
                    continue;
                }
                c.request.append(buf, size_t(n));
                if (c.answered || c.request.find("\r\n\r\n") == std::string::npos) continue;
                c.answered = true;
                ++requests_;
                const std::string path = PathOf(c.request);
                {
                    std::lock_guard lock(pathsMutex_);
                    paths_.push_back(path);
                }
                if (mode_ == Mode::Serve && slow_.count(path)) {
                    c.trickle = true;
                    c.every = std::chrono::milliseconds(1000);
                    // No length: the client cannot tell the size, only that the bytes are slow.
                    Write(c.fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
                } else if (mode_ == Mode::Serve) {
                    Answer(c, path);
                    ::close(c.fd);
                    c.fd = -1;
                } else if (mode_ == Mode::Trickle) {
                    c.trickle = true;
                    Write(c.fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\nConnection: close\r\n\r\n");
                }
            }
            const auto now = std::chrono::steady_clock::now();
            for (auto& c : clients_) {
                if (c.fd < 0 || !c.trickle || now < c.nextByte) continue;
                Write(c.fd, "x");
                c.nextByte = now + c.every;
            }
            std::erase_if(clients_, [](const Client& c) { return c.fd < 0; });
        }
    }

    static std::string PathOf(const std::string& request) {
        if (request.rfind("GET ", 0) != 0) return {};
        std::string path = request.substr(4, request.find(' ', 4) - 4);
        return path.substr(0, path.find('?'));
    }

    void Answer(const Client& c, const std::string& path) const {
        if (auto raw = raw_.find(path); raw != raw_.end()) return Write(c.fd, raw->second);
        auto it = bodies_.find(path);
        const bool found = it != bodies_.end();
        const std::string body = found ? it->second : "missing";
        Write(c.fd, std::string(found ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") + "\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    }
    static void Write(int fd, const std::string& data) {
        size_t sent = 0;
        while (sent < data.size()) {
            ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += size_t(n);
        }
    }

    const Mode mode_;
    const std::map<std::string, std::string> bodies_, raw_;
    const std::set<std::string> slow_;
    mutable std::mutex pathsMutex_;
    std::vector<std::string> paths_;
    int fd_ = -1;
    int port_ = 0;
    std::vector<Client> clients_;  // the server thread's own
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0}, hangUps_{0};
    std::thread thread_;
};

}  // namespace testing_support
