// Removes HTTP/1.1's chunked transfer coding from an NTRIP 2 caster's stream, so that what is
// passed on is exactly the stream's own bytes. Chunk boundaries fall anywhere, also inside an
// RTCM frame or inside a chunk's size line, and the input arrives in pieces of any size; the
// decoder keeps its place between pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class ChunkedDecoder {
public:
    enum class State { Reading, Finished, Corrupt };

    // Decodes the next received piece and appends the body bytes it holds to `body`. Once
    // finished (the last, empty chunk and its trailer) or corrupt, further input is ignored.
    State feed(const std::uint8_t* bytes, std::size_t count, std::string& body);

    State state() const { return state_; }
    void reset() { *this = ChunkedDecoder(); }

private:
    enum class Step { Size, Extension, SizeEnd, Data, DataCr, DataLf, Trailer };
    bool takeSizeDigit(char c);
    void fail() { state_ = State::Corrupt; }

    State state_ = State::Reading;
    Step step_ = Step::Size;
    std::uint64_t remaining_ = 0;  // bytes of the current chunk still to come
    int sizeDigits_ = 0;
    std::size_t trailerLineLength_ = 0;
};
