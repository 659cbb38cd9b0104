// Plain BINR frames for the tests to send and expect, built with the bench's own frame builder
// (whose bytes the writer's tests check against frames written out by hand).
#pragma once

#include "binr/BinrMessages.h"

#include <cstdint>
#include <vector>

// DLE id body(every DLE doubled) DLE ETX.
inline std::vector<std::uint8_t> plainFrame(std::uint8_t id, const std::vector<std::uint8_t>& body) {
    return binr::plainFrame(id, body);
}
