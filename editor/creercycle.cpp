#include "creercycle.h"

namespace korbalin {

CreerCycle::CreerCycle()
    : Form(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("CreerCycle"));
}

} // namespace korbalin
