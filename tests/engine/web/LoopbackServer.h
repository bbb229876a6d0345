#pragma once
// A tiny HTTP server on 127.0.0.1 for the web tests: one thread, answers by path from a table. A route can answer after
// a delay, fail its first requests, or hold the connection open and never answer, to exercise the client's limits. It
// keeps every request it read (method, path, content type, body). Port 0 lets the system choose a free one.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace enginetest {

class LoopbackServer {
public:
    struct Route {
        std::string body;
        int status = 200;
        std::string contentType = "text/xml";
        /// Seconds to wait before answering.
        double delaySeconds = 0.0;
        /// Accept, read the request and never answer (the connection stays open until stop).
        bool never = false;
        /// Send no Content-Length: the body ends when the connection closes.
        bool noLength = false;
        /// The first this many requests to the route answer 503 with an empty body.
        int failFirst = 0;
    };
    struct Received {
        std::string method, path, contentType, body;
        /// The request line and headers as sent.
        std::string head;
    };

    LoopbackServer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listen_, 16);
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackServer() {
        stop_ = true;
        thread_.join();
        for (int fd : held_) ::close(fd);
        ::close(listen_);
    }

    void route(const std::string& path, Route r) {
        std::lock_guard<std::mutex> lock(mutex_);
        routes_[path] = std::move(r);
    }
    /// "http://127.0.0.1:PORT" + path.
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    /// Paths requested so far, in order.
    std::vector<std::string> requested() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return requested_;
    }
    /// Requests read so far, in order, with their bodies.
    std::vector<Received> received() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }

private:
    struct Pending {
        int fd;
        std::string reply;
        std::chrono::steady_clock::time_point due;
    };

    void serve() {
        while (!stop_) {
            flushPending();
            pollfd p{listen_, POLLIN, 0};
            if (::poll(&p, 1, 5) <= 0) continue;
            const int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) continue;
            answer(fd);
        }
        for (const Pending& p : pending_) ::close(p.fd);
    }
    // Slow answers wait here, so one slow route holds up no other request.
    void flushPending() {
        const auto now = std::chrono::steady_clock::now();
        std::erase_if(pending_, [&](const Pending& p) {
            char probe;
            // A client that gave up closes its end: forget it.
            if (::recv(p.fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT) == 0) {
                ::close(p.fd);
                return true;
            }
            if (now < p.due) return false;
            send(p.fd, p.reply);
            return true;
        });
    }
    static void send(int fd, const std::string& reply) {
        std::size_t sent = 0;
        while (sent < reply.size()) {
            const ssize_t n = ::send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        ::close(fd);
    }
    void answer(int fd) {
        std::string head;
        char buf[1024];
        while (head.find("\r\n\r\n") == std::string::npos && !stop_) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            head.append(buf, static_cast<std::size_t>(n));
        }
        const auto sp1 = head.find(' ');
        const auto sp2 = head.find(' ', sp1 + 1);
        const std::string path = sp1 == std::string::npos ? "" : head.substr(sp1 + 1, sp2 - sp1 - 1);
        Received got;
        got.body = readBody(fd, head);
        got.method = sp1 == std::string::npos ? "" : head.substr(0, sp1);
        got.path = path;
        got.contentType = headerValue(head, "content-type");
        got.head = head;
        Route r;
        bool found = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requested_.push_back(path);
            received_.push_back(std::move(got));
            if (auto it = routes_.find(path); it != routes_.end()) {
                if (it->second.failFirst > 0) {
                    --it->second.failFirst;
                    r = Route{"", 503, "text/plain"};
                } else {
                    r = it->second;
                }
                found = true;
            }
        }
        if (!found) r = Route{"not here", 404, "text/plain"};
        if (r.never) {
            held_.push_back(fd);
            return;
        }
        const std::string reply =
            "HTTP/1.1 " + std::to_string(r.status) + " X\r\nContent-Type: " + r.contentType +
            (r.noLength ? std::string() : "\r\nContent-Length: " + std::to_string(r.body.size())) +
            "\r\nConnection: close\r\n\r\n" + r.body;
        if (r.delaySeconds > 0.0) {
            const auto due =
                std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                       std::chrono::duration<double>(r.delaySeconds));
            pending_.push_back({fd, reply, due});
            return;
        }
        send(fd, reply);
    }

    // A header's value (name matched without regard to case), or empty.
    static std::string headerValue(const std::string& head, const std::string& name) {
        std::string lower = head;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const auto at = lower.find("\r\n" + name + ":");
        if (at == std::string::npos) return {};
        auto start = at + 3 + name.size();
        while (start < head.size() && head[start] == ' ') ++start;
        return head.substr(start, head.find("\r\n", start) - start);
    }
    // The body after the head: what came with it, then the rest up to Content-Length. The head
    // string loses the body part.
    std::string readBody(int fd, std::string& head) {
        const auto end = head.find("\r\n\r\n");
        if (end == std::string::npos) return {};
        std::string body = head.substr(end + 4);
        head.resize(end + 4);
        const std::string length = headerValue(head, "content-length");
        const std::size_t want = length.empty() ? 0 : std::stoul(length);
        char buf[4096];
        while (body.size() < want && !stop_) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            body.append(buf, static_cast<std::size_t>(n));
        }
        return body;
    }

    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::map<std::string, Route> routes_;
    std::vector<std::string> requested_;
    std::vector<Received> received_;
    std::vector<int> held_;
    std::vector<Pending> pending_;
};

}  // namespace enginetest
