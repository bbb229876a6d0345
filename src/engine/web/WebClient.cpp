#include "engine/web/WebClient.h"

#include "engine/core/Engine.h"

#include <curl/curl.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

namespace engine::web {

namespace {

// curl_global_init is not safe to race with other threads; once for the process.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    CURL* easy = nullptr;
    Request request;
    WebClient::Callback done;
    std::string body;
    bool tooLarge = false;
    curl_slist* headers = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    ~Transfer() { curl_slist_free_all(headers); }
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // Refusing the chunk makes curl abandon the transfer: memory never exceeds the limit.
    if (t->body.size() + n > t->request.sizeLimit) {
        t->tooLarge = true;
        return 0;
    }
    t->body.append(data, n);
    return n;
}

// A POST sends its body from the transfer's own copy of the request. No "Expect: 100-continue":
// servers that never answer it would hold every larger body back by a second.
void setUpPost(Transfer& t) {
    curl_easy_setopt(t.easy, CURLOPT_POST, 1L);
    curl_easy_setopt(t.easy, CURLOPT_POSTFIELDS, t.request.body.data());
    curl_easy_setopt(t.easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.request.body.size()));
    t.headers = curl_slist_append(t.headers, "Expect:");
    if (!t.request.contentType.empty())
        t.headers = curl_slist_append(t.headers, ("Content-Type: " + t.request.contentType).c_str());
    curl_easy_setopt(t.easy, CURLOPT_HTTPHEADER, t.headers);
}

// One transfer handed to curl: its limits, only http and https (redirects too), its body
// collected by onBody.
std::unique_ptr<Transfer> startTransfer(CURLM* multi, Request request, WebClient::Callback done) {
    auto t = std::make_unique<Transfer>();
    t->request = std::move(request);
    t->done = std::move(done);
    CURL* easy = curl_easy_init();
    t->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, t->request.address.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A name lookup still running at shutdown is left to finish on its own.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::lround(t->request.timeLimitSeconds * 1000.0)));
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->request.sizeLimit));
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "tandem-drive");
    if (t->request.method == Method::Post) setUpPost(*t);
    curl_multi_add_handle(multi, easy);
    return t;
}

// What a finished transfer tells its caller: the body, or why there is none.
Response responseOf(Transfer& t, CURLcode code) {
    Response r;
    r.address = t.request.address;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        r.error = "larger than " + std::to_string(t.request.sizeLimit) + " bytes";
    } else if (code != CURLE_OK) {
        r.error = t.errorText[0] ? t.errorText : curl_easy_strerror(code);
    } else if (r.status < 200 || r.status > 299) {
        r.error = "HTTP status " + std::to_string(r.status);
    } else {
        r.ok = true;
        r.body = std::move(t.body);
    }
    return r;
}

}  // namespace

struct WebClient::Worker {
    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers;
};

WebClient::WebClient(Dispatcher& dispatcher, Config config)
    : dispatcher_(dispatcher), config_(config), worker_(std::make_unique<Worker>()) {}

void WebClient::startWorker() {
    std::call_once(started_, [this] { thread_ = std::thread([this] { run(); }); });
}

// Wakes the worker from its wait. Before it has made its curl handle there is no wait to end:
// it looks at the queue before it first waits.
void WebClient::wake() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (worker_->multi) curl_multi_wakeup(worker_->multi);
}

WebClient::~WebClient() {
    stop();
    if (worker_->multi) curl_multi_cleanup(worker_->multi);
}

WebClient* WebClient::find() { return Engine::find<WebClient>(); }

void WebClient::refuse(Request request, Callback done, std::string why) {
    spdlog::warn("web: {} refused: {}", request.address, why);
    Response r;
    r.address = std::move(request.address);
    r.error = std::move(why);
    dispatcher_.post([done = std::move(done), r = std::move(r)] {
        if (done) done(r);
    });
}

bool WebClient::get(Request request, Callback done) {
    request.method = Method::Get;
    return submit(std::move(request), std::move(done));
}

bool WebClient::post(Request request, Callback done) {
    request.method = Method::Post;
    return submit(std::move(request), std::move(done));
}

