/*
 * Works through a queue of permission requests, one question at a time. request() loads the
 * remembered answers, queues the request and calls askNext(), which settles what memory can answer
 * and gives the first open question to the presenter. The reply arrives in answered(), which
 * remembers a lasting answer, passes it to deliver() and calls askNext() again. All of them share
 * one State without a lock, so they must stay on one thread.
 */
#include "engine/device/Permissions.h"

#include "engine/core/Engine.h"
#include "engine/core/Paths.h"
#include "engine/core/Trace.h"

#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <system_error>

namespace engine {

namespace {

struct Request {
    std::string permission;
    Permissions::Callback onGranted, onDenied, onDeniedAndDontAskAgain;
};

struct State {
    bool loaded = false;
    std::map<std::string, Permissions::Answer> remembered;  // only Granted and DeniedDontAskAgain
    std::deque<Request> queue;                              // front: the one being asked, if asking
    bool asking = false;
    std::uint64_t generation = 0;  // a reload turns answers to older questions away
    Permissions::Presenter presenter;
};

State& state() {
    static State s;
    return s;
}

void load() {
    State& s = state();
    if (s.loaded) return;
    // Set before reading, so a missing or unreadable file is not tried again until reload().
    s.loaded = true;
    s.remembered.clear();
    const std::filesystem::path path = Permissions::file();
    std::ifstream in(path, std::ios::binary);
    if (!in) return;  // nothing answered yet
    // With exceptions off, broken text gives a discarded value, which is not an object and so
    // takes the warning branch below.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object()) {
        spdlog::warn("permissions: {} does not read as a JSON object; taken as no answers", path.string());
        return;
    }
    for (const auto& [name, value] : j.items()) {
        if (value == "granted") s.remembered[name] = Permissions::Answer::Granted;
        else if (value == "dontAskAgain") s.remembered[name] = Permissions::Answer::DeniedDontAskAgain;
        else spdlog::warn("permissions: {}: '{}' has an unknown answer; ignored", path.string(), name);
    }
}

void save() {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [name, answer] : state().remembered) j[name] = Permissions::answerName(answer);
    const std::filesystem::path path = Permissions::file();
    std::filesystem::path temp = path;
    // The temporary file sits beside the real one, so the rename stays in one directory.
    temp += ".tmp";
    {
        // This scope closes the stream before the rename, so the text is flushed by then.
        // Returning early leaves the old file as it was.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << j.dump(2) << "\n";
        if (!out) {
            spdlog::warn("permissions: cannot write {}; the answer holds for this run only", temp.string());
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);  // whole file or the old one, never half
    if (ec) spdlog::warn("permissions: cannot replace {}: {}", path.string(), ec.message());
}

// Hands the answer to the request's callback on the main loop.
void deliver(Request request, Permissions::Answer answer, bool asked) {
    Trace::emit("permission",
                {{"name", request.permission}, {"answer", Permissions::answerName(answer)}, {"asked", asked}});
    const Permissions::Callback& chosen = answer == Permissions::Answer::Granted  ? request.onGranted
                                          : answer == Permissions::Answer::Denied ? request.onDenied
                                                                                  : request.onDeniedAndDontAskAgain;
    // A caller may leave a callback empty; the trace event has been written by then.
    if (!chosen) return;
    // The job holds its own copies because it may run after request is gone.
    auto job = [fn = chosen, name = request.permission] { fn(name); };
    if (Engine* e = Engine::current()) e->dispatcher().post(std::move(job));
    else job();
}

void askNext();

void answered(std::uint64_t generation, Permissions::Answer answer) {
    State& s = state();
    // Drops replies to a question that reload() has cancelled: one asked under generation 0 no
    // longer matches once the counter is 1.
    if (generation != s.generation || !s.asking || s.queue.empty()) return;
    Request request = std::move(s.queue.front());
    s.queue.pop_front();
    // Cleared, with the request already off the queue, before deliver(): without an engine the
    // callback runs right there and may call request() again.
    s.asking = false;
    // A plain denial is not kept, so another queued request for the same permission is asked anew,
    // while a grant answers it from memory.
    if (answer != Permissions::Answer::Denied) {
        s.remembered[request.permission] = answer;
        save();
    }
    deliver(std::move(request), answer, true);
    askNext();
}

// Works through the queue: requests answered by memory go at once, the first that needs the
// player goes to the presenter.
void askNext() {
    State& s = state();
    while (!s.asking && !s.queue.empty()) {
        Request& front = s.queue.front();
        const auto known = s.remembered.find(front.permission);
        if (known != s.remembered.end()) {
            // Taken off the queue first, since a callback run on the spot may change the queue.
            // The loop then tests asking again, as that callback may have opened a question.
            Request request = std::move(front);
            s.queue.pop_front();
            deliver(std::move(request), known->second, false);
            continue;
        }
        if (!s.presenter) {
            spdlog::info("permissions: no one to ask for {}; the request stays unanswered", front.permission);
            // Dropped without running any of its callbacks.
            s.queue.pop_front();
            continue;
        }
        // Must be set before the presenter is called, because answered() ignores a reply while
        // asking is false.
        s.asking = true;
        const std::uint64_t generation = s.generation;
        // Shared by all copies of the reply function. Without it a second call would pass the
        // generation test and answer the next question in the queue.
        auto once = std::make_shared<bool>(false);
        // A copy: the presenter may answer at once, which changes the queue.
        const std::string permission = front.permission;
        s.presenter(permission, [generation, once](Permissions::Answer answer) {
            if (*once) return;
            *once = true;
            answered(generation, answer);
        });
    }
}

}  // namespace

const char* Permissions::answerName(Answer answer) {
    switch (answer) {
        case Answer::Granted: return "granted";
        case Answer::Denied: return "denied";
        case Answer::DeniedDontAskAgain: return "dontAskAgain";
    }
    return "denied";
}

std::filesystem::path Permissions::file() { return Paths::dataDir() / "permissions.json"; }

bool Permissions::isGranted(const std::string& permission) {
    load();
    const auto it = state().remembered.find(permission);
    // A permission with no remembered answer counts as not granted; nothing is asked here.
    return it != state().remembered.end() && it->second == Answer::Granted;
}

void Permissions::request(const std::string& permission, Callback onGranted, Callback onDenied,
                          Callback onDeniedAndDontAskAgain) {
    load();
    state().queue.push_back(
        {permission, std::move(onGranted), std::move(onDenied), std::move(onDeniedAndDontAskAgain)});
    // Does nothing while a question is open; answered() picks the new request up later.
    askNext();
}

// Starts no question by itself, and requests dropped for want of a presenter do not come back.
void Permissions::setPresenter(Presenter presenter) { state().presenter = std::move(presenter); }

bool Permissions::hasPresenter() { return static_cast<bool>(state().presenter); }

std::size_t Permissions::pending() { return state().queue.size(); }

void Permissions::reload() {
    State& s = state();
    s.loaded = false;
    s.remembered.clear();
    // Waiting requests go without a callback, but jobs already posted to the dispatcher are not
    // withdrawn.
    s.queue.clear();
    s.asking = false;
    ++s.generation;
}

}  // namespace engine
