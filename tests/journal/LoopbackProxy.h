// A TCP proxy on the loopback that stands for the network between a bench and its journal
// server: it forwards every byte both ways, or holds what the server sends back for a
// while (a slow server), or stops forwarding altogether with every connection left open
// (a cable pulled out between two switches).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace de4::test {

class LoopbackProxy {
  public:
    // Listens on a free loopback port and forwards to `targetPort` on the loopback.
    explicit LoopbackProxy(int targetPort) : target_(targetPort) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = Loopback(0);
        socklen_t size = sizeof address;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size);
        ::listen(listener_, 16);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { Accept(); });
    }

    ~LoopbackProxy() {
        closing_ = true;
        acceptor_.join();
        const std::lock_guard<std::mutex> lock(mutex_);
        for (auto& pipe : pipes_) {
            for (std::thread& t : pipe->pumps) {
                t.join();
            }
            ::close(pipe->client);
            ::close(pipe->server);
        }
        ::close(listener_);
    }
    LoopbackProxy(const LoopbackProxy&) = delete;
    LoopbackProxy& operator=(const LoopbackProxy&) = delete;

    int Port() const { return port_; }

    // The server's answers reach the bench this much later.
    void DelayAnswers(std::chrono::milliseconds delay) {
        delayMs_ = static_cast<int>(delay.count());
    }
    // Nothing is forwarded while held; the connections stay open.
    void Hold(bool hold) { hold_ = hold; }

    // Forwards `bytes` more from the bench to the server, then holds: a connection cut in
    // the middle of what the bench sends.
    void HoldAfter(long long bytes) { holdAt_ = toServer_ + bytes; }
    // Once `bytes` more went from the bench to the server, the server's answers are held:
    // the server does what it was asked, and the bench never hears of it.
    void HoldAnswersAfter(long long bytes) { answersHeldAt_ = toServer_ + bytes; }
    void ReleaseAnswers() { answersHeldAt_ = -1; }

    // Closes every connection there is, as a server or a router that drops them does.
    void Cut() {
        const std::lock_guard<std::mutex> lock(mutex_);
        for (auto& pipe : pipes_) {
            ::shutdown(pipe->client, SHUT_RDWR);
            ::shutdown(pipe->server, SHUT_RDWR);
        }
    }

    // Bytes forwarded from the bench to the server so far.
    long long BytesToServer() const { return toServer_; }

  private:
    struct Pipe {
        int client = -1;
        int server = -1;
        std::vector<std::thread> pumps;
    };

    static sockaddr_in Loopback(int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        return address;
    }

    void Accept() {
        while (!closing_) {
            pollfd fd{listener_, POLLIN, 0};
            if (::poll(&fd, 1, 50) <= 0) {
                continue;
            }
            const int client = ::accept(listener_, nullptr, nullptr);
            const int server = ::socket(AF_INET, SOCK_STREAM, 0);
            const sockaddr_in address = Loopback(target_);
            if (client < 0 || ::connect(server, reinterpret_cast<const sockaddr*>(&address),
                                        sizeof address) != 0) {
                ::close(client);
                ::close(server);
                continue;
            }
            auto pipe = std::make_unique<Pipe>();
            pipe->client = client;
            pipe->server = server;
            pipe->pumps.emplace_back([this, client, server] { Pump(client, server, false); });
            pipe->pumps.emplace_back([this, client, server] { Pump(server, client, true); });
            const std::lock_guard<std::mutex> lock(mutex_);
            pipes_.push_back(std::move(pipe));
        }
    }

    void Wait(int ms) const {
        for (int waited = 0; waited < ms && !closing_; waited += 10) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    void Pump(int from, int to, bool answers) {
        char buffer[65536];
        while (!closing_) {
            if (hold_) {
                Wait(20);
                continue;
            }
            pollfd fd{from, POLLIN, 0};
            if (::poll(&fd, 1, 50) <= 0) {
                continue;
            }
            const ssize_t n = ::read(from, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            if (answers) {
                Wait(delayMs_);
                while (answersHeldAt_ >= 0 && toServer_ >= answersHeldAt_ && !closing_) {
                    Wait(20);
                }
            }
            for (ssize_t sent = 0; sent < n && !closing_;) {
                while (hold_ && !closing_) {
                    Wait(20);
                }
                ssize_t part = n - sent;
                const long long holdAt = holdAt_;
                if (!answers && holdAt >= 0) {
                    part = std::min<ssize_t>(part, static_cast<ssize_t>(holdAt - toServer_));
                    if (part <= 0) {
                        hold_ = true;
                        holdAt_ = -1;
                        continue;
                    }
                }
                const ssize_t w =
                    ::send(to, buffer + sent, static_cast<size_t>(part), MSG_NOSIGNAL);
                if (w <= 0) {
                    return;
                }
                sent += w;
                if (!answers) {
                    toServer_ += w;
                }
            }
        }
        ::shutdown(to, SHUT_WR);
    }

    int target_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> closing_{false};
    std::atomic<bool> hold_{false};
    std::atomic<int> delayMs_{0};
    std::atomic<long long> toServer_{0};
    std::atomic<long long> holdAt_{-1};
    std::atomic<long long> answersHeldAt_{-1};
    std::mutex mutex_;
    std::vector<std::unique_ptr<Pipe>> pipes_;
    std::thread acceptor_;
};

}  // namespace de4::test
