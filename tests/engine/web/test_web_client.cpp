/*
 * Runs WebClient against a server on this machine and checks what reaches the callbacks and what
 * reaches the server. A request passes from get or post to a worker, and its Response waits in the
 * dispatcher until the test thread drains it, so without a drain no callback runs. Refused
 * requests take the same way back, although get and post already return false for them. Tests that
 * expect an answer drain until it has arrived, and the server's own records show what was sent.
 */
#include "LoopbackServer.h"

#include "engine/web/WebClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

using engine::web::Kind;
using engine::web::Origin;
using engine::web::Request;
using engine::web::Response;
using engine::web::WebClient;
using enginetest::LoopbackServer;

namespace {

// Drains the dispatcher as the frame loop would until `done` holds; the cap only keeps a broken
// client from hanging the test run.
template <class Pred>
bool drainUntil(engine::Dispatcher& d, Pred done, double capSeconds = 20.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(capSeconds);
    // The condition is tested before the clock and before the first drain: if it already holds,
    // nothing is drained and the result is true even with a cap of zero.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // Callbacks run inside this call, on the caller's thread, so `done` can read what they
        // wrote without a lock.
        d.drain();
    }
    return true;
}

// The limits are chosen for a local server: 5 seconds and 65536 bytes are ample for the short
// answers, and tests of the limits pass their own. Origin, kind and body keep the defaults of
// Request.
Request req(const std::string& address, double limit = 5.0, std::size_t size = 64 * 1024) {
    Request r;
    r.address = address;
    r.timeLimitSeconds = limit;
    r.sizeLimit = size;
    return r;
}

// The server and dispatcher are fixture members, so they outlive a client that a test creates as a
// local variable.
struct WebFixture : ::testing::Test {
    LoopbackServer server;
    engine::Dispatcher dispatcher;
    // Turns a callback into a return value by draining until it has run. What get returns is not
    // looked at, so a refused request also comes back as a Response with ok false. The result is
    // empty only if the cap ran out.
    std::optional<Response> fetch(WebClient& client, Request r) {
        std::optional<Response> out;
        client.get(std::move(r), [&](const Response& res) { out = res; });
        EXPECT_TRUE(drainUntil(dispatcher, [&] { return out.has_value(); }));
        return out;
    }
};

TEST_F(WebFixture, TextArrivesOnTheMainThreadOnlyWhenDrained) {
    server.route("/doc.xml", {"<a/>"});
    WebClient client(dispatcher);
    const auto mainThread = std::this_thread::get_id();
    std::optional<Response> got;
    std::thread::id ranOn;
    client.get(req(server.url("/doc.xml")), [&](const Response& r) {
        got = r;
        ranOn = std::this_thread::get_id();
    });
    // The result waits in the dispatcher until the main loop drains it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Waits without draining, unlike drainUntil. Once something is pending, the transfer is over,
    // yet `got` must still be empty, which shows that the worker did not run the callback itself.
    while (dispatcher.pending() == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_FALSE(got.has_value());
    dispatcher.drain();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(ranOn, mainThread);
    EXPECT_TRUE(got->ok) << got->error;
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->body, "<a/>");
    EXPECT_EQ(got->address, server.url("/doc.xml"));
}

TEST_F(WebFixture, OneTransferAtATimeKeepsRequestOrder) {
    // A limit of one transfer at a time is what makes the order certain. With two, a later and
    // faster answer could overtake an earlier one.
    WebClient client(dispatcher, {16, 1, false});
    std::vector<std::string> order;
    // Request 0 is answered after 0.05 * 6 = 0.30 s and request 5 after 0.05 s, so if all ran
    // together they would finish in roughly the opposite order.
    for (int i = 0; i < 6; ++i) {
        const std::string path = "/p" + std::to_string(i);
        // Earlier answers are slower: only the queue keeps them first.
        server.route(path, {path, 200, "text/plain", 0.05 * (6 - i)});
        Request r = req(server.url(path));
        // Text and bytes alternate to show that both kinds wait in the same queue.
        r.kind = i % 2 ? Kind::Bytes : Kind::Text;
        client.get(r, [&order](const Response& res) { order.push_back(res.body); });
    }
    ASSERT_TRUE(drainUntil(dispatcher, [&] { return order.size() == 6; }));
    EXPECT_EQ(order, (std::vector<std::string>{"/p0", "/p1", "/p2", "/p3", "/p4", "/p5"}));
}

