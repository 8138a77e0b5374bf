#include "net/text_helpers.h"

#include <gtest/gtest.h>

namespace lumora {
namespace {

TEST(TextBetween, FindsTextBetweenMarkers) {
    EXPECT_EQ(textBetween("a[b]c", "[", "]"), "b");
}

}  // namespace
}  // namespace lumora
