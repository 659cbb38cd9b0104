// JUnit test suites as CI servers read them (Jenkins, GitLab): each testsuite inside one
// testsuites, its counts, and a testcase per check, failed or not. satprobe's TTFF series (a
// suite per receiver) and monitor conditions both report through it, so the reports keep one form.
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

struct JunitTestSuite {
    std::string name;
    std::string className;  // of all its cases
    std::string seconds;    // the time attribute, as written
    std::vector<JunitCase> cases;
};

// The document of these suites in their order; each one's failures are counted from its cases.
std::string junitSuites(const std::vector<JunitTestSuite>& suites);
// The document of one suite whose cases all have `className`.
std::string junitSuite(const std::string& name, const std::string& className, const std::string& seconds,
                       const std::vector<JunitCase>& cases);
