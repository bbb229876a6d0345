#pragma once
// Sends the outbox to the collector: batches of the oldest events as one JSON array, POSTed
// through the web client, one batch in flight at a time. A batch that fails is tried again after
// a back-off that doubles from `firstRetrySeconds` to `maxRetrySeconds`, measured on the engine's
// clock (real time: it runs on through pause). Only a batch the collector accepted (2xx) is
// marked sent. Main thread only; `poll` runs once a frame.

#include "engine/analytics/Outbox.h"

#include <cstddef>
#include <memory>
#include <string>

namespace engine {
class Clock;
namespace web {
class WebClient;
}
}  // namespace engine

namespace engine::analytics {

class Uploader {
public:
    struct Settings {
        /// Events in one batch at most.
        std::size_t batchSize = 50;
        double firstRetrySeconds = 1.0;
        double maxRetrySeconds = 60.0;
        /// Time limit of one upload (connecting included).
        double timeLimitSeconds = 15.0;
    };

    /// `web` may be null: nothing is sent.
    Uploader(Outbox& outbox, Clock& clock, web::WebClient* web, Settings settings);
    ~Uploader();
    Uploader(const Uploader&) = delete;
    Uploader& operator=(const Uploader&) = delete;

    /// The collector's address (from the build's settings); empty sends nothing.
    void setCollectorUrl(std::string url);
    const std::string& collectorUrl() const { return url_; }
    /// Starts the next batch when none is in flight and no back-off is running.
    void poll();

    bool inFlight() const { return inFlight_; }
    /// Failed uploads in a row (0 after a success).
    int failures() const { return failures_; }
    /// The current back-off in seconds (0 while uploads succeed).
    double backoffSeconds() const { return backoff_; }
    /// Batches the collector accepted since start.
    std::size_t batchesSent() const { return batchesSent_; }

private:
    void finished(bool ok, std::uint64_t lastSeq, const std::string& error);

    Outbox& outbox_;
    Clock& clock_;
    web::WebClient* web_;
    Settings settings_;
    std::string url_;
    bool inFlight_ = false;
    int failures_ = 0;
    double backoff_ = 0.0;
    double retryAt_ = 0.0;
    std::size_t batchesSent_ = 0;
    // Callbacks still queued in the dispatcher check it before touching this uploader.
    std::shared_ptr<Uploader*> alive_;
};

}  // namespace engine::analytics
