/*
 * Runs the sending on a thread of its own and lets callers wait for its outcome. Wake raises a
 * counter of rounds asked for; Run takes its current value, does one round and records that number
 * as done or failed, which Settle compares with its own. The mutex guards the counters and the
 * problem text, while the connection is used by the thread alone.
 */
#include "journal/ServerLink.h"

#include "journal/PgConnection.h"
#include "journal/ServerJournal.h"

namespace de4::journal {

// The thread is the last member declared, so all that Run uses exists before it starts.
ServerLink::ServerLink(QString url, QString journalPath)
    : url_(std::move(url)),
      journalPath_(std::move(journalPath)),
      connection_(std::make_unique<pg::Connection>()),
      thread_([this] { Run(); }) {}

ServerLink::~ServerLink() {
    {
        // Set under the mutex, so that Run cannot miss it between testing its condition and going
        // to sleep.
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void ServerLink::Wake() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ++asked_;
    }
    changed_.notify_all();
}

QString ServerLink::Settle(std::chrono::milliseconds patience) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Lines are covered when Wake was called after they were appended, and before this.
    const std::uint64_t round = asked_;
    changed_.wait_for(lock, patience, [&] { return done_ >= round || failed_ >= round; });
    if (done_ >= round) {
        return {};
    }
    if (failed_ >= round) {
        problemTaken_ = true;
        return problem_;
    }
    const double seconds = static_cast<double>(patience.count()) / 1000.0;
    return QStringLiteral("did not answer within %1 s").arg(seconds, 0, 'g', 3);
}

QString ServerLink::TakeProblem() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (problemTaken_) {
        return {};
    }
    problemTaken_ = true;
    return problem_;
}

void ServerLink::Run() {
    std::uint64_t started = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [&] { return stop_ || asked_ > started; });
            if (stop_) {
                return;
            }
            // Several wakes during a round become one: with asked_ gone from 1 to 4, the next
            // round answers for 2 to 4.
            started = asked_;
        }
        // Done without the mutex, so Wake and Settle do not wait on the network.
        const QString problem = Round();
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (problem.isEmpty()) {
                done_ = started;
            } else if (!stop_) {
                failed_ = started;
                problem_ = problem;
                problemTaken_ = false;
            }
        }
        changed_.notify_all();
    }
}

// One round: connects when not connected, and sends every line not confirmed yet. A
// connection that failed is closed, and made again at the next round.
QString ServerLink::Round() {
    pg::Connection& c = *connection_;
    if (!c.IsOpen()) {
        if (const QString error = c.Open(url_, kConnectLimit, &stop_); !error.isEmpty()) {
            return QStringLiteral("cannot be reached (%1)").arg(error);
        }
        if (const QString error = EnsureSchema(c); !error.isEmpty()) {
            c.Close();
            return QStringLiteral("cannot be used (%1)").arg(error);
        }
    }
    const QString error = SendPending(c, journalPath_, url_, &stop_);
    if (!error.isEmpty()) {
        c.Close();
        return QStringLiteral("did not take the lines (%1)").arg(error);
    }
    return {};
}

}  // namespace de4::journal
