#ifndef HELVO_ORBITS_H
#define HELVO_ORBITS_H

#include "helvo_api.h"
#include "helvo_records.h"

#endif
