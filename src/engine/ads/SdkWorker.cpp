#include "engine/ads/SdkWorker.h"

namespace engine::ads {

SdkWorker::SdkWorker() : thread_([this] { run(); }) {}

SdkWorker::~SdkWorker() { stop(); }

void SdkWorker::post(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void SdkWorker::stop() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        dropped.swap(jobs_);
    }
    wake_.notify_one();
    if (thread_.joinable() && !onWorker()) thread_.join();
    // `dropped` dies here, on the caller's thread, after the worker is gone.
}

std::size_t SdkWorker::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return jobs_.size() + running_;
}

void SdkWorker::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        ++running_;
        lock.unlock();
        job();
        job = nullptr;  // captures released on the worker, before the count says idle
        lock.lock();
        --running_;
    }
}

}  // namespace engine::ads
