// The bench's link to its depot's journal server: a thread of its own sends the lines the
// server has not confirmed (ServerJournal.h) whenever it is woken, so that the bench never
// waits on the server. de4tool settles at its end: it waits a little for the lines of its
// run, and is told why they did not go when they did not.
#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace de4::journal {

namespace pg {
class Connection;
}

class ServerLink {
  public:
    // Starts the thread, which sends what earlier runs left at once.
    ServerLink(QString url, QString journalPath);
    // Stops the thread at once: what is not confirmed yet stays for the next run.
    ~ServerLink();
    ServerLink(const ServerLink&) = delete;
    ServerLink& operator=(const ServerLink&) = delete;

    const QString& Url() const { return url_; }

    // There may be lines to send.
    void Wake();

    // Waits at most `patience` for every line appended before the call to be confirmed;
    // "" when they are, else why not ("cannot be reached (...)", "did not answer within
    // 1 s").
    QString Settle(std::chrono::milliseconds patience);

    // Why the last round of sending failed, when it did and it has not been taken yet.
    QString TakeProblem();

  private:
    void Run();
    QString Round();

    QString url_;
    QString journalPath_;
    std::unique_ptr<pg::Connection> connection_;  // the thread's alone
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t asked_ = 1;   // rounds asked for; the first at the start
    std::uint64_t done_ = 0;    // the last round that confirmed every line
    std::uint64_t failed_ = 0;  // the last round that failed
    QString problem_;
    bool problemTaken_ = true;
    std::thread thread_;
};

}  // namespace de4::journal
