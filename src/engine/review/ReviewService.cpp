/*
 * Hands out shared operation objects that callers poll with done(). A request settles its outcome
 * immediately but reveals it on a real-time delay; a launch waits for the presenter's callback.
 */
#include "engine/review/ReviewService.h"

#include "engine/core/Time.h"
#include "engine/core/Trace.h"

namespace engine {

// Requested at 5.0 s with a 0.2 s delay, this turns true at 5.2 s; a negative readyAt_ leaves only
// finished_ to decide.
bool ReviewOperation::done() const {
    return finished_ || (readyAt_ >= 0.0 && Time::realtimeSinceStartup() >= readyAt_);
}

std::shared_ptr<ReviewOperation> ReviewService::RequestReviewFlowAsync() {
    auto op = std::make_shared<ReviewOperation>();
    op->readyAt_ = Time::realtimeSinceStartup() + behaviour_.requestSeconds;
    if (behaviour_.refuseRequests) {
        op->error_ = kRefused;
        Trace::emit("review", {{"step", "refused"}});
    } else {
        op->ticket_ = ReviewTicket{nextTicket_++};
        // Overwrites any earlier unused ticket, which then fails to launch.
        issued_ = op->ticket_.id;
        Trace::emit("review", {{"step", "ticket"}});
    }
    return op;
}

std::shared_ptr<ReviewOperation> ReviewService::LaunchReviewFlowAsync(ReviewTicket ticket) {
    auto op = std::make_shared<ReviewOperation>();
    // Without the zero test, an empty ticket would match issued_ when none is outstanding.
    if (!ticket || ticket.id != issued_) {
        op->error_ = kInvalidTicket;
        op->finished_ = true;
        return op;
    }
    issued_ = 0;
    Trace::emit("review", {{"step", "shown"}});
    if (!presenter_) {
        op->finished_ = true;
        Trace::emit("review", {{"step", "closed"}});
        return op;
    }
    // The default 0.0 would already read as done.
    op->readyAt_ = -1.0;
    std::weak_ptr<ReviewOperation> weak = op;
    presenter_([weak] {
        if (auto o = weak.lock(); o && !o->finished_) {
            o->finished_ = true;
            Trace::emit("review", {{"step", "closed"}});
        }
    });
    return op;
}

}  // namespace engine
