/*
 * Turns a series record into compact JSON text and back. The text fields and the two times go
 * under named keys, while settings, statistics, verdict and each cycle are arrays read by
 * position, so writer and reader must agree on every index. The reader tells the older, shorter
 * shape from the current one by the length of the settings array and holds the other arrays to the
 * same shape. Failed checks gather in one flag, and the whole record is given up if it is false at
 * the end.
 */
#include "history/TtffSeriesJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Text instead of a JSON number, because JSON has no literal for infinity. Seventeen significant
// digits are enough to tell any two doubles apart: 0.1 is written as "0.10000000000000001" and
// reads back as the same bits.
QJsonValue number(double value) { return QString::number(value, 'g', 17); }

// An empty value becomes a JSON null, not a gap, so the elements after it keep their index.
QJsonValue optionalNumber(const std::optional<double>& value) { return value ? number(*value) : QJsonValue(); }

// Reads one number written by number(); false when it is missing or not a number.
bool readNumber(const QJsonValue& value, double& out) {
    bool ok = false;
    // toString() gives an empty string for anything that is not a JSON string, so a bare 5 is
    // refused while "5" is read. `out` is overwritten with 0 even when the conversion fails.
    out = value.toString().toDouble(&ok);
    return value.isString() && ok;
}

// Only an explicit null counts as "no value". An element that is missing altogether is undefined,
// not null, so it falls through to readNumber() and fails.
bool readOptional(const QJsonValue& value, std::optional<double>& out) {
    if (value.isNull()) {
        out.reset();
        return true;
    }
    // Read into a local first, so `out` keeps its old value when the text is bad.
    double read = 0;
    if (!readNumber(value, read)) return false;
    out = read;
    return true;
}

// Integers travel through number() as doubles, which hold every 32-bit int exactly. The cast drops
// any fraction, so "2.9" would read as 2.
bool readInt(const QJsonValue& value, int& out) {
    double read = 0;
    if (!readNumber(value, read)) return false;
    out = static_cast<int>(read);
    return true;
}

}  // namespace

