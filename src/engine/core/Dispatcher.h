#pragma once
// Jobs posted from any thread, run on the main thread at the start of the next frame.
// The ads, analytics and web layers hand their callbacks over through it.

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class Dispatcher {
public:
    /// Safe from any thread.
    void post(std::function<void()> job) {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    /// Main thread: runs every job posted so far, in posting order.
    void drain() {
        std::vector<std::function<void()>> jobs;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            jobs.swap(jobs_);
        }
        for (auto& j : jobs)
            if (j) j();
    }
    std::size_t pending() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return jobs_.size();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> jobs_;
};

}  // namespace engine
