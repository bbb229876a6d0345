#pragma once
// An engine on the virtual clock with a web client, a loopback server standing in for the
// publisher's file host and the configuration host, and the trace captured for inspection.

#include "../../engine/core/TestWorld.h"
#include "../../engine/core/TraceEvents.h"
#include "../../engine/web/LoopbackServer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/web/WebClient.h"
#include "tandem/services/XMLReader.h"

#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace servicestest {

/// A sample document from assets/config, with its picture host pointed at `host`.
inline std::string sampleDocument(const std::string& name, const std::string& host = "") {
    std::ifstream in(std::string(TD_SOURCE_ASSETS) + "/config/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    if (!host.empty())
        for (std::size_t at; (at = text.find("https://files.pelluvo.invalid")) != std::string::npos;)
            text.replace(at, std::string("https://files.pelluvo.invalid").size(), host);
    return text;
}

/// PNG bytes of a plain picture of the given size.
inline std::string pngBytes(int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 40, 40, 255));
    const auto file = std::filesystem::temp_directory_path() / ("td_pic_" + std::to_string(::getpid()) + ".png");
    IMG_SavePNG(s, file.string().c_str());
    SDL_FreeSurface(s);
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::filesystem::remove(file);
    return ss.str();
}

class ServicesTest : public ::testing::Test {
protected:
    ServicesTest() {
        web = &t.engine.addSubsystem<engine::web::WebClient>(t.engine.dispatcher(),
                                                             engine::web::WebClient::Config{16, 4, true});
        tracePath = std::filesystem::temp_directory_path() / ("td_services_" + std::to_string(::getpid()) + ".jsonl");
        engine::Trace::open(tracePath.string());
        settings.menuAdHosts = {server.url(""), server.url("/second")};
        settings.account = 0;
        settings.game_Category = 2;
    }
    ~ServicesTest() override {
        engine::Trace::close();
        std::filesystem::remove(tracePath);
        tandem::XMLReader::OnCheckForMenuScene.clear();
    }

    /// Serves the two documents where the settings above point.
    void serveDocuments(const std::string& promotion, const std::string& main) {
        server.route(promotionPath, {promotion});
        server.route("/main.xml", {main});
    }

    /// The reader in its own object, set up as the boot scene does before it wakes.
    tandem::XMLReader& makeReader(const std::string& xmlLink) {
        engine::World& w = t.world();
        w.beginBuild();
        engine::GameObject& go = w.createObject("XMLReader");
        go.setKeepAcrossScenes(true);
        tandem::XMLReader& reader = go.addComponent<tandem::XMLReader>();
        reader.settings = settings;
        reader.XMLLink = xmlLink;
        w.endBuild();
        return reader;
    }

    /// Runs frames (letting real time pass for the network) until `done`; the cap only keeps a
    /// broken download from hanging the run.
    template <class Pred>
    bool runUntil(Pred done, double capSeconds = 20.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(capSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            t.engine.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    /// Runs until nothing is queued or in flight and every result has been handed over.
    bool settle() {
        t.frames(2);  // the reader starts its downloads on its first frame
        return runUntil([&] { return web->outstanding() == 0 && t.engine.dispatcher().pending() == 0; }) &&
               (t.engine.frame(), true);
    }

    /// Trace events of one name, in order.
    std::vector<nlohmann::json> events(const std::string& name) { return enginetest::traceEvents(tracePath, name); }

    enginetest::LoopbackServer server;
    enginetest::TestEngine t;
    engine::web::WebClient* web = nullptr;
    tandem::ServiceSettings settings;
    std::filesystem::path tracePath;
    const std::string promotionPath = "/MenuAdXML/LandScape/PelluvoRacingLandscape.xml";
};

}  // namespace servicestest
