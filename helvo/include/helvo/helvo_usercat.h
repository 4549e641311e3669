#ifndef HELVO_USERCAT_H
#define HELVO_USERCAT_H

#include "helvo_api.h"
#include "helvo_records.h"

#endif
