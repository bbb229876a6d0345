#pragma once
// The SDK's own thread: every completion and ad event is delivered from here, never from the
// caller's thread, as a platform advertising SDK does. Jobs run in the order posted; stop()
// drops what has not run and joins, so nothing is delivered after it.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace engine::ads {

class SdkWorker {
public:
    SdkWorker();
    ~SdkWorker();
    SdkWorker(const SdkWorker&) = delete;
    SdkWorker& operator=(const SdkWorker&) = delete;

    /// Any thread. Ignored once stopped.
    void post(std::function<void()> job);
    /// Drops the queue, waits for a running job and joins. Idempotent.
    void stop();
    /// Jobs waiting or running.
    std::size_t pending() const;
    /// True on the worker thread itself (for tests).
    bool onWorker() const { return std::this_thread::get_id() == thread_.get_id(); }

private:
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::size_t running_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace engine::ads
