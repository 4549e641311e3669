/*
 * Helvo: user catalogues (text and compiled), their list helvo.ucl, and
 * planning files.
 *
 * helvo.ucl: one catalogue per line, "1 path" for a shown catalogue (any
 * other first character: not shown); at most 256 catalogues and paths of at
 * most 127 characters; a list that holds more reports it (see the chart
 * computation's message 5223). A path the list holds in Windows-1252, as
 * earlier versions wrote it, is read as the UTF-8 path of the same letters
 * unless its own bytes name a file.
 *
 * Text catalogues are UTF-8 or Windows-1252 text; the degree sign is byte
 * 0xB0, or C2 B0 in UTF-8. The texts of user catalogues (titles, names,
 * descriptions, and the names of DrawnObjects with ObjectSource 14) are read
 * by the rule of the program's text files: well-formed UTF-8 beyond ASCII as
 * UTF-8, anything else as Windows-1252. They are handed out in Windows-1252
 * when it holds the whole text, otherwise in UTF-8, and a text longer than
 * its field is cut between two letters; a name given to the library is read
 * by the same rule. Planning files stay Windows-1252.
 */
#ifndef HELVO_USERCAT_H
#define HELVO_USERCAT_H

#include "helvo_api.h"
#include "helvo_records.h"
#include "helvo_catalogs.h"

#ifdef __cplusplus
extern "C" {
#endif

/* PlannerEntry, shared with the planner search, is declared in helvo_catalogs.h. */

/* Title, kind and size of a user catalogue.
 *   path   in: the catalogue file
 *   title  out: at most 127 bytes and a terminator (128 bytes): the
 *          compiled title, or the text of the first '$' line without the '$'
 *          and its leading blanks (empty when there is none); see above for
 *          its encoding
 *   kind   out: 2 compiled, 1 text
 *   count  out: compiled: the object count; text: left unchanged
 * Returns 0, or -1 when the file is missing or cannot be opened or read.
 * No message number is stored. */
HELVO_EXPORT int16_t GetUserCatalogueInfo(const char* path, char title[128], int16_t* kind,
                                          int32_t* count);

/* The descriptive text of one object of a compiled user catalogue.
 *   path         in: the catalogue file
 *   offset       in: file offset of the object's description block (the
 *                record index of its DrawnObject)
 *   description  out: one line "field: value\n" per field, cut to 8191
 *                bytes and a terminator (8192 bytes)
 *   name         out: the name prefix and the name field's value, set only
 *                when shorter than 104 bytes (104 bytes); else unchanged
 * Returns 0; -1 when the file cannot be read, a length in it does not fit,
 * or it has more than 64 fields; -2 when it has no field. No message number
 * is stored. */
HELVO_EXPORT int16_t InfoCompiledCatalogueObject(const char* path, int32_t offset,
                                                 char description[8192], char name[104]);

/* Finds an object by name in the shown catalogues of a list.
 *   listPath  in: helvo.ucl
 *   name      in: the searched name, lower case, in UTF-8 or Windows-1252
 *             (compared as given with the object names lower-cased letter by
 *             letter: Latin, Greek, Cyrillic, Armenian and Georgian capitals
 *             by Unicode's lower-case mappings)
 *   ra, dec   out: the object's position, radians (only with result 0)
 * Returns 0 when found; -2 when no shown catalogue holds the name, or the
 * list is missing; -1 when the list or a catalogue cannot be opened or read,
 * a text catalogue breaks the format, or a compiled one is damaged. No
 * message number is stored. */
HELVO_EXPORT int16_t SearchUserCatalogues(const char* listPath, const char* name, double* ra,
                                          double* dec);

/* Loads a planning file (user catalogue text format) into planner entries,
 * with azimuth and altitude for the sidereal time and site of the last chart
 * computation (a site at latitude 0 and sidereal time 0 before any chart).
 * Galaxies, open and globular clusters, diffuse and planetary nebulae and
 * diffuse nebulae in galaxies are loaded; other lines are passed over.
 *   path           in: the planning file
 *   entries        out: capacity entries
 *   count          out: entries stored (set to 0 first)
 *   capacity       in: size of the entries array
 *   messageNumber  out: with -1: 5638 file not found, 5639 cannot be opened,
 *                  5640 cannot be read, 5641 a line breaks the format (its
 *                  number in *lineNumber), 5642 more objects than capacity
 *                  (count = capacity, the entries stored stay)
 *   lineNumber     out: with 5641 only
 * Returns 0 or -1; entries stored before a failure stay. */
HELVO_EXPORT int16_t ParsePlannerFile(const char* path, PlannerEntry* entries, int32_t* count,
                                      int16_t capacity, int16_t* messageNumber,
                                      int16_t* lineNumber);

#ifdef __cplusplus
}
#endif

#endif
