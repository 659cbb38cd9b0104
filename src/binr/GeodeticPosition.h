// A position on the WGS 84 ellipsoid as receivers report it: latitude and longitude in radians,
// height above the ellipsoid in metres.
#pragma once

struct GeodeticPosition {
    double latitude = 0.0;
    double longitude = 0.0;
    double height = 0.0;
};
