/*
 * Turns waiting outbox lines into HTTP posts and feeds each answer back to the outbox. The poll
 * method posts a batch with its last sequence number captured; the answer brings that number to
 * finished, which marks the lines sent or sets the time before which poll stays idle. Posting
 * removes nothing from the outbox, so a failure needs no undo: a later poll reads from the front
 * again.
 */
#include "engine/analytics/Uploader.h"

#include "engine/core/Time.h"
#include "engine/web/WebClient.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <utility>

namespace engine::analytics {

Uploader::Uploader(Outbox& outbox, Clock& clock, web::WebClient* web, Settings settings)
    : outbox_(outbox), clock_(clock), web_(web), settings_(settings), alive_(std::make_shared<Uploader*>(this)) {
    // With a batch size of 0, front would return nothing and poll would never send.
    settings_.batchSize = std::max<std::size_t>(1, settings_.batchSize);
}

Uploader::~Uploader() = default;

void Uploader::setCollectorUrl(std::string url) { url_ = std::move(url); }

void Uploader::poll() {
    if (inFlight_ || url_.empty() || !web_ || clock_.now() < retryAt_) return;
    const std::vector<Outbox::Line> batch = outbox_.front(settings_.batchSize);
    if (batch.empty()) return;
    web::Request request;
    request.address = url_;
    request.origin = web::Origin::Settings;
    request.timeLimitSeconds = settings_.timeLimitSeconds;
    request.sizeLimit = 64 * 1024;  // the answer is read only for its status; a larger one fails the batch
    request.contentType = "application/json";
    std::string& body = request.body;
    body.push_back('[');
    for (std::size_t i = 0; i < batch.size(); ++i) {
        if (i) body.push_back(',');
        // Each line is already a complete JSON object, so joining them gives [{..},{..}] without
        // parsing.
        body += batch[i].json;
    }
    body.push_back(']');
    // Events logged during the upload get higher numbers, so marking up to this one leaves them
    // unsent.
    const std::uint64_t lastSeq = batch.back().seq;
    inFlight_ = true;
    std::weak_ptr<Uploader*> alive = alive_;
    web_->post(std::move(request), [alive, lastSeq](const web::Response& r) {
        if (const auto self = alive.lock()) (*self)->finished(r.ok, lastSeq, r.error);
    });
}

void Uploader::finished(bool ok, std::uint64_t lastSeq, const std::string& error) {
    inFlight_ = false;
    if (ok) {
        outbox_.markSent(lastSeq);
        ++batchesSent_;
        failures_ = 0;
        backoff_ = 0.0;
        retryAt_ = 0.0;
        return;
    }
    ++failures_;
    // With the default settings the waits are 1, 2, 4, 8, 16 and 32 s, then 60 s, since 64 is
    // capped.
    backoff_ = backoff_ <= 0.0 ? settings_.firstRetrySeconds : std::min(backoff_ * 2.0, settings_.maxRetrySeconds);
    retryAt_ = clock_.now() + backoff_;
    // The first failure of a run of them is worth a warning; the retries are not.
    if (failures_ == 1) spdlog::warn("analytics: upload to {} failed ({}); retrying", url_, error);
    else spdlog::debug("analytics: upload failed again ({}); next try in {} s", error, backoff_);
}

}  // namespace engine::analytics
