/*
 * Helvo: astronomy computation and catalogue library, the one public header.
 */
#ifndef HELVO_H
#define HELVO_H

#include "helvo/helvo_api.h"
#include "helvo/helvo_records.h"
#include "helvo/helvo_angles.h"
#include "helvo/helvo_time.h"
#include "helvo/helvo_coordinates.h"
#include "helvo/helvo_library.h"
#include "helvo/helvo_chart.h"
#include "helvo/helvo_catalogs.h"
#include "helvo/helvo_ephemeris.h"
#include "helvo/helvo_orbits.h"
#include "helvo/helvo_usercat.h"

#endif
