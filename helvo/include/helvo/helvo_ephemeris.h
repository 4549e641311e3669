#ifndef HELVO_EPHEMERIS_H
#define HELVO_EPHEMERIS_H

#include "helvo_api.h"
#include "helvo_records.h"

#endif
