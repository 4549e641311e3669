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
/* Tests that a path names something, as a directory search would.
 * path: in, zero-terminated, the file system's own bytes; '\' and '/' both
 *   separate; the last component may hold the wildcards '*' and '?'. Names
 *   are matched without regard to (ASCII) case. A pattern keeps its Windows
 *   meaning: "*.*" matches every name, with or without a dot, and a folder
 *   followed by "\*.*" passes as soon as the folder exists, empty or not.
 * Returns 1 when a file or folder matches, 0 when nothing does (also for an
 *   empty or NULL path or a folder that cannot be listed). */
HELVO_EXPORT int16_t CheckValidPath(const char* path);

#endif
