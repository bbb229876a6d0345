#pragma once
// A test suite drawn through the real renderer into SDL's offscreen window (Mesa EGL): one
// window of W x H for the suite, and for each test a fresh engine on the virtual clock with a
// RenderSystem and the render settings reset. Skipped when no GL context can be made here.
// A suite that adds to SetUp calls this one first and returns if the test was skipped.

#include "../events/RealInput.h"
#include "engine/core/Engine.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace enginetest {

template <int W, int H>
class OffscreenRenderTest : public ::testing::Test {
protected:
    static constexpr int kW = W, kH = H;

    static void SetUpTestSuite() { window_ = openOffscreenWindow({W, H}, skipReason_); }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }
    void SetUp() override {
        if (!window_) GTEST_SKIP() << skipReason_;
        engine::render::RenderSettings::reset();
        engine_ = std::make_unique<engine::Engine>(std::make_unique<engine::VirtualClock>(),
                                                   engine::Engine::Config{1.0 / 60.0, 0.0});
        renderer_ = &engine_->addSubsystem<engine::render::RenderSystem>(window_);
        if (!renderer_->drawing()) GTEST_SKIP() << "renderer could not start";
    }
    void TearDown() override {
        engine_.reset();
        engine::render::RenderSettings::reset();
    }

    static inline engine::platform::Window* window_ = nullptr;
    static inline std::string skipReason_;
    std::unique_ptr<engine::Engine> engine_;
    engine::render::RenderSystem* renderer_ = nullptr;
};

}  // namespace enginetest
