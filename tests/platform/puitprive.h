#pragma once
// Moved to tests/support.
#include "../support/puitprive.h"
