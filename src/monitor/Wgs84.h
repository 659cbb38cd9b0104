// Earth-centred, earth-fixed coordinates to and from latitude, longitude and ellipsoidal height
// on the WGS 84 ellipsoid, for showing a reference station's position and for seeing the sky
// from a position the operator entered.
#pragma once

struct Ecef {
    double x = 0, y = 0, z = 0;  // metres
};

struct Geodetic {
    double latitude = 0;   // degrees, north positive
    double longitude = 0;  // degrees, east positive
    double height = 0;     // metres above the ellipsoid
};

Geodetic geodeticFromEcef(const Ecef& position);
Ecef ecefFromGeodetic(const Geodetic& position);
