#pragma once
// Stand-in for the app store's in-app review service, with the store's shape: a client asks
// for a review flow (an asynchronous operation ending in a ticket or an error code), then
// launches the flow with that ticket (an operation that ends when the store's dialog closes).
// The desktop has no store, so the dialog is the game's own (a presenter it installs); without
// one a launch ends at once. Each step is traced (`review` {step}). Routines wait on
// `done()`, which is read on the main thread; answers arrive on real time.

#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

/// A review ticket: good for one launch. id 0 is no ticket.
struct ReviewTicket {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

/// One asynchronous operation of the service.
class ReviewOperation {
public:
    /// Finished (successfully or not).
    bool done() const;
    /// 0 when it succeeded; the service's error code otherwise (only meaningful once done).
    int error() const { return error_; }
    /// The ticket a successful request yields (a launch yields none).
    ReviewTicket ticket() const { return ticket_; }

private:
    friend class ReviewService;
    double readyAt_ = 0.0;  // real seconds since start; < 0 = waits for finish()
    bool finished_ = false;
    int error_ = 0;
    ReviewTicket ticket_;
};

/// How the stand-in answers, for tests and the scripted driver.
struct ReviewBehaviour {
    /// Real seconds a ticket request takes.
    double requestSeconds = 0.2;
    /// Every ticket request fails with ReviewService::kRefused.
    bool refuseRequests = false;
};

class ReviewService {
public:
    /// The store refuses (error codes as a store gives them: 0 none).
    static constexpr int kNoError = 0;
    static constexpr int kRefused = 2;
    static constexpr int kInvalidTicket = 3;

    using Behaviour = ReviewBehaviour;
    static void configure(const Behaviour& b) { behaviour_ = b; }
    static const Behaviour& behaviour() { return behaviour_; }

    /// Shows the review dialog; the game calls `closed` once when the player closes it.
    using Presenter = std::function<void(std::function<void()> closed)>;
    static void setPresenter(Presenter p) { presenter_ = std::move(p); }

    /// Asks for a review flow; the operation ends with a ticket or an error.
    std::shared_ptr<ReviewOperation> RequestReviewFlowAsync();
    /// Launches the flow with a ticket from this client (each ticket once): shows the dialog and
    /// ends when it closes. An unknown or used ticket ends at once with kInvalidTicket.
    std::shared_ptr<ReviewOperation> LaunchReviewFlowAsync(ReviewTicket ticket);

private:
    static inline Behaviour behaviour_;
    static inline Presenter presenter_;
    static inline std::uint64_t nextTicket_ = 1;
    std::uint64_t issued_ = 0;  // the last ticket this client holds unused (0: none)
};

}  // namespace engine
