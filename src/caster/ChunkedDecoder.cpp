#include "caster/ChunkedDecoder.h"

#include <algorithm>

namespace {
// A chunk size of more than 8 hexadecimal digits (4 GiB) is no correction stream.
constexpr int kMaxSizeDigits = 8;
// Trailer and extension lines are skipped; one this long is not a header line.
constexpr std::size_t kMaxLineLength = 4096;

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

bool ChunkedDecoder::takeSizeDigit(char c) {
    const int digit = hexValue(c);
    if (digit < 0 || sizeDigits_ == kMaxSizeDigits) return false;
    remaining_ = remaining_ * 16 + static_cast<std::uint64_t>(digit);
    ++sizeDigits_;
    return true;
}

ChunkedDecoder::State ChunkedDecoder::feed(const std::uint8_t* bytes, std::size_t count, std::string& body) {
    std::size_t at = 0;
    while (at < count && state_ == State::Reading) {
        const char c = static_cast<char>(bytes[at]);
        switch (step_) {
            case Step::Size:
                if (takeSizeDigit(c)) {
                    ++at;
                    break;
                }
                // A size without digits, or with more digits than any chunk of a stream needs.
                if (sizeDigits_ == 0 || hexValue(c) >= 0) return fail(), state_;
                step_ = Step::Extension;
                trailerLineLength_ = 0;
                break;  // the same byte is looked at again as the start of the line's rest
            case Step::Extension:
                // ";name=value" extensions and blanks up to CR LF are skipped.
                ++at;
                if (c == '\r')
                    step_ = Step::SizeEnd;
                else if (c == '\n')
                    step_ = remaining_ == 0 ? Step::Trailer : Step::Data;
                else if (++trailerLineLength_ > kMaxLineLength)
                    fail();
                if (step_ == Step::Trailer) trailerLineLength_ = 0;
                break;
            case Step::SizeEnd:
                ++at;
                if (c != '\n') return fail(), state_;
                step_ = remaining_ == 0 ? Step::Trailer : Step::Data;
                trailerLineLength_ = 0;
                break;
            case Step::Data: {
                const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(remaining_, count - at));
                body.append(reinterpret_cast<const char*>(bytes + at), take);
                at += take;
                remaining_ -= take;
                if (remaining_ == 0) step_ = Step::DataCr;
                break;
            }
            case Step::DataCr:
                ++at;
                if (c == '\n')
                    step_ = Step::Size, sizeDigits_ = 0;
                else if (c == '\r')
                    step_ = Step::DataLf;
                else
                    fail();
                break;
            case Step::DataLf:
                ++at;
                if (c != '\n') return fail(), state_;
                step_ = Step::Size;
                sizeDigits_ = 0;
                break;
            case Step::Trailer:
                // Trailer header lines up to an empty line end the body.
                ++at;
                if (c == '\n') {
                    if (trailerLineLength_ == 0) state_ = State::Finished;
                    trailerLineLength_ = 0;
                } else if (c != '\r' && ++trailerLineLength_ > kMaxLineLength) {
                    fail();
                }
                break;
        }
    }
    return state_;
}
