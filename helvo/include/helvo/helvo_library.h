/*
 * Helvo: presence test, debug file, legacy port and shift exports.
 */
#ifndef HELVO_LIBRARY_H
#define HELVO_LIBRARY_H

#include "helvo_api.h"

/* Presence test: returns 1. */
HELVO_EXPORT int16_t TestHelvo(void);
/* Opens (creates or empties) the debug text file "__debug.txt" in the
 * user's cache folder ($XDG_CACHE_HOME/kivra, else ~/.cache/kivra). */
HELVO_EXPORT void InitDebug(void);
/* Closes the debug file. */
HELVO_EXPORT void CloseDebug(void);
/* Kept for callers of the parallel-port service; touches no hardware.
 * Returns 1. */
HELVO_EXPORT int16_t ResetLPT(void);
/* Writes the usual base addresses of the first two parallel ports, 888 and
 * 632. Returns 1. */
HELVO_EXPORT int16_t GetAddressLPT(int16_t* first, int16_t* second);
/* Sign-extended value shifted right arithmetically by count modulo 32. */
HELVO_EXPORT int32_t ShiftRight(int16_t value, int16_t count);
/* Sign-extended value shifted left by count modulo 32. */
HELVO_EXPORT int32_t ShiftLeft(int16_t value, int16_t count);
/* Value shifted right arithmetically by count modulo 32. */
HELVO_EXPORT int32_t ShiftRightLong(int32_t value, int16_t count);
/* Value shifted left by count modulo 32. */
HELVO_EXPORT int32_t ShiftLeftLong(int32_t value, int16_t count);
/* 1 when a directory search for the path (which may hold the wildcards '*'
 * and '?' in its last component; '\' and '/' both separate) finds a file or
 * folder, else 0. "folder/ *.*" (without the blank) matches every name and
 * also an existing empty folder. Names are compared without regard to case. */
HELVO_EXPORT int16_t CheckValidPath(const char* path);

#endif
