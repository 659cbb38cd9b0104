// The observation table: which satellites of the current epoch have been seen, at most
// 64, a satellite seen twice in one epoch taking one slot.
#pragma once

#include "rtk/RtkDecoder.h"

// Starts a new epoch (obs_count 0, epoch_complete cleared) when epoch_complete is set or t is
// not the time of slot 0.
void epochCheck(RtkDecoder& decoder, GnssTime t);

// The slot of sat: its existing slot in this epoch, else a new one with time t; -1 when all 64
// slots are in use.
int obsSlot(RtkDecoder& decoder, GnssTime t, int sat);
