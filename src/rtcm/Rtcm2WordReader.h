// Assembles RTCM 2 messages from a byte stream delivered in chunks of any size. Each data byte
// carries six bits, least significant first, tagged 01 in its top bits; other bytes are passed
// over. The reader searches bit by bit for a word that holds the preamble 0x66 with good parity,
// then takes 30-bit words: header word 1 (type, station), header word 2 (Z-count, sequence,
// number of data words, health) and the data words. A parity failure drops the message and
// starts the search again.
#pragma once

#include "rtcm/Rtcm2Words.h"

#include <array>
#include <cstddef>
#include <cstdint>

class Rtcm2WordReader {
public:
    struct Message {
        std::array<std::uint32_t, kRtcm2MaxWords> words{};  // the 24 source data bits of each word
        int wordCount = 0;
        std::uint64_t firstByte = 0;  // stream positions of the message's first and last byte
        std::uint64_t lastByte = 0;

        Rtcm2Header header() const { return rtcm2Header(words[0], words[1]); }
    };

    class Sink {
    public:
        virtual ~Sink() = default;
        virtual void rtcm2Message(const Message& message) = 0;
        // A word failed parity after a message's two header words had been read.
        virtual void rtcm2ParityFailure(int type) = 0;
    };

    explicit Rtcm2WordReader(Sink& sink) : sink_(sink) {}

    // `offset` is the stream position of bytes[0].
    void feed(const std::uint8_t* bytes, std::size_t count, std::uint64_t offset);
    void reset();

private:
    void word(std::uint64_t byteOffset);

    Sink& sink_;
    Message message_;
    std::uint32_t shift_ = 0;  // the last 32 bits received; bits 31 and 30 are D29* and D30*
    bool locked_ = false;
    int bitsInWord_ = 0;
};
