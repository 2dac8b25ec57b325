#pragma once
// One fuzz target is one fuzz_<name>.cpp that defines these two functions;
// cible.cpp gives every target the same entry points.
#include <QByteArray>
#include <QList>
#include <QString>

namespace korbalin::fuzz {

// Hands one input to the reader under test, as the reader gets a stored file.
// Stops the program (std::abort) when the reader's own promises do not hold.
void lire(const QByteArray &octets);

// The starting inputs: files laid out as the program writes them and as the
// tests keep them, sound and damaged.
QList<QByteArray> graines();

// A private folder for the readers that open a file by its name (removed
// when the target ends), and a file written in it.
QString dossierDeTravail();
QString ecrireFichier(const QString &nom, const QByteArray &octets);

// Stops the program when a promise does not hold (a finding, like a crash).
void exiger(bool condition, const char *quoi);

} // namespace korbalin::fuzz
