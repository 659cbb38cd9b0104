/*
 * Reads, sorts and filters a sourcetable in short slices on the caller's thread, so that a long
 * table does not block the window. work() carries the stages from Reading through Sorting and
 * Filtering to Done, and a zero-interval timer calls it again while work is left. sorted_ holds
 * all the stream indexes in order, matching_ collects those that pass the filter, and shown_ is
 * what the views see. shown_ changes only when a filter pass is complete, so until then the
 * previous rows stay up.
 */
#include "app/SourcetableModel.h"

#include <chrono>
#include <numeric>

namespace {

// One slice of work; the window runs its other events between slices.
constexpr std::chrono::milliseconds kSlice{8};
// Work between two looks at the clock: lines, comparisons, rows.
constexpr std::size_t kReadStep = 2048;
constexpr std::size_t kSortStep = 16384;
constexpr std::size_t kFilterStep = 2048;

// The order must follow SourcetableColumn, because data() casts the same column number to that
// enum.
const QStringList& headers() {
    static const QStringList names = {"MNT",     "Идентификатор", "Формат",        "Детали формата", "Несущие",
                                      "Системы", "Страна",        "Широта",        "Долгота",        "NMEA",
                                      "Доступ",  "Битрейт",       "Расстояние, км"};
    return names;
}

std::optional<std::pair<double, double>> position(const std::optional<GgaPosition>& reference) {
    if (!reference) return std::nullopt;
    return std::pair{reference->latitude, reference->longitude};
}

}  // namespace

SourcetableModel::SourcetableModel(std::string text, std::optional<GgaPosition> reference, QObject* parent)
    : QAbstractTableModel(parent), rows_(std::move(text), position(reference)) {
    slice_.setObjectName(QStringLiteral("SourcetableSliceTimer"));
    slice_.setSingleShot(true);
    // With an interval of 0 the timer fires once the event loop has dealt with the events already
    // waiting.
    slice_.setInterval(0);
    connect(&slice_, &QTimer::timeout, this, &SourcetableModel::work);
    // The first slice runs at once, so a short table may be ready when the constructor returns.
    // The timer must be connected by then, as work() may start it.
    work();
}

int SourcetableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int SourcetableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_.columns(); }

QVariant SourcetableModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
    SourcetableRows::NumberText scratch;
    const std::string_view text = rows_.cell(shown_[static_cast<std::size_t>(index.row())],
                                             static_cast<SourcetableColumn>(index.column()), scratch);
    // The text is copied into the QString while `scratch` still exists, since the view may point
    // into it.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QVariant SourcetableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    return headers()[section];
}

void SourcetableModel::sort(int column, Qt::SortOrder order) {
    // Views pass column -1 for "no sorting"; the order in use is then kept.
    if (column < 0 || column >= columnCount()) return;
    sortColumn_ = column;
    sortOrder_ = order;
    if (stage_ == Stage::Reading) return;  // the table is sorted once it is read
    // Starts from the beginning even in the middle of a sort or filter, as work done in the old
    // order is of no use.
    startSort();
    work();
}

void SourcetableModel::setFilter(const QString& text) {
    needle_ = text.toStdString();
    if (stage_ == Stage::Reading || stage_ == Stage::Sorting) return;  // filtered once sorted
    // A change of filter reuses sorted_ and sorts nothing again. A pass under way starts over,
    // because its matches belong to the old text.
    startFilter();
    work();
}

bool SourcetableModel::less(std::uint32_t a, std::uint32_t b) const {
    const int order = rows_.compare(a, b, static_cast<SourcetableColumn>(sortColumn_));
    if (order != 0) return sortOrder_ == Qt::AscendingOrder ? order < 0 : order > 0;
    // This holds in descending order too: equal rows 3 and 7 come out as 3, 7 either way.
    return a < b;  // equal cells keep the table's order
}

void SourcetableModel::startSort() {
    std::vector<std::uint32_t> all(rows_.size());
    std::iota(all.begin(), all.end(), 0u);
    // The comparison reads the sort column and order through `this` as it runs, so changing either
    // during a sort requires a restart, which sort() makes. All rows are sorted, not just the
    // matching ones, so that later filters can pick from them.
    sorter_.start(std::move(all), [this](std::uint32_t a, std::uint32_t b) { return less(a, b); });
    stage_ = Stage::Sorting;
}

void SourcetableModel::startFilter() {
    matching_.clear();
    filtered_ = 0;
    stage_ = Stage::Filtering;
}

void SourcetableModel::work() {
    const auto deadline = std::chrono::steady_clock::now() + kSlice;
    // The clock is read only between steps, so a slice may run over its deadline by up to one
    // step.
    while (stage_ != Stage::Done && std::chrono::steady_clock::now() < deadline) {
        switch (stage_) {
            case Stage::Reading:
                if (rows_.read(kReadStep)) startSort();
                break;
            case Stage::Sorting:
                if (sorter_.step(kSortStep)) {
                    // The index list moves on to the filter, which walks it in order; the matches
                    // therefore need no sorting of their own.
                    sorted_ = sorter_.take();
                    startFilter();
                }
                break;
            case Stage::Filtering: {
                const std::size_t end = std::min(sorted_.size(), filtered_ + kFilterStep);
                for (; filtered_ < end; ++filtered_)
                    if (needle_.empty() || rows_.contains(sorted_[filtered_], needle_))
                        matching_.push_back(sorted_[filtered_]);
                // Leaves only the switch: the loop takes the next step if time is left, and
                // otherwise the timer resumes at filtered_.
                if (filtered_ < sorted_.size()) break;
                // The rows may change only between these two calls, which tell the views to drop
                // their old indexes.
                beginResetModel();
                shown_.swap(matching_);
                matching_.clear();
                matching_.shrink_to_fit();
                // Set before endResetModel, whose signal may lead a slot to call sort() or
                // setFilter(): the stage they begin would be overwritten by a later assignment.
                stage_ = Stage::Done;
                endResetModel();
                break;
            }
            case Stage::Done:
                break;
        }
    }
    // Starting a timer that is already running merely restarts it, so direct calls from sort() and
    // setFilter() never leave two slices waiting.
    if (stage_ != Stage::Done) slice_.start();
}

// Turns a shown row into the stream's place in the table, which stays the same through sorting and
// filtering.
std::optional<std::uint32_t> SourcetableModel::streamIndex(int row) const {
    if (row < 0 || row >= rowCount()) return std::nullopt;
    return shown_[static_cast<std::size_t>(row)];
}

std::optional<SourcetableStream> SourcetableModel::stream(int row) const {
    const std::optional<std::uint32_t> index = streamIndex(row);
    if (!index) return std::nullopt;
    return rows_.stream(*index);
}

// The reverse of streamIndex(), by a linear search; a stream hidden by the filter gives nothing.
std::optional<int> SourcetableModel::rowOf(std::uint32_t streamIndex) const {
    const auto found = std::find(shown_.begin(), shown_.end(), streamIndex);
    if (found == shown_.end()) return std::nullopt;
    return static_cast<int>(found - shown_.begin());
}
