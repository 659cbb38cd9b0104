// Sorts row numbers by a comparison in steps of bounded work, so a table of hundreds of
// thousands of rows can be sorted on the window thread between its events: sorted runs first,
// then bottom-up merges that can stop and resume at any element.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class SliceSort {
public:
    // A strict order; rows it finds equal keep no particular order.
    using Less = std::function<bool(std::uint32_t, std::uint32_t)>;

    // Starts sorting `rows`, dropping any sort under way.
    void start(std::vector<std::uint32_t> rows, Less less);
    // Does about `budget` comparisons' worth of work; true once the rows are sorted.
    bool step(std::size_t budget);
    // The sorted rows; the sort is empty afterwards.
    std::vector<std::uint32_t> take();

private:
    static constexpr std::size_t kRun = 512;

    bool done() const { return width_ >= rows_.size() && !inRuns_; }

    std::vector<std::uint32_t> rows_;
    std::vector<std::uint32_t> merged_;
    Less less_;
    bool inRuns_ = false;
    std::size_t width_ = 0;  // length of the sorted runs being merged in pairs
    std::size_t at_ = 0;     // start of the next run, or of the pair being merged
    // The pair being merged: its two halves' next elements, their ends, and the next output.
    bool inPair_ = false;
    std::size_t left_ = 0, leftEnd_ = 0, right_ = 0, rightEnd_ = 0, out_ = 0;
};
