#pragma once
#include "common/forms.h"

namespace korbalin {

// The workout editor window.
class CreerCycle : public Form
{
    Q_OBJECT
public:
    CreerCycle();
};

} // namespace korbalin
