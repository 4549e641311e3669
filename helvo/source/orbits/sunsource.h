// Where the asteroid and comet positions get the Earth-to-Sun vector.
#pragma once

#include <cstdint>

namespace helvo {

// Earth-to-Sun vector (AU, mean equator and equinox of J2000) for a Julian
// day in universal time, read from the polynomial ephemeris file at `path`.
// Returns 0, or -1 when the file cannot be read.
using EarthSunVectorFn = int16_t (*)(double jdUt, const char* path, double xyz[3]);

// The vector from the ephemeris file (the library's own source).
int16_t EphemerisEarthSunVector(double jdUt, const char* path, double xyz[3]);

// The kind of ephemeris file the source reads now (BdL or SLP98, the kind of
// the last solar-system computation): part of the cache key.
int16_t EarthSunSourceKind();

// Replaces the source (tests that must not depend on an ephemeris file);
// nullptr restores EphemerisEarthSunVector. Forgets the cached vector.
void SetEarthSunSource(EarthSunVectorFn source);

// The cached vector for (jd, path) or a fresh read through the source.
// The cache lives across calls: the same Julian day and file give the same
// vector, so a chart of thousands of objects reads the file once.
int16_t EarthSunVector(double jdUt, const char* path, double xyz[3]);

// Forgets the cached vector.
void ForgetEarthSunVector();

}  // namespace helvo