std::string seriesToJson(const TtffSeriesRecord& record) {
    QJsonArray cycles;
    // The first four elements are the whole of an older cycle; the seven after them came with the
    // errors. A changed order here needs the same change in seriesFromJson().
    for (const TtffSeriesCycle& cycle : record.cycles)
        cycles.append(QJsonArray{number(cycle.number), number(cycle.start), cycle.assisted, optionalNumber(cycle.ttff),
                                 number(cycle.coarseFixes), optionalNumber(cycle.horizontalError),
                                 optionalNumber(cycle.verticalError), optionalNumber(cycle.receiverRms),
                                 optionalNumber(cycle.latitudeDeg), optionalNumber(cycle.longitudeDeg),
                                 optionalNumber(cycle.heightM)});
    const TtffStatistics& s = record.statistics;
    const QJsonObject object{
        {"id", QString::fromStdString(record.id)},
        {"run", QString::fromStdString(record.runId)},
        {"label", QString::fromStdString(record.label)},
        {"port", QString::fromStdString(record.port)},
        {"start", number(record.start)},
        {"end", number(record.end)},
        {"settings",
         QJsonArray{number(record.settings.cycles), number(record.settings.pauseSeconds),
                    number(record.settings.waitLimitSeconds), record.settings.assisted,
                    number(record.settings.criterion.percentile), number(record.settings.criterion.limitSeconds),
                    optionalNumber(record.settings.accuracyMetres),
                    optionalNumber(record.settings.criterion.limitMetres),
                    QString::fromLatin1(referenceSourceName(record.reference))}},
        {"statistics",
         QJsonArray{number(s.cycles), number(s.fixes), number(s.timeouts), optionalNumber(s.mean),
                    optionalNumber(s.median), optionalNumber(s.standardDeviation), optionalNumber(s.percentile68),
                    optionalNumber(s.percentile95), optionalNumber(s.minimum), optionalNumber(s.maximum),
                    optionalNumber(s.errorMedian), optionalNumber(s.error68), optionalNumber(s.error95),
                    optionalNumber(s.errorMaximum)}},
        {"verdict", QJsonArray{record.verdict.decided, record.verdict.pass, optionalNumber(record.verdict.reached)}},
        {"cycles", cycles},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

std::optional<TtffSeriesRecord> seriesFromJson(std::string_view json) {
    // The view need not end in a zero byte, so its length is passed along. Text that does not
    // parse gives a null document, whose object and arrays are empty, and the size check below
    // turns it away.
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(json.data(), static_cast<qsizetype>(json.size())));
    const QJsonObject o = document.object();
    const QJsonArray settings = o.value("settings").toArray();
    const QJsonArray statistics = o.value("statistics").toArray();
    const QJsonArray verdict = o.value("verdict").toArray();
    // A series spooled by a release before errors were measured has the shorter arrays.
    const bool withErrors = settings.size() == 9;
    // The lengths must match as a set: 6 settings go with 10 statistics, 9 with 14. This check
    // also makes the fixed indices below valid.
    if (!document.isObject() || (settings.size() != 6 && !withErrors) || statistics.size() != (withErrors ? 14 : 10) ||
        verdict.size() != 3)
        return std::nullopt;
    TtffSeriesRecord r;
    // The four text fields are not checked: a missing or non-text one becomes an empty string and
    // does not fail the read.
    r.id = o.value("id").toString().toStdString();
    // Absent from a series spooled before runs were kept: it then belongs to none.
    r.runId = o.value("run").toString().toStdString();
    r.label = o.value("label").toString().toStdString();
    r.port = o.value("port").toString().toStdString();
    TtffStatistics& s = r.statistics;
    // The chain stops at its first failure and leaves the later fields at their defaults, which is
    // harmless because the record is then dropped as a whole.
    bool ok = readNumber(o.value("start"), r.start) && readNumber(o.value("end"), r.end) &&
              readInt(settings[0], r.settings.cycles) && readInt(settings[1], r.settings.pauseSeconds) &&
              readInt(settings[2], r.settings.waitLimitSeconds) && settings[3].isBool() &&
              readNumber(settings[4], r.settings.criterion.percentile) &&
              readNumber(settings[5], r.settings.criterion.limitSeconds) && readInt(statistics[0], s.cycles) &&
              readInt(statistics[1], s.fixes) && readInt(statistics[2], s.timeouts) &&
              readOptional(statistics[3], s.mean) && readOptional(statistics[4], s.median) &&
              readOptional(statistics[5], s.standardDeviation) && readOptional(statistics[6], s.percentile68) &&
              readOptional(statistics[7], s.percentile95) && readOptional(statistics[8], s.minimum) &&
              readOptional(statistics[9], s.maximum) && verdict[0].isBool() && verdict[1].isBool() &&
              readOptional(verdict[2], r.verdict.reached);
    r.settings.assisted = settings[3].toBool();
    r.verdict.decided = verdict[0].toBool();
    r.verdict.pass = verdict[1].toBool();
    // In the older shape these fields keep their defaults: no errors, no limits in metres, and a
    // reference of None.
    if (withErrors) {
        ok = ok && readOptional(settings[6], r.settings.accuracyMetres) &&
             readOptional(settings[7], r.settings.criterion.limitMetres) && settings[8].isString() &&
             readOptional(statistics[10], s.errorMedian) && readOptional(statistics[11], s.error68) &&
             readOptional(statistics[12], s.error95) && readOptional(statistics[13], s.errorMaximum);
        r.reference = referenceSourceNamed(settings[8].toString().toStdString());
    }
    // A missing "cycles" key gives an empty array, so the record is accepted without cycles.
    for (const QJsonValue& value : o.value("cycles").toArray()) {
        const QJsonArray c = value.toArray();
        TtffSeriesCycle cycle;
        // The size is tested before any element is read. Once `ok` is false it stays false, and
        // the remaining cycles are no longer parsed.
        ok = ok && c.size() == (withErrors ? 11 : 4) && readInt(c[0], cycle.number) && readNumber(c[1], cycle.start) &&
             c[2].isBool() && readOptional(c[3], cycle.ttff);
        // `ok` is assigned afresh only while it is still true, so an earlier failure cannot be
        // overwritten.
        if (ok && withErrors)
            ok = readInt(c[4], cycle.coarseFixes) && readOptional(c[5], cycle.horizontalError) &&
                 readOptional(c[6], cycle.verticalError) && readOptional(c[7], cycle.receiverRms) &&
                 readOptional(c[8], cycle.latitudeDeg) && readOptional(c[9], cycle.longitudeDeg) &&
                 readOptional(c[10], cycle.heightM);
        cycle.assisted = c[2].toBool();
        r.cycles.push_back(cycle);
    }
    if (!ok) return std::nullopt;
    return r;
}
