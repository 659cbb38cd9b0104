// A JUnit report as Python's XML parser reads it, as a CI server's reader would: per test suite
// a line "name|tests|failures", then per test case of it "name|time|failure message" (or "ok").
#pragma once

#include "cli/Satprobe.h"

#include <QProcess>
#include <QString>

#include <string>
#include <vector>

inline std::vector<std::string> junitAsPythonReadsIt(const QString& path) {
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, xml.etree.ElementTree as ET\n"
                                 "for suite in ET.parse(sys.argv[1]).getroot().findall('testsuite'):\n"
                                 "    print(suite.get('name'), suite.get('tests'), "
                                 "suite.get('failures'), sep='|')\n"
                                 "    for case in suite.findall('testcase'):\n"
                                 "        f = case.find('failure')\n"
                                 "        print(case.get('name'), case.get('time'), "
                                 "'ok' if f is None else f.get('message'), sep='|')\n"),
                  path});
    if (!python.waitForStarted(30000)) return {"python3 is not installed"};
    python.waitForFinished(-1);
    if (python.exitCode() != 0) return {"python3 failed: " + python.readAllStandardError().toStdString()};
    return outputLines(python.readAllStandardOutput().toStdString());
}