TEST_F(WebFixture, FailuresCarryTheirReason) {
    server.route("/slow", {"late", 200, "text/plain", 5.0});
    server.route("/never", {"", 200, "text/plain", 0.0, true});
    server.route("/big", {std::string(10000, 'x')});
    server.route("/big-unannounced", {std::string(10000, 'x'), 200, "text/xml", 0.0, false, true});
    server.route("/gone", {"no", 500, "text/plain"});
    WebClient client(dispatcher);
    struct Case {
        const char* path;
        double limit;
        // A fragment of the expected error. "imed out" leaves off the first letter, so it matches
        // whether or not the message starts with a capital.
        const char* errorHas;
    };
    const Case cases[] = {
        {"/slow", 0.3, "imed out"},
        {"/never", 0.3, "imed out"},
        {"/big", 5.0, "larger than 1000 bytes"},
        {"/big-unannounced", 5.0, "larger than 1000 bytes"},
        {"/gone", 5.0, "HTTP status 500"},
        {"/missing", 5.0, "HTTP status 404"},
    };
    for (const Case& c : cases) {
        // The limit of 1000 bytes applies to every row, but only the two bodies of 10000 bytes
        // exceed it, so the others fail for their own reason. One client serves all rows, so each
        // failure must leave it able to take the next request.
        auto r = fetch(client, req(server.url(c.path), c.limit, 1000));
        ASSERT_TRUE(r.has_value()) << c.path;
        EXPECT_FALSE(r->ok) << c.path;
        // A failed transfer hands over no partial data: neither the bytes received before the size
        // limit nor the "no" sent with status 500.
        EXPECT_TRUE(r->body.empty()) << c.path;
        EXPECT_NE(r->error.find(c.errorHas), std::string::npos) << c.path << ": " << r->error;
    }
}

TEST_F(WebFixture, RefusedAddressesNeverReachTheNetwork) {
    server.route("/x", {"x"});
    WebClient client(dispatcher);
    for (const std::string& address : {std::string("file:///etc/passwd"), std::string("javascript:alert(1)"),
                                       std::string("intent://x#Intent;end"), std::string("tandem://open")}) {
        std::optional<Response> got;
        EXPECT_FALSE(client.get(req(address), [&](const Response& r) { got = r; }));
        EXPECT_FALSE(got.has_value()) << "a refusal is delivered by the dispatcher, not from inside get";
        // One drain without waiting is enough, because the refusal is already queued when get
        // returns.
        dispatcher.drain();
        ASSERT_TRUE(got.has_value());
        EXPECT_FALSE(got->ok);
        EXPECT_NE(got->error.find("only https and http"), std::string::npos);
    }
    // This machine is reachable from the settings' addresses, not from a document's.
    Request fromDocument = req(server.url("/x"));
    // The address is the same as in the last fetch below, so the origin alone decides. The
    // server's list has to be checked between the two, since the allowed fetch adds an entry.
    fromDocument.origin = Origin::Document;
    auto r = fetch(client, fromDocument);
    EXPECT_FALSE(r->ok);
    EXPECT_TRUE(server.requested().empty());
    EXPECT_TRUE(fetch(client, req(server.url("/x")))->ok);
}

TEST_F(WebFixture, AFullQueueRefusesAtOnce) {
    server.route("/never", {"", 200, "text/plain", 0.0, true});
    // Room for two waiting requests and one transfer at a time. The route never answers, so the
    // single place in transfer stays taken for the whole test.
    WebClient client(dispatcher, {2, 1, false});
    int failed = 0;
    int calls = 0;
    auto count = [&](const Response& r) {
        ++calls;
        if (!r.ok) ++failed;
    };
    EXPECT_TRUE(client.get(req(server.url("/never"), 30.0), count));
    // Wait until the worker has taken the first one, so exactly two can wait behind it.
    drainUntil(dispatcher, [&] { return server.requested().size() == 1; });
    EXPECT_TRUE(client.get(req(server.url("/never"), 30.0), count));
    EXPECT_TRUE(client.get(req(server.url("/never"), 30.0), count));
    // One request is in transfer and two are waiting, which fills the queue, so the fourth finds
    // no room.
    EXPECT_FALSE(client.get(req(server.url("/never"), 30.0), count));
    dispatcher.drain();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(failed, 1);
    // One in transfer plus two waiting makes 3; the refused request is not counted.
    EXPECT_EQ(client.outstanding(), 3u);
}

