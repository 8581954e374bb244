/*
 * Checks the C-locale number text helpers. Formatting gives the shortest form that reads back to
 * the same value, and a fixed-decimals form is also available. Parsing accepts only a whole,
 * untrimmed decimal string and rejects trailing text, hex and out-of-range values.
 */
#include "Platform/NumberText.h"

#include <gtest/gtest.h>


namespace Vexa::Platform {
namespace {

TEST(NumberText, WritesTheShortestExactCLocaleForm)
{
    EXPECT_EQ(formatNumber(0.1), "0.1");
    // A float prints from its own precision, so it gives `0.1` and not the digits of its widened
    // double.
    EXPECT_EQ(formatNumber(0.1f), "0.1");
    // The exponent has at least two digits, in printf style.
    EXPECT_EQ(formatNumber(-1.5e-7), "-1.5e-07");
    EXPECT_EQ(formatNumber(std::int64_t{-2147483648}), "-2147483648");
    EXPECT_EQ(formatFixed(0.414, 6), "0.414000");
    // 2.5 at zero decimals gives `2`: the halfway case rounds to even.
    EXPECT_EQ(formatFixed(2.5, 0), "2");
    // Round trip through text, including the smallest subnormal 5e-324 and 1/3, which need all 17
    // significant digits.
    for (double value : {0.1, 1.0 / 3.0, 6.02214076e23, -0.0, 5e-324})
        EXPECT_EQ(parseDouble(formatNumber(value)), value);
}

TEST(NumberText, ReadsOnlyWholeNumbers)
{
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"1.25", 1.25}, {"+1.25", 1.25}, {"-1e-3", -1e-3}, {"3", 3.0},
        {"1,25", std::nullopt}, {"1.25 ", std::nullopt}, {" 1.25", std::nullopt}, {"", std::nullopt},
        {"+", std::nullopt}, {"+-1", std::nullopt}, {"1e999", std::nullopt}, {"0x10", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseDouble(c.text), c.value) << c.text;

    EXPECT_EQ(parseFloat("0.5"), 0.5f);
    EXPECT_EQ(parseInteger("-42"), -42);
    EXPECT_EQ(parseInteger("4.2"), std::nullopt);
    // A value past the 64-bit range fails instead of wrapping.
    EXPECT_EQ(parseInteger("99999999999999999999"), std::nullopt);
}

} // namespace
} // namespace Vexa::Platform
