// Numbers as text: the web build's own reader and writer (libc++ 13 lacks the
// standard ones for floating point) must agree with the standard library's.
#include "engine/base/number_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace engine;

// Each value goes through both writers, so the portable one is held to the fixed text and to the
// other's result.
TEST(NumberText, ThePortableWriterGivesTheShortestTextThatReadsBack) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{0.0, "0"},
                 {-2.0, "-2"},
                 {0.5, "0.5"},
                 {0.1, "0.1"},
                 {1.0 / 3.0, "0.3333333333333333"},
                 {-0.6667, "-0.6667"},
                 {12345678.0, "12345678"}};
    for (const auto& c : cases) {
        EXPECT_EQ(portable::shortestText(c.value), c.text) << c.value;
        EXPECT_EQ(shortestText(c.value), c.text) << c.value;
    }
    // A float needs fewer digits than the double it widens to.
    EXPECT_EQ(portable::shortestText(0.1f), "0.1");
    // The nearest float to a third needs only 0.33333334, fewer digits than the double above.
    EXPECT_EQ(portable::shortestText(1.0f / 3.0f), shortestText(1.0f / 3.0f));
    // Values at the edges of float: 16777217 is 2^24 + 1 and rounds to 16777216, 3.4e38 lies near
    // the maximum, and 1e-38 is already subnormal. No text is fixed for them; reading it back must
    // give the same float exactly.
    const float awkward[] = {16777217.0f, 3.4e38f, 1e-38f, std::numeric_limits<float>::denorm_min(), -1.2345679f};
    for (float f : awkward) {
        float back = 0;
        ASSERT_TRUE(portable::parseWholeFloat(portable::shortestText(f), back)) << portable::shortestText(f);
        EXPECT_EQ(back, f) << portable::shortestText(f);
    }
}

// The whole text must be the number: spaces, a leading plus, hex, inf and nan are refused, though
// a plus inside the exponent is fine.
TEST(NumberText, BothReadersTakeAWholeDecimalNumberOrNothing) {
    const struct {
        const char* text;
        bool ok;
        float value;
    } cases[] = {
        {"1.5", true, 1.5f},       {"-2", true, -2.0f}, {".5", true, 0.5f}, {"3e2", true, 300.0f}, {"1E-1", true, 0.1f},
        {"2.5e+3", true, 2500.0f}, {"", false, 0},      {" 1", false, 0},   {"1 ", false, 0},      {"+1", false, 0},
        {"1.5x", false, 0},        {"0x10", false, 0},  {"inf", false, 0},  {"nan", false, 0},     {"-", false, 0},
        {"1e", false, 0},          {"--1", false, 0},   {"1+2", false, 0},
    };
    for (const auto& c : cases) {
        // No case holds 99, so it shows whether a refused text touched the output.
        float standard = 99.0f;
        float ours = 99.0f;
        EXPECT_EQ(parseWholeFloat(c.text, standard), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(portable::parseWholeFloat(c.text, ours), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(standard, c.ok ? c.value : 99.0f) << '"' << c.text << "\": a refused text leaves the value alone";
        EXPECT_EQ(ours, standard) << '"' << c.text << '"';
    }
}
