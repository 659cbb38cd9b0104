// The three streams the relay sends to the receiver, each with its own button, sent-bytes counter
// and progress bar on its mode's page.
#pragma once

enum class RelayedStream { Diff, Rtk, Binr };

inline constexpr RelayedStream kRelayedStreams[] = {RelayedStream::Diff, RelayedStream::Rtk, RelayedStream::Binr};
