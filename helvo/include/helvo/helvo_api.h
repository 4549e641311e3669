/*
 * Helvo: binding conventions shared by every export.
 *
 * Exports are plain C functions with undecorated names. Integers are fixed
 * width (int16_t, int32_t), reals are double, text is a zero-terminated
 * Windows-1252 buffer owned by the caller, records pass by pointer. Nothing
 * is allocated across the boundary: every buffer belongs to the caller.
 *
 * Failures: an export that can fail returns -1 and stores the number of a
 * message of the program's string table into the 16-bit integer the caller
 * gives. The library is single-threaded and not re-entrant.
 */
#ifndef HELVO_API_H
#define HELVO_API_H

#include <stdint.h>

#if defined(__GNUC__)
#define HELVO_API __attribute__((visibility("default")))
#else
#define HELVO_API
#endif

#ifdef __cplusplus
#define HELVO_EXTERN_C extern "C"
#define HELVO_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define HELVO_EXTERN_C
#define HELVO_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

#define HELVO_EXPORT HELVO_EXTERN_C HELVO_API

#endif
