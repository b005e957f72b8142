// Welding without a window.
#include <gtest/gtest.h>

#include "render/weld.h"

TEST(Weld, Placeholder) {}
