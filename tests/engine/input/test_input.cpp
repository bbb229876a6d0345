#include "engine/input/Input.h"
#include "../core/TestWorld.h"
#include <gtest/gtest.h>
TEST(Input, Placeholder) {}
