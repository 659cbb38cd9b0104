// The head of an NTRIP 2 caster's HTTP reply: where it ends, and what its header lines say about
// the body behind it (chunked transfer coding, a sourcetable instead of the stream).
#pragma once

#include <cstddef>
#include <string_view>

struct HttpReplyHead {
    bool complete = false;     // the empty line that ends the head has arrived
    std::size_t length = 0;    // bytes of the head with its empty line, when complete
    bool chunked = false;      // "Transfer-Encoding: chunked"
    bool sourcetable = false;  // "Content-Type: gnss/sourcetable"
};

// Looks at the bytes received so far from the start of the reply; lines may end in CR LF or LF,
// header names and the values looked for are compared without regard to case.
HttpReplyHead readHttpReplyHead(std::string_view received);
