// The picker's compact rows over a sourcetable's text, against the full reader of the same
// text: the same streams whatever the steps it is read in, each cell as the picker shows it,
// the order of every column and the search in any cell; and the sort in slices against a plain
// sort for every size and budget.
#include "caster/SliceSort.h"
#include "caster/SourcetableRows.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

const std::string kTable =
    "SOURCETABLE 200 OK\r\nServer: x\r\n\r\n"
    "STR;RTK_A;Moscow;RTCM 3.2;1005,1077;2;GPS+GLO;NET;RUS;55.00;37.00;1;0;gen;none;B;N;9600;misc\r\n"
    "CAS;caster.example.org;2101;Example;Operator;0;RUS;55.7;37.6\r\n"
    "STR;dgps_b;North;RTCM 2.3;1,3;0;GPS;NET;RUS;56,00;37.00;0;0;gen;none;N;N;10000\n"
    "NET;NET;Operator;B;N;http://x;;\r\n"
    "STR;;no mountpoint\r\n"
    "XYZ;unknown kind\r\n"
    "STR;C west;;;x;;;;;48.1;350.5;Y\r\n"
    "STR;D\r\n"
    "STR;E;far;RTCM3;;1;GPS;;;-33.9;151.2;0;0;;;D;N;2400\r\n"
    "  \r\n"
    "ENDSOURCETABLE\r\n"
    "STR;after-the-end\r\n";

const std::pair<double, double> kReference{55.0, 37.0};

std::string number(std::optional<double> value, int decimals) {
    return value ? QString::number(*value, 'f', decimals).toStdString() : std::string();
}

// The cells as the picker showed them when it kept one item per cell.
std::vector<std::string> expectedCells(const SourcetableStream& s) {
    return {s.mountpoint,
            s.identifier,
            s.format,
            s.formatDetails,
            number(s.carrier, 0),
            s.navSystems,
            s.country,
            number(s.latitude, 2),
            number(s.longitude, 2),
            s.nmea ? "1" : "0",
            s.authentication,
            number(s.bitrate, 0),
            number(distanceKm(s, kReference.first, kReference.second), 1)};
}

std::vector<std::string> cells(const SourcetableRows& rows, std::size_t row) {
    std::vector<std::string> texts;
    SourcetableRows::NumberText scratch;
    for (int column = 0; column < rows.columns(); ++column)
        texts.emplace_back(rows.cell(row, static_cast<SourcetableColumn>(column), scratch));
    return texts;
}

SourcetableRows readAll(std::size_t step) {
    SourcetableRows rows(kTable, kReference);
    while (!rows.read(step)) {}
    return rows;
}

}  // namespace

TEST(SourcetableRows, SameStreamsAndCellsAsTheFullReaderWhateverTheSteps) {
    const Sourcetable table = readSourcetable(kTable);
    ASSERT_EQ(table.streams.size(), 5u);
    for (const std::size_t step : {std::size_t{1}, std::size_t{3}, std::size_t{1000}}) {
        const SourcetableRows rows = readAll(step);
        ASSERT_EQ(rows.size(), table.streams.size()) << step;
        EXPECT_EQ(rows.columns(), 13);
        for (std::size_t row = 0; row < rows.size(); ++row) {
            const SourcetableStream& expected = table.streams[row];
            EXPECT_EQ(cells(rows, row), expectedCells(expected)) << "row " << row << ", step " << step;
            const SourcetableStream stream = rows.stream(row);
            EXPECT_EQ(stream.mountpoint, expected.mountpoint);
            EXPECT_EQ(stream.network, expected.network);
            EXPECT_EQ(stream.generator, expected.generator);
            EXPECT_EQ(stream.misc, expected.misc);
            EXPECT_EQ(stream.latitude, expected.latitude);
        }
    }
    // Without a reference position there is no distance column.
    SourcetableRows plain(kTable, std::nullopt);
    ASSERT_TRUE(plain.read(100));
    EXPECT_EQ(plain.columns(), 12);
}