bool WebClient::submit(Request request, Callback done) {
    std::string why;
    bool allowed = isAllowedAddress(request.address, request.origin, &why);
    if (!allowed && config_.documentLoopback && request.origin == Origin::Document)
        allowed = isAllowedAddress(request.address, Origin::Settings, &why);
    if (!allowed) {
        refuse(std::move(request), std::move(done), why);
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) why = "the web client has stopped";
        else if (unavailable_) why = "libcurl is not available";
        else if (queue_.size() >= config_.queueLimit) why = "too many requests waiting";
        else queue_.push_back({std::move(request), std::move(done)});
    }
    if (!why.empty()) {
        refuse(std::move(request), std::move(done), why);
        return false;
    }
    startWorker();
    wake();
    return true;
}

std::size_t WebClient::outstanding() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size() + active_;
}

void WebClient::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_ && !thread_.joinable()) return;
        stopping_ = true;
    }
    wake();
    if (thread_.joinable()) thread_.join();
    std::vector<Callback> abandoned;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        abandoned.swap(abandoned_);
    }
}

// The worker: starts queued transfers up to maxActive, drives them, posts each result. It owns
// every curl handle; the main thread only queues and wakes it. libcurl is loaded and set up
// here, off the main thread: the first request is made in the boot scene's first frame.
void WebClient::run() {
    initCurlOnce();
    CURLM* multi = curl_multi_init();
    if (!multi) {
        // Without libcurl every request fails at once, as a refused one does.
        std::deque<Job> refused;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            unavailable_ = true;
            refused.swap(queue_);
        }
        for (Job& job : refused) refuse(std::move(job.request), std::move(job.done), "libcurl is not available");
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        worker_->multi = multi;
    }
    for (;;) {
        if (!startQueued()) break;
        int running = 0;
        curl_multi_perform(multi, &running);
        finishDone();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            active_ = worker_->transfers.size();
            if (stopping_) break;
            if (!queue_.empty() && worker_->transfers.size() < maxActive()) continue;
        }
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    abandonAll();
}

std::size_t WebClient::maxActive() const { return static_cast<std::size_t>(std::max(1, config_.maxActive)); }

bool WebClient::startQueued() {
    std::vector<Job> starting;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return false;
        while (!queue_.empty() && worker_->transfers.size() + starting.size() < maxActive()) {
            starting.push_back(std::move(queue_.front()));
            queue_.pop_front();
        }
        active_ = worker_->transfers.size() + starting.size();
    }
    for (Job& job : starting)
        worker_->transfers.push_back(startTransfer(worker_->multi, std::move(job.request), std::move(job.done)));
    return true;
}

// Finished transfers leave curl and their callers hear of them on the main thread.
void WebClient::finishDone() {
    auto& transfers = worker_->transfers;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(worker_->multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
        Response r = responseOf(*t, msg->data.result);
        curl_multi_remove_handle(worker_->multi, t->easy);
        curl_easy_cleanup(t->easy);
        Callback done = std::move(t->done);
        std::erase_if(transfers, [t](const std::unique_ptr<Transfer>& p) { return p.get() == t; });
        // The count drops and the result is posted in one step: a caller that sends its next
        // request from the callback must not see the finished one still counted, and one that
        // sees nothing outstanding must find the result already posted.
        std::lock_guard<std::mutex> lock(mutex_);
        active_ = transfers.size();
        dispatcher_.post([done = std::move(done), r = std::move(r)] {
            if (done) done(r);
        });
    }
}

// Shutting down: abandon what is in flight and what waits; nobody hears of them. Their
// callbacks go back to the thread that stops the client, which owns what they hold.
void WebClient::abandonAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& t : worker_->transfers) {
        curl_multi_remove_handle(worker_->multi, t->easy);
        curl_easy_cleanup(t->easy);
        abandoned_.push_back(std::move(t->done));
    }
    worker_->transfers.clear();
    for (Job& job : queue_) abandoned_.push_back(std::move(job.done));
    queue_.clear();
    active_ = 0;
}

}  // namespace engine::web
