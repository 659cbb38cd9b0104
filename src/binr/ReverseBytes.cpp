/*
 * Copies bytes in reverse order; the buffers must not overlap, or unread source bytes could be
 * overwritten.
 */
#include "binr/ReverseBytes.h"

void reverseBytes(const std::uint8_t* source, std::uint8_t* destination, std::uint8_t count) {
    for (unsigned i = 0; i < count; ++i) destination[count - 1 - i] = source[i];
}
