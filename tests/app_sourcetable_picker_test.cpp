// The sourcetable picker on a table far larger than casters usually send: it fills once the
// table is read and sorted, sorts by any column, filters as the operator types (each key
// replacing the filter still under way), keeps the chosen stream current while it stays shown,
// and hands out the stream of the chosen row.
#include "app/SourcetableWindow.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <cstdio>
#include <string>

namespace {

constexpr int kStreams = 60000;

// Mountpoints M59999 down to M00000; every seventh stream is RTCM 2; bitrates repeat.
std::string largeTable() {
    std::string text = "SOURCETABLE 200 OK\r\n\r\n";
    char line[200];
    for (int n = kStreams - 1; n >= 0; --n) {
        std::snprintf(line, sizeof line, "STR;M%05d;Base %d;%s;1005;2;GPS;NET;DEU;%.2f;%.2f;1;0;g;none;B;N;%d\r\n", n,
                      n, n % 7 == 0 ? "RTCM 2.3" : "RTCM 3.2", 40.0 + (n % 100) * 0.1, 10.0, 1000 * (n % 13));
        text += line;
    }
    return text + "ENDSOURCETABLE\r\n";
}

struct Picker {
    SourcetableWindow form{largeTable(), GgaPosition{50.0, 10.0, 0.0}};
    QTableView* view = form.findChild<QTableView*>(QStringLiteral("SourcetableView"));
    QLineEdit* filter = form.findChild<QLineEdit*>(QStringLiteral("SourcetableFilterEdit"));

    bool settle() {
        return QTest::qWaitFor([&] { return !form.busy(); }, 60000);
    }
    QString cell(int row, int column) const { return view->model()->index(row, column).data().toString(); }
    int rows() const { return view->model()->rowCount(); }
};

}  // namespace

TEST(SourcetablePickerLarge, FillsSortedAndSortsByAnyColumn) {
    Picker picker;
    ASSERT_TRUE(picker.settle());
    ASSERT_EQ(picker.rows(), kStreams);
    EXPECT_EQ(picker.cell(0, 0), QStringLiteral("M00000"));
    EXPECT_EQ(picker.cell(kStreams - 1, 0), QStringLiteral("M59999"));

    picker.view->sortByColumn(11, Qt::DescendingOrder);  // bitrate, as a number
    ASSERT_TRUE(picker.settle());
    ASSERT_EQ(picker.rows(), kStreams);
    EXPECT_EQ(picker.cell(0, 11), QStringLiteral("12000"));
    for (int row = 1; row < picker.rows(); ++row)
        ASSERT_GE(picker.cell(row - 1, 11).toInt(), picker.cell(row, 11).toInt()) << row;
    // Equal bitrates keep the order of the table.
    EXPECT_EQ(picker.cell(0, 0), QStringLiteral("M59994"));  // the first in the table with 12000
}

TEST(SourcetablePickerLarge, FiltersAsTheOperatorTypes) {
    Picker picker;
    ASSERT_TRUE(picker.settle());
    // Each key starts a new filter, whether or not the one before has finished.
    QTest::keyClicks(picker.filter, QStringLiteral("rtcm 2"));
    ASSERT_TRUE(picker.settle());
    ASSERT_EQ(picker.rows(), (kStreams + 6) / 7);
    for (int row = 0; row < picker.rows(); ++row) ASSERT_EQ(picker.cell(row, 2), QStringLiteral("RTCM 2.3")) << row;

    QTest::keyClicks(picker.filter, QStringLiteral(".3"));
    ASSERT_TRUE(picker.settle());
    EXPECT_EQ(picker.rows(), (kStreams + 6) / 7);
    picker.filter->setText(QStringLiteral("m0123"));
    ASSERT_TRUE(picker.settle());
    EXPECT_EQ(picker.rows(), 10);  // M01230 .. M01239
    picker.filter->clear();
    ASSERT_TRUE(picker.settle());
    EXPECT_EQ(picker.rows(), kStreams);
}

TEST(SourcetablePickerLarge, TheChosenStreamStaysCurrentWhileShown) {
    Picker picker;
    ASSERT_TRUE(picker.settle());
    picker.filter->setText(QStringLiteral("M0420"));
    ASSERT_TRUE(picker.settle());
    ASSERT_EQ(picker.rows(), 10);
    picker.view->setCurrentIndex(picker.view->model()->index(3, 0));
    ASSERT_EQ(picker.form.chosen()->mountpoint, "M04203");

    picker.filter->setText(QStringLiteral("M04"));
    ASSERT_TRUE(picker.settle());
    ASSERT_TRUE(picker.form.chosen().has_value());
    EXPECT_EQ(picker.form.chosen()->mountpoint, "M04203");
    picker.view->sortByColumn(0, Qt::DescendingOrder);
    ASSERT_TRUE(picker.settle());
    ASSERT_TRUE(picker.form.chosen().has_value());
    EXPECT_EQ(picker.form.chosen()->mountpoint, "M04203");
    EXPECT_EQ(picker.form.chosen()->format, "RTCM 3.2");
    EXPECT_EQ(picker.form.chosen()->identifier, "Base 4203");

    // Once the stream is filtered out, nothing is chosen.
    picker.filter->setText(QStringLiteral("M05"));
    ASSERT_TRUE(picker.settle());
    EXPECT_FALSE(picker.form.chosen().has_value());
}
