// The conditions' texts as the operator writes them, in the window or on satprobe's command line:
// message types as the table writes them, seconds from 0.1, TYPE:HZ lists; anything else reads as
// nothing rather than as a condition the operator did not mean.
#include "monitor/MonitorConditions.h"

#include <gtest/gtest.h>

namespace {

TEST(MonitorConditionTexts, ExpectedTypesAreTheTablesNumbers) {
    EXPECT_EQ(readExpectedTypes("1005,1077,2/18"), (std::vector<std::string>{"1005", "1077", "2/18"}));
    EXPECT_EQ(readExpectedTypes("4095,2/1,2/63"), (std::vector<std::string>{"4095", "2/1", "2/63"}));
    for (const char* wrong : {"", ",", "1005,", ",1005", "1005,,1077", "01005", "+1005", "0", "4096", "2/0", "2/64",
                              "2/018", "3/1", "1005 ", "10x5", "2/"})
        EXPECT_FALSE(readExpectedTypes(wrong)) << '"' << wrong << '"';
}

TEST(MonitorConditionTexts, SecondsFromATenthToTenMillion) {
    EXPECT_EQ(readConditionSeconds("0.1"), std::chrono::milliseconds(100));
    EXPECT_EQ(readConditionSeconds("5"), std::chrono::milliseconds(5000));
    EXPECT_EQ(readConditionSeconds("2.0005"), std::chrono::milliseconds(2001));
    EXPECT_EQ(readConditionSeconds("10000000"), std::chrono::milliseconds(10'000'000'000));
    for (const char* wrong : {"", "0", "0.09", "-1", "10000001", "5s", "nan", "inf", " 5"})
        EXPECT_FALSE(readConditionSeconds(wrong)) << '"' << wrong << '"';
}

TEST(MonitorConditionTexts, RatesAreTypesWithAPositiveHz) {
    const auto rates = readMinRates("1077:1,2/18:0.25");
    ASSERT_TRUE(rates);
    ASSERT_EQ(rates->size(), 2u);
    EXPECT_EQ((*rates)[0].type, "1077");
    EXPECT_EQ((*rates)[0].hz, 1.0);
    EXPECT_EQ((*rates)[1].type, "2/18");
    EXPECT_EQ((*rates)[1].hz, 0.25);
    for (const char* wrong :
         {"", "1077", "1077:", ":1", "1077:0", "1077:-1", "1077:1,", "1077:1:2", "4096:1", "1077:1000001", "1077:x"})
        EXPECT_FALSE(readMinRates(wrong)) << '"' << wrong << '"';
}

}  // namespace
