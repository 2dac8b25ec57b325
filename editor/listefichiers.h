#pragma once
// The file list lives with the shared controls.
#include "widgets/listefichiers.h"
