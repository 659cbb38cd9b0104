// A JUnit report as Python's XML parser reads it, as a CI server's reader would, one line per
// element the reading prints.
#pragma once

#include "cli/Satprobe.h"

#include <QProcess>
#include <QString>

#include <string>
#include <vector>

// The lines `script` prints when Python runs it on the report at `path` (its sys.argv[1]); one
// line saying why when Python is missing or the script fails.
inline std::vector<std::string> junitLinesPythonPrints(const QString& script, const QString& path) {
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"), QStringLiteral("import sys, xml.etree.ElementTree as ET\n") + script, path});
    if (!python.waitForStarted(30000)) return {"python3 is not installed"};
    python.waitForFinished(-1);
    if (python.exitCode() != 0) return {"python3 failed: " + python.readAllStandardError().toStdString()};
    return outputLines(python.readAllStandardOutput().toStdString());
}

// Per test suite a line "name|tests|failures", then per test case of it "name|time|failure
// message" (or "ok").
inline std::vector<std::string> junitAsPythonReadsIt(const QString& path) {
    return junitLinesPythonPrints(QStringLiteral("for suite in ET.parse(sys.argv[1]).getroot().findall('testsuite'):\n"
                                                 "    print(suite.get('name'), suite.get('tests'), "
                                                 "suite.get('failures'), sep='|')\n"
                                                 "    for case in suite.findall('testcase'):\n"
                                                 "        f = case.find('failure')\n"
                                                 "        print(case.get('name'), case.get('time'), "
                                                 "'ok' if f is None else f.get('message'), sep='|')\n"),
                                  path);
}

// Per test case of the first suite: name, failure message (or "ok"), then its properties as
// name=value.
inline std::vector<std::string> junitCasesWithProperties(const QString& path) {
    return junitLinesPythonPrints(QStringLiteral("suite = ET.parse(sys.argv[1]).getroot().find('testsuite')\n"
                                                 "for case in suite.findall('testcase'):\n"
                                                 "    f = case.find('failure')\n"
                                                 "    props = ['%s=%s' % (p.get('name'), p.get('value'))\n"
                                                 "             for p in case.findall('properties/property')]\n"
                                                 "    print(case.get('name'), 'ok' if f is None else "
                                                 "f.get('message'), *props, sep='|')\n"),
                                  path);
}