TEST(SourcetableRows, ColumnsOrderByTextBytesOrByValueWithTheMissingFirst) {
    const SourcetableRows rows = readAll(100);
    // Rows: 0 RTK_A, 1 dgps_b, 2 "C west", 3 D, 4 E.
    struct Case {
        SourcetableColumn column;
        std::vector<std::uint32_t> ascending;
    };
    const Case cases[] = {
        {SourcetableColumn::Mountpoint, {2, 3, 4, 0, 1}},  // bytes: upper case before lower case
        {SourcetableColumn::Bitrate, {2, 3, 4, 0, 1}},     // 0, 0, 2400, 9600, 10000: by value, not by text
        {SourcetableColumn::Latitude, {3, 4, 2, 0, 1}},    // missing, -33.9, 48.1, 55, 56
        {SourcetableColumn::Distance, {3, 0, 1, 2, 4}},    // missing, 0, 111.2, ~1500, ~14500
        {SourcetableColumn::Nmea, {1, 3, 4, 0, 2}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint32_t> order(rows.size());
        std::iota(order.begin(), order.end(), 0u);
        std::stable_sort(order.begin(), order.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return rows.compare(a, b, c.column) < 0; });
        EXPECT_EQ(order, c.ascending) << static_cast<int>(c.column);
    }
}

TEST(SourcetableRows, SearchFindsTextInAnyCellInEitherCase) {
    const SourcetableRows rows = readAll(100);
    const std::pair<const char*, std::vector<std::uint32_t>> cases[] = {
        {"rtcm 3", {0}},                                          // "RTCM 3.2", not "RTCM3"
        {"RTCM", {0, 1, 4}}, {"DGPS_B", {1}},    {"111.2", {1}},  // the distance as shown
        {"56.00", {1}},                           // a coordinate as shown, written "56,00" by the caster
        {"-9.50", {2}},                           // east of 180 shows west
        {"10000", {1}},      {"moscowrtcm", {}},  // no match across two cells
        {"after", {}},                            // nothing behind the end
        {"misc", {}},                             // a field the picker does not show
    };
    for (const auto& [needle, expected] : cases) {
        std::vector<std::uint32_t> found;
        for (std::uint32_t row = 0; row < rows.size(); ++row)
            if (rows.contains(row, needle)) found.push_back(row);
        EXPECT_EQ(found, expected) << needle;
    }
}

TEST(SliceSort, SameOrderAsAPlainSortForAnySizeAndBudget) {
    std::mt19937 random(7);
    for (const std::size_t size : {0u, 1u, 2u, 511u, 512u, 513u, 1500u, 20000u}) {
        std::vector<int> keys(size);
        for (int& key : keys) key = static_cast<int>(random() % 50);  // many equal keys
        const auto less = [&](std::uint32_t a, std::uint32_t b) {
            return keys[a] < keys[b] || (keys[a] == keys[b] && a < b);
        };
        std::vector<std::uint32_t> expected(size);
        std::iota(expected.begin(), expected.end(), 0u);
        std::sort(expected.begin(), expected.end(), less);
        for (const std::size_t budget : {std::size_t{1}, std::size_t{37}, std::size_t{100000}}) {
            std::vector<std::uint32_t> rows(size);
            std::iota(rows.begin(), rows.end(), 0u);
            std::shuffle(rows.begin(), rows.end(), random);
            SliceSort sort;
            sort.start(rows, less);
            std::size_t steps = 1;
            while (!sort.step(budget)) ++steps;
            EXPECT_EQ(sort.take(), expected) << size << " rows, budget " << budget;
            // A small budget takes many steps: no step did the whole sort.
            if (budget == 1 && size > 512) {
                EXPECT_GT(steps, size) << size;
            }
        }
    }
}

TEST(SliceSort, ANewStartDropsTheSortUnderWay) {
    std::vector<std::uint32_t> first(5000);
    std::iota(first.rbegin(), first.rend(), 0u);
    SliceSort sort;
    const auto less = [](std::uint32_t a, std::uint32_t b) { return a < b; };
    sort.start(first, less);
    sort.step(3000);
    sort.start({9, 3, 7}, less);
    while (!sort.step(10)) {}
    EXPECT_EQ(sort.take(), (std::vector<std::uint32_t>{3, 7, 9}));
}