TEST_F(WebFixture, PostSendsItsBodyAndTypeAndReadsTheAnswer) {
    server.route("/collect", {"{\"ok\":true}", 200, "application/json"});
    server.route("/down", {"", 500, "text/plain"});
    WebClient client(dispatcher);
    // Larger than curl's threshold for asking "100-continue", which a plain server never answers.
    const std::string body = "[" + std::string(2 * 1024 * 1024, 'e') + "]";
    // The size limit stays at 65536 bytes while the body has 2097154, so the limit must apply to
    // the answer and not to what is sent.
    Request r = req(server.url("/collect"));
    r.body = body;
    r.contentType = "application/json";
    std::optional<Response> got;
    EXPECT_TRUE(client.post(r, [&](const Response& res) { got = res; }));
    ASSERT_TRUE(drainUntil(dispatcher, [&] { return got.has_value(); }));
    EXPECT_TRUE(got->ok) << got->error;
    EXPECT_EQ(got->body, "{\"ok\":true}");

    // A GET of the same request sends no body; a failing POST fails like a GET.
    auto plain = fetch(client, r);
    ASSERT_TRUE(plain.has_value());
    std::optional<Response> failed;
    r.address = server.url("/down");
    client.post(r, [&](const Response& res) { failed = res; });
    ASSERT_TRUE(drainUntil(dispatcher, [&] { return failed.has_value(); }));
    EXPECT_FALSE(failed->ok);
    EXPECT_EQ(failed->status, 500);

    // Each answer was awaited before the next request went out, so the order here is fixed: POST,
    // GET, then the failing POST.
    const auto seen = server.received();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].path, "/collect");
    EXPECT_EQ(seen[0].contentType, "application/json");
    EXPECT_EQ(seen[0].body, body);
    // This is the header with which curl asks for "100-continue" before it sends a large body.
    EXPECT_EQ(seen[0].head.find("Expect:"), std::string::npos);
    EXPECT_EQ(seen[1].method, "GET");
    EXPECT_TRUE(seen[1].body.empty());
    EXPECT_EQ(seen[2].method, "POST");
}

TEST_F(WebFixture, PostIsRefusedLikeAGet) {
    WebClient client(dispatcher);
    Request r = req("file:///tmp/x");
    r.body = "x";
    std::optional<Response> got;
    EXPECT_FALSE(client.post(r, [&](const Response& res) { got = res; }));
    dispatcher.drain();
    ASSERT_TRUE(got.has_value());
    EXPECT_FALSE(got->ok);
    EXPECT_TRUE(server.received().empty());
}

TEST_F(WebFixture, StoppingAbandonsTransfersInFlightWithoutCallbacks) {
    server.route("/never", {"", 200, "text/plain", 0.0, true});
    // Declared outside the block so that it outlives the client and can still be checked after the
    // last drain.
    int calls = 0;
    {
        // Two transfers run at once, so of these five requests and the one with the holder, two
        // are in flight and four wait. The holder's request comes last and is therefore still
        // queued when the client stops.
        WebClient client(dispatcher, {16, 2, false});
        for (int i = 0; i < 5; ++i) client.get(req(server.url("/never"), 60.0), [&](const Response&) { ++calls; });
        // What a dropped callback holds is released on the thread that stops the client.
        struct Holder {
            std::thread::id* releasedOn = nullptr;
            ~Holder() {
                // make_shared leaves the pointer null until the test sets it, hence the check. The
                // thread that drops the last reference writes its id here.
                if (releasedOn) *releasedOn = std::this_thread::get_id();
            }
        };
        std::thread::id releasedOn;
        auto holder = std::make_shared<Holder>();
        holder->releasedOn = &releasedOn;
        client.get(req(server.url("/never"), 60.0), [holder](const Response&) {});
        // Leaves the callback with the only reference. Otherwise the holder would live on past
        // stop, and the id compared below would not have been written.
        holder.reset();
        drainUntil(dispatcher, [&] { return server.requested().size() == 2; });
        client.stop();
        EXPECT_EQ(releasedOn, std::this_thread::get_id());
        EXPECT_EQ(client.outstanding(), 0u);
        // After stopping, a request fails through the dispatcher like any refusal.
        bool refused = false;
        EXPECT_FALSE(client.get(req(server.url("/never")), [&](const Response& r) { refused = !r.ok; }));
        dispatcher.drain();
        EXPECT_TRUE(refused);
    }
    // The client is gone by now. Draining once more shows that neither stop nor the destructor
    // left a callback behind in the dispatcher.
    dispatcher.drain();
    EXPECT_EQ(calls, 0);
}

// A client that is never asked for anything starts no worker; stopping it, or asking after it
// stopped, behaves as for one that fetched.
TEST_F(WebFixture, AClientNeverAskedStopsAndRefusesLikeAnyOther) {
    {
        // Has no expectation of its own: destroying a client without workers must simply return,
        // and a mistake would show as a hang or a crash.
        WebClient idle(dispatcher, {16, 2, false});
    }
    WebClient client(dispatcher, {16, 2, false});
    EXPECT_EQ(client.outstanding(), 0u);
    client.stop();
    bool refused = false;
    // No route is set up for this path, because the request must end before it reaches the server.
    EXPECT_FALSE(client.get(req(server.url("/late")), [&](const Response& r) { refused = !r.ok; }));
    dispatcher.drain();
    EXPECT_TRUE(refused);
    EXPECT_TRUE(server.requested().empty());
}

}  // namespace
