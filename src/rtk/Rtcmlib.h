// The RTK monitor: the chief header of src/rtk, bringing in everything it offers.
#pragma once

#include "rtk/EpochAlign.h"
#include "rtk/GnssTime.h"
#include "rtk/ObsTable.h"
#include "rtk/Rtcm2.h"
#include "rtk/Rtcm3.h"
#include "rtk/RtkChunkHandler.h"
#include "rtk/RtkDecoder.h"
#include "rtk/RtkDisplay.h"
#include "rtk/SatNumber.h"
