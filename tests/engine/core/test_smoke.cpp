/*
 * Checks that 61 frames bring the engine's real clock to one second.
 */
#include "TestWorld.h"

#include <gtest/gtest.h>

TEST(EngineSmoke, FramesAdvanceTime) {
    enginetest::TestEngine t;
    t.frames(61);
    EXPECT_NEAR(t.engine.time().realtimeSinceStartup, 1.0, 1e-6);
}
