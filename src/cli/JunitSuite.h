// One JUnit test suite as CI servers read it (Jenkins, GitLab): a testsuite inside testsuites,
// its counts, and a testcase per check, failed or not. satprobe's TTFF series and monitor
// conditions both report through it, so the two reports keep one form.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct JunitCase {
    struct Failure {
        std::string type;
        std::string message;
    };

    std::string name;
    std::string seconds;  // the time attribute, as written
    std::optional<Failure> failure;
    std::string systemOut;  // written as the case's system-out when not empty
    // Written as the case's properties, name and value, in this order, when there are any.
    std::vector<std::pair<std::string, std::string>> properties{};
};

// The document of one suite whose cases all have `className`; its failures are counted from them.
std::string junitSuite(const std::string& name, const std::string& className, const std::string& seconds,
                       const std::vector<JunitCase>& cases);
