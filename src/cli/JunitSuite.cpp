#include "cli/JunitSuite.h"

#include <QString>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

QString text(const std::string& value) { return QString::fromStdString(value); }

// One suite with its cases.
void writeSuite(QXmlStreamWriter& out, const JunitTestSuite& suite) {
    const auto failures =
        std::count_if(suite.cases.begin(), suite.cases.end(), [](const JunitCase& c) { return c.failure.has_value(); });
    out.writeStartElement(QStringLiteral("testsuite"));
    out.writeAttribute(QStringLiteral("name"), text(suite.name));
    out.writeAttribute(QStringLiteral("tests"), QString::number(suite.cases.size()));
    out.writeAttribute(QStringLiteral("failures"), QString::number(failures));
    out.writeAttribute(QStringLiteral("errors"), QStringLiteral("0"));
    out.writeAttribute(QStringLiteral("time"), text(suite.seconds));
    for (const JunitCase& c : suite.cases) {
        out.writeStartElement(QStringLiteral("testcase"));
        out.writeAttribute(QStringLiteral("classname"), text(suite.className));
        out.writeAttribute(QStringLiteral("name"), text(c.name));
        out.writeAttribute(QStringLiteral("time"), text(c.seconds));
        if (!c.properties.empty()) {
            out.writeStartElement(QStringLiteral("properties"));
            for (const auto& [propertyName, value] : c.properties) {
                out.writeStartElement(QStringLiteral("property"));
                out.writeAttribute(QStringLiteral("name"), text(propertyName));
                out.writeAttribute(QStringLiteral("value"), text(value));
                out.writeEndElement();
            }
            out.writeEndElement();
        }
        if (c.failure) {
            out.writeStartElement(QStringLiteral("failure"));
            out.writeAttribute(QStringLiteral("type"), text(c.failure->type));
            out.writeAttribute(QStringLiteral("message"), text(c.failure->message));
            out.writeEndElement();
        }
        if (!c.systemOut.empty()) out.writeTextElement(QStringLiteral("system-out"), text(c.systemOut));
        out.writeEndElement();
    }
    out.writeEndElement();
}

}  // namespace

std::string junitSuites(const std::vector<JunitTestSuite>& suites) {
    QString xml;
    QXmlStreamWriter out(&xml);
    out.setAutoFormatting(true);
    out.writeStartDocument();
    out.writeStartElement(QStringLiteral("testsuites"));
    for (const JunitTestSuite& suite : suites) writeSuite(out, suite);
    out.writeEndElement();
    out.writeEndDocument();
    return xml.toStdString();
}

std::string junitSuite(const std::string& name, const std::string& className, const std::string& seconds,
                       const std::vector<JunitCase>& cases) {
    return junitSuites({{name, className, seconds, cases}});
}
