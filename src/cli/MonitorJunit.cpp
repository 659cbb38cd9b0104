#include "cli/MonitorJunit.h"

#include "monitor/MonitorText.h"

#include <QString>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

QString text(const std::string& value) { return QString::fromStdString(value); }

}  // namespace

std::string monitorJunit(const std::vector<ConditionResult>& results, const std::string& source, double seconds) {
    const auto failures =
        std::count_if(results.begin(), results.end(), [](const ConditionResult& result) { return !result.met; });
    QString xml;
    QXmlStreamWriter out(&xml);
    out.setAutoFormatting(true);
    out.writeStartDocument();
    out.writeStartElement(QStringLiteral("testsuites"));
    out.writeStartElement(QStringLiteral("testsuite"));
    out.writeAttribute(QStringLiteral("name"), QStringLiteral("monitor ") + text(source));
    out.writeAttribute(QStringLiteral("tests"), QString::number(results.size()));
    out.writeAttribute(QStringLiteral("failures"), QString::number(failures));
    out.writeAttribute(QStringLiteral("errors"), QStringLiteral("0"));
    out.writeAttribute(QStringLiteral("time"), text(fixed(seconds, 1)));
    for (const ConditionResult& result : results) {
        out.writeStartElement(QStringLiteral("testcase"));
        out.writeAttribute(QStringLiteral("classname"), QStringLiteral("monitor"));
        out.writeAttribute(QStringLiteral("name"), text(result.name));
        out.writeAttribute(QStringLiteral("time"), text(fixed(seconds, 1)));
        if (!result.met) {
            out.writeStartElement(QStringLiteral("failure"));
            out.writeAttribute(QStringLiteral("type"), QStringLiteral("condition"));
            out.writeAttribute(QStringLiteral("message"), text(result.detail));
            out.writeEndElement();
        } else {
            out.writeTextElement(QStringLiteral("system-out"), text(result.detail));
        }
        out.writeEndElement();
    }
    out.writeEndElement();
    out.writeEndElement();
    out.writeEndDocument();
    return xml.toStdString();
}
