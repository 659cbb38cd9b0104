// Where a command's results go: stdout, or a file of its own made private ("-" is stdout too).
// What is written reaches the reader at every flush, so a pipeline takes each line as it is
// made. A reader that went away (`| head`) is told apart from a write that failed (a full disk),
// so that a run can end quietly in the one case and with an error in the other.
#pragma once

#include "platform/PrivateFile.h"

#include <memory>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <variant>
#include <vector>

class ResultOutput {
public:
    enum class State { Open, ReaderGone, Failed };

    // stdout for nothing or "-", else `path` replaced, private and never through a link; the
    // reason when it cannot be opened.
    static std::variant<std::unique_ptr<ResultOutput>, std::string> open(const std::optional<std::string>& path);

    ~ResultOutput();
    ResultOutput(const ResultOutput&) = delete;
    ResultOutput& operator=(const ResultOutput&) = delete;

    std::ostream& stream() { return stream_; }
    State state() const { return buffer_.state; }
    // "cannot write FILE: reason" once a write failed.
    std::string failure() const;

private:
    class Buffer final : public std::streambuf {
    public:
        explicit Buffer(std::optional<PrivateFile> file);
        ~Buffer() override;

        std::optional<PrivateFile> file;  // nothing for stdout
        State state = State::Open;
        int error = 0;

    protected:
        int_type overflow(int_type c) override;
        int sync() override;

    private:
        bool drain();
        std::vector<char> bytes_;
    };

    ResultOutput(std::string name, std::optional<PrivateFile> file);

    std::string name_;
    Buffer buffer_;
    std::ostream stream_;
};
