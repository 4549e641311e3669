#ifndef HELVO_CHART_H
#define HELVO_CHART_H

#include "helvo_api.h"
#include "helvo_records.h"

#endif
