#pragma once

// The level of band `band` of `count` equal bands over the smoothed
// spectrum: the square root of the summed magnitudes of the band's bins.
// The spectrum is refreshed from the playing music at most every 50 ms.
float musicGetSpectrumInfo(const int& band, const int& count);
