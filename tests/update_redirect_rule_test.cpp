// Which redirects the update check and download follow, case by case.
#include "update/RedirectRule.h"

#include <gtest/gtest.h>

TEST(RedirectRule, FollowsOnlyRedirectsThatCannotBeRewrittenOnTheWay) {
    struct Case {
        RedirectEnd from, to;
        // Number of the redirect being judged, counted from 1: the third is still followed, the
        // fourth is refused whatever the schemes.
        int count;
        const char* refusal;  // empty: followed
    };
    // A step to https may change the host, a step from http to http may not. Schemes and hosts
    // compare without regard to case, for refusals as well: "HTTP" after https is still a
    // downgrade. "a.example.evil" begins with the permitted host, so a comparison of prefixes
    // would wrongly let it through. An empty scheme counts as neither http nor https.
    const Case cases[] = {
        {{"http", "a.example"}, {"http", "a.example"}, 1, ""},
        {{"http", "a.example"}, {"https", "a.example"}, 2, ""},
        {{"http", "a.example"}, {"https", "b.example"}, 3, ""},
        {{"https", "a.example"}, {"https", "b.example"}, 1, ""},
        {{"HTTP", "A.Example"}, {"http", "a.example"}, 1, ""},
        {{"http", "a.example"}, {"http", "a.example"}, 4, "more than 3 redirects"},
        {{"https", "a.example"}, {"https", "a.example"}, 4, "more than 3 redirects"},
        {{"https", "a.example"}, {"http", "a.example"}, 1, "from https to http"},
        {{"https", "a.example"}, {"HTTP", "b.example"}, 1, "from https to http"},
        {{"http", "a.example"}, {"http", "b.example"}, 1, "to another host over http"},
        {{"http", "a.example"}, {"http", "a.example.evil"}, 1, "to another host over http"},
        {{"http", "a.example"}, {"ftp", "a.example"}, 1, "to a scheme other than http or https"},
        {{"https", "a.example"}, {"file", ""}, 1, "to a scheme other than http or https"},
        {{"http", "a.example"}, {"", "a.example"}, 1, "to a scheme other than http or https"},
    };
    for (const Case& c : cases) {
        // No value means that the redirect is followed; value_or turns that into the empty text
        // the table uses.
        const std::optional<std::string> refusal = redirectRefusal(c.from, c.to, c.count);
        const std::string name = std::string(c.from.scheme) + "://" + std::string(c.from.host) + " -> " +
                                 std::string(c.to.scheme) + "://" + std::string(c.to.host) + " #" +
                                 std::to_string(c.count);
        EXPECT_EQ(refusal.value_or(""), c.refusal) << name;
    }
}
