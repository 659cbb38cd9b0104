#include "cli/TtffJunit.h"

#include "cli/TtffResultText.h"

#include <QString>
#include <QXmlStreamWriter>

namespace {

QString text(const std::string& value) { return QString::fromStdString(value); }

}  // namespace

std::string ttffJunit(const TtffCampaign& campaign, const std::string& label) {
    const TtffCampaignSettings& settings = campaign.settings();
    const TtffVerdict verdict = TtffStatistics::Judge(campaign.outcomes(), settings.criterion);
    const TtffStatistics statistics = TtffStatistics::Of(campaign.outcomes());
    const int failures = statistics.timeouts + (verdict.pass ? 0 : 1);
    double total = 0;
    for (const TtffOutcome& outcome : campaign.outcomes()) total += outcome.value_or(settings.waitLimitSeconds);

    QString xml;
    QXmlStreamWriter out(&xml);
    out.setAutoFormatting(true);
    out.writeStartDocument();
    out.writeStartElement(QStringLiteral("testsuites"));
    out.writeStartElement(QStringLiteral("testsuite"));
    out.writeAttribute(QStringLiteral("name"), label.empty() ? QStringLiteral("ttff") : text(label));
    out.writeAttribute(QStringLiteral("tests"), QString::number(campaign.finishedCycles() + 1));
    out.writeAttribute(QStringLiteral("failures"), QString::number(failures));
    out.writeAttribute(QStringLiteral("errors"), QStringLiteral("0"));
    out.writeAttribute(QStringLiteral("time"), text(secondsText(total)));
    for (const TtffCycle& cycle : campaign.cycles()) {
        if (cycle.number > campaign.finishedCycles()) break;
        out.writeStartElement(QStringLiteral("testcase"));
        out.writeAttribute(QStringLiteral("classname"), QStringLiteral("ttff"));
        out.writeAttribute(QStringLiteral("name"), QStringLiteral("cycle %1").arg(cycle.number));
        // A cycle that timed out took the whole wait.
        out.writeAttribute(QStringLiteral("time"), text(secondsText(cycle.ttff.value_or(settings.waitLimitSeconds))));
        if (!cycle.ttff) {
            out.writeStartElement(QStringLiteral("failure"));
            out.writeAttribute(QStringLiteral("type"), QStringLiteral("timeout"));
            out.writeAttribute(QStringLiteral("message"),
                               QStringLiteral("no fix within %1 s").arg(settings.waitLimitSeconds));
            out.writeEndElement();
        }
        out.writeEndElement();
    }
    out.writeStartElement(QStringLiteral("testcase"));
    out.writeAttribute(QStringLiteral("classname"), QStringLiteral("ttff"));
    out.writeAttribute(QStringLiteral("name"), text(criterionText(settings.criterion)));
    out.writeAttribute(QStringLiteral("time"), QStringLiteral("0"));
    if (!verdict.pass) {
        out.writeStartElement(QStringLiteral("failure"));
        out.writeAttribute(QStringLiteral("type"), QStringLiteral("criterion"));
        out.writeAttribute(QStringLiteral("message"), text(verdictText(verdict, settings.criterion)));
        out.writeEndElement();
    }
    out.writeEndElement();
    out.writeEndElement();
    out.writeEndElement();
    out.writeEndDocument();
    return xml.toStdString();
}
