// The RTK monitor (Parts 6.1 to 6.3): the chief header of src/rtk.
#pragma once

#include "rtk/EpochAlign.h"
#include "rtk/GnssTime.h"
#include "rtk/ObsTable.h"
#include "rtk/Rtcm2.h"
#include "rtk/Rtcm3.h"
#include "rtk/RtkBits.h"
#include "rtk/RtkChunkHandler.h"
#include "rtk/RtkDecoder.h"
#include "rtk/RtkDisplay.h"
#include "rtk/SatNumber.h"
