#pragma once
// The web client: GET and POST requests carried out by one worker thread (libcurl's multi interface, a
// few transfers at a time), each with a time limit and a size limit, from a bounded queue. Until
// the client stops, every request ends with exactly one result, handed to the main thread through
// the engine's Dispatcher, so callbacks run at the start of a frame and never on the worker. Nothing fetched
// is ever executed: a result is bytes for the caller to parse.
//
// The program adds it as a subsystem; shutting the engine down aborts the transfers in flight,
// drops the queue and joins the worker, and no callback runs after that.

#include "engine/core/Dispatcher.h"
#include "engine/core/Subsystem.h"
#include "engine/web/Address.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine::web {

/// What a request asks for: text (documents) or bytes (pictures). Both arrive as a byte string.
enum class Kind { Text, Bytes };
/// GET fetches; POST sends `body` (typed `contentType`) and reads the answer like a GET.
enum class Method { Get, Post };

struct Request {
    std::string address;
    Origin origin = Origin::Settings;
    Kind kind = Kind::Text;
    /// Seconds from the start of the transfer (connecting included) until it is abandoned.
    double timeLimitSeconds = 15.0;
    /// Largest body accepted; a larger one fails the request.
    std::size_t sizeLimit = 256 * 1024;
    Method method = Method::Get;
    /// What a POST sends; ignored for a GET.
    std::string body;
    /// The POST body's type ("application/json"); empty leaves curl's form type.
    std::string contentType;
};

struct Response {
    std::string address;
    /// True only for a finished transfer with an HTTP status in 200..299.
    bool ok = false;
    long status = 0;
    /// Why it failed (refused address, full queue, time or size limit, network, HTTP status).
    std::string error;
    std::string body;
};

class WebClient : public Subsystem {
public:
    using Callback = std::function<void(const Response&)>;

    struct Config {
        /// Requests waiting beyond this many are refused at once (a failed result).
        std::size_t queueLimit = 16;
        /// Transfers carried out at the same time; 1 makes results arrive in request order.
        int maxActive = 4;
        /// Tests serve documents from 127.0.0.1 that point back at it; never set in the game.
        bool documentLoopback = false;
    };

    WebClient(Dispatcher& dispatcher, Config config);
    explicit WebClient(Dispatcher& dispatcher) : WebClient(dispatcher, Config{}) {}
    ~WebClient() override;
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    /// Queues a GET; `done` runs once on the main thread with the result. A refused address, a
    /// full queue or a stopped client give a failed result the same way (never a call from inside
    /// get). Returns false when the request was refused.
    bool get(Request request, Callback done);
    /// Queues a POST of `request.body`; otherwise exactly as get (limits, address check, result).
    bool post(Request request, Callback done);
    /// Aborts every transfer, drops the queue and joins the worker; later requests fail.
    void stop();
    /// Requests queued or in flight (for tests and the frame statistics).
    std::size_t outstanding() const;

    /// The running engine's client, or nullptr.
    static WebClient* find();

private:
    struct Job {
        Request request;
        Callback done;
    };
    struct Worker;

    void refuse(Request request, Callback done, std::string why);
    bool submit(Request request, Callback done);
    // The worker thread's loop and its steps.
    /// curl and the worker thread come up with the first request: a run that fetches nothing
    /// (a level played headless) never loads the TLS library's state.
    void startWorker();
    void wake();
    void run();
    bool startQueued();  // false once stopping
    void finishDone();
    void abandonAll();
    std::size_t maxActive() const;

    Dispatcher& dispatcher_;
    Config config_;
    mutable std::mutex mutex_;
    std::deque<Job> queue_;
    std::vector<Callback> abandoned_;  // callbacks of requests dropped at shutdown
    std::size_t active_ = 0;
    bool stopping_ = false;
    bool unavailable_ = false;  // libcurl could not be loaded: every request is refused
    std::unique_ptr<Worker> worker_;  // its curl handle is set under mutex_ once the worker made it
    std::once_flag started_;
    std::thread thread_;
};

}  // namespace engine::web
