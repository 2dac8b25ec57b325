#pragma once
// The build folder: the one ctest gives (KORBALIN_BUILD_DIR), else the one
// holding this test program (its tests/ folder), so that a test program run
// by hand, without ctest's environment, finds the programs built beside it.
#include <QCoreApplication>
#include <QDir>
#include <QString>

namespace korbalin::test {

inline QString dossierConstruction()
{
    const QString d = qEnvironmentVariable("KORBALIN_BUILD_DIR");
    return !d.isEmpty() ? d : QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
}

} // namespace korbalin::test
