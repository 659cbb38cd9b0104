// The colour of a receiver in the TTFF window's plots, the same in every plot, so that one
// receiver's bars, line, fixes and error curve read as one; the first receiver keeps the colour a
// plot of one series has always had.
#pragma once

#include <QColor>

#include <array>

inline QColor receiverColour(int index) {
    static constexpr std::array<QRgb, 8> kColours{0x209fdf, 0x99ca53, 0xf6a625, 0x6d5fd5,
                                                  0xbf593e, 0x2e8b57, 0xd147a3, 0x7f7f7f};
    return QColor::fromRgb(kColours[static_cast<std::size_t>(index) % kColours.size()]);
}
