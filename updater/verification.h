#pragma once
#include <QByteArray>
#include <QString>

namespace korbalin {

// The public key that signs the updates: the raw 32 bytes of an Ed25519 key,
// written in base64 (the setting CLE_MAJ). Empty when the text is no such key.
QByteArray cleDepuisTexte(const QString &base64);

// True when `signature` (64 bytes) is the Ed25519 signature of exactly
// `donnees` by the key `cle` (32 bytes). Any malformed input gives false.
bool signatureValide(const QByteArray &donnees, const QByteArray &signature, const QByteArray &cle);

// True when `entete` (the first bytes of a file) is the header of an ELF
// program this machine runs: same class, byte order and machine as the
// running program, an executable or position-independent executable.
bool estProgrammeDeCetteMachine(const QByteArray &entete);

// The version of the main program file `octets` (its bytes, in memory): its
// FileVersion when it is a program of this machine whose version note names
// Korbalin as the product, the internal name and the original file name (the
// updater's own note names Telvane there); empty text for any other file.
// Meant for bytes whose signature has been checked: only they are parsed.
QString versionDeKorbalin(const QByteArray &octets);

// The parts of a file version ("1.00.0194", "1.0.194.2"): one to four numbers
// of decimal digits separated by dots, each read as a number (leading zeros
// count for nothing), the missing ones 0. Nothing else is a version: no
// blank, sign, letter or empty part.
bool estVersion(const QString &texte);
// Compares two versions part by part as numbers: below 0 when `a` is older
// than `b`, 0 when they are the same version (even written differently:
// "1.00.0194" and "1.0.194.0"), above 0 when `a` is newer. Texts that are no
// versions compare as older than any version, and as equal among themselves.
int comparerVersions(const QString &a, const QString &b);

} // namespace korbalin
