/*
 * Sorts in two phases whose position is kept in members, so step can return part way and go on at
 * the next call. start resets that position, step is repeated until it returns true, and take then
 * hands over rows_, into which each finished merge pass has been swapped.
 */
#include "caster/SliceSort.h"

#include <algorithm>

void SliceSort::start(std::vector<std::uint32_t> rows, Less less) {
    rows_ = std::move(rows);
    merged_.assign(rows_.size(), 0);
    less_ = std::move(less);
    inRuns_ = true;
    width_ = 0;
    at_ = 0;
    inPair_ = false;
}

bool SliceSort::step(std::size_t budget) {
    const std::size_t n = rows_.size();
    while (inRuns_ && budget > 0) {
        if (at_ >= n) {
            inRuns_ = false;
            width_ = kRun;
            at_ = 0;
            break;
        }
        // A run is sorted whole even when less budget is left; a full one of 512 rows is charged
        // 4608.
        const std::size_t end = std::min(at_ + kRun, n);
        std::sort(rows_.begin() + static_cast<std::ptrdiff_t>(at_), rows_.begin() + static_cast<std::ptrdiff_t>(end),
                  less_);
        // A run costs about log2(kRun) comparisons per row.
        budget -= std::min(budget, (end - at_) * 9);
        at_ = end;
    }
    // With 1200 rows the runs are 512, 512 and 176. The pass at width 512 leaves 1024 and 176, the
    // pass at 1024 leaves one run, and width 2048 ends the loop.
    while (!inRuns_ && width_ < n && budget > 0) {
        if (!inPair_) {
            left_ = out_ = at_;
            // The last run of a pass may have no partner; its right half is then empty and it is
            // copied unchanged.
            leftEnd_ = right_ = std::min(at_ + width_, n);
            rightEnd_ = std::min(at_ + 2 * width_, n);
            inPair_ = true;
        }
        while (out_ < rightEnd_ && budget > 0) {
            const bool takeLeft = left_ < leftEnd_ && (right_ >= rightEnd_ || !less_(rows_[right_], rows_[left_]));
            merged_[out_++] = takeLeft ? rows_[left_++] : rows_[right_++];
            --budget;
        }
        if (out_ < rightEnd_) break;
        inPair_ = false;
        at_ = rightEnd_;
        if (at_ >= n) {
            rows_.swap(merged_);
            width_ *= 2;
            at_ = 0;
        }
    }
    return done();
}

std::vector<std::uint32_t> SliceSort::take() {
    merged_.clear();
    merged_.shrink_to_fit();
    return std::move(rows_);
}
