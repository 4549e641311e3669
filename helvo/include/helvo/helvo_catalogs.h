#ifndef HELVO_CATALOGS_H
#define HELVO_CATALOGS_H

#include "helvo_api.h"
#include "helvo_records.h"

#endif
