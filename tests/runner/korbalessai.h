#pragma once
// Shared set-up of the main window's tests: a fresh window and program state
// in a temporary program folder, waits shortened by the time scale.
#include "common/forms.h"
#include "common/globales.h"
#include "common/vbtimer.h"
#include "common/dossiers.h"
#include "runner/korbal.h"
#include "runner/panneau.h"
#include "testsupport.h"

#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>

namespace korbalin::test {

// Empties every window and the program-wide state, points the program folder
// at `dossier` and shortens every wait.
inline void repartirDeZero(const QString &dossier)
{
    FormRegistry::instance().unloadAll();
    g() = Globales{};
    qputenv("KORBALIN_HOME", dossier.toLocal8Bit());
    definirEchelleTemps(0.001);
}

// A main window built and loaded in `dossier`.
inline Korbal &demarrerKorbal(const QString &dossier)
{
    repartirDeZero(dossier);
    auto &k = form<Korbal>();
    k.Form_Load();
    return k;
}

// A main window built but not loaded, its program folder `dossier` (so that
// the settings routines can run on their own).
inline Korbal &korbalSansDemarrage(const QString &dossier)
{
    repartirDeZero(dossier);
    g().RepApp = dossier;
    auto &k = form<Korbal>();
    const QSignalBlocker bloque(k.Combo5);
    for (int i = 1; i <= 60; ++i)
        k.Combo5->addItem(QString::number(i));
    k.Combo5->setCurrentIndex(-1);
    return k;
}

inline QByteArray lireFichier(const QString &chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool ecrireFichier(const QString &chemin, const QByteArray &octets)
{
    QFile f(chemin);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(octets) == octets.size();
}

// The values of Check1 to Check13 as a text of 0 and 1.
inline QString etatCases(const Korbal &k)
{
    QString s;
    for (auto *c : k.casesParametres())
        s += c->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

// The 30-byte default record.
inline QByteArray enregistrementParDefaut()
{
    return QByteArray("010100001101") + "2 " + "1" + QByteArray(15, ' ');
}

} // namespace korbalin::test
