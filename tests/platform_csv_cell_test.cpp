// CSV cells as the bench writes them: text that a spreadsheet would take for a formula starts
// with a single quote inside a quoted cell, numbers (negative ones too) stay numbers, and every
// row reads back with Python's csv module as the cells the bench meant.
#include "platform/CsvCell.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct CellCase {
    std::string text;
    std::string written;
    std::string readBack;  // what a CSV reader finds in the cell
};

const std::vector<CellCase>& cellCases() {
    static const std::vector<CellCase> cases = {
        {"fw 2.4", "fw 2.4", "fw 2.4"},
        {"", "", ""},
        {"-12.5", "-12.5", "-12.5"},
        {"+3", "+3", "+3"},
        {"0.250", "0.250", "0.250"},
        {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"",
         "'=HYPERLINK(\"http://x\",\"y\")"},
        {"+1+cmd|' /C calc'!A0", "\"'+1+cmd|' /C calc'!A0\"", "'+1+cmd|' /C calc'!A0"},
        {"-2+3", "\"'-2+3\"", "'-2+3"},
        {"-", "\"'-\"", "'-"},
        {"@SUM(A1)", "\"'@SUM(A1)\"", "'@SUM(A1)"},
        {"\t=1", "\"'\t=1\"", "'\t=1"},
        {"fw A, \"beta\"", "\"fw A, \"\"beta\"\"\"", "fw A, \"beta\""},
        {"two\nlines", "\"two\nlines\"", "two\nlines"},
        {"a=b", "a=b", "a=b"},
    };
    return cases;
}

TEST(PlatformCsvCell, FormulaTextIsNeutralisedNumbersAreNot) {
    for (const CellCase& c : cellCases()) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(csvCell(c.text), c.written);
    }
}

TEST(PlatformCsvCell, RowsReadBackWithPythonsCsvModule) {
    std::string row;
    for (const CellCase& c : cellCases()) row += (row.empty() ? "" : ",") + csvCell(c.text);
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"), QStringLiteral("import csv, sys, json\n"
                                                       "rows = list(csv.reader(sys.stdin, strict=True))\n"
                                                       "print(json.dumps(rows))\n")});
    if (!python.waitForStarted(30000)) GTEST_SKIP() << "python3 is not installed";
    python.write(QByteArray::fromStdString(row + "\r\n"));
    python.closeWriteChannel();
    python.waitForFinished(-1);
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    std::string expected = "[[";
    for (const CellCase& c : cellCases()) {
        std::string json = "\"";
        for (const char ch : c.readBack) {
            if (ch == '"' || ch == '\\') json += '\\';
            if (ch == '\n') {
                json += "\\n";
            } else if (ch == '\t') {
                json += "\\t";
            } else {
                json += ch;
            }
        }
        expected += (expected.size() > 2 ? ", " : "") + json + "\"";
    }
    expected += "]]\n";
    EXPECT_EQ(python.readAllStandardOutput().toStdString(), expected);
}

}  // namespace
