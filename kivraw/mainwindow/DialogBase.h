// The dialogs' common base lives with the settings layer, so that every
// subsystem's dialogs can share it.
#pragma once

#include "settings/DialogBase.h"
