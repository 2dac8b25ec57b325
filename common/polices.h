#pragma once
#include <QFont>
#include <QSize>
#include <QString>

namespace korbalin {

// The type faces of every window of both programs, chosen by name, so that
// a caption takes the same room on every machine instead of whatever face
// the font configuration falls back on. The programs carry these faces
// (resources/polices: built in, or shipped beside the programs where the
// face's licence asks it): installerPolices() registers them, and every function
// below does so on its first use, so the faces are there whatever fonts the
// system offers.
//
// Sans serif: the windows were drawn for MS Sans Serif and Tahoma, which a
// free system does not have. Liberation Sans comes closest: at 8.25 points
// its captions are within 2 % of Tahoma's widths, where DejaVu Sans, the
// usual fallback, is about 15 % wider and cuts them.
// Serif: Times New Roman where it is installed, else its metric twin
// Liberation Serif, never another serif.
extern const QString kPoliceSans;  // "Liberation Sans"
extern const QString kPoliceTimes; // "Times New Roman"
extern const QString kPoliceTimesJumelle; // "Liberation Serif"
// Narrow sans serif for the editor's grid, whose columns were drawn for the
// value texts: Nimbus Sans Narrow, a free face of Arial Narrow's metrics;
// Liberation Sans Narrow where that one is missing.
extern const QString kPoliceEtroite;        // "Nimbus Sans Narrow"
extern const QString kPoliceEtroiteJumelle; // "Liberation Sans Narrow"

// Registers the carried faces with the application's font database, once.
// Does nothing before a graphical application exists. False when a face
// could not be registered.
bool installerPolices();

QFont policeSans(double points, bool gras = false);
QFont policeTimes(double points, bool gras = false);
QFont policeEtroite(double points, bool gras = false);
// The wide sans serif of the printed grid: MS Reference Sans Serif or
// Verdana where installed, else DejaVu Sans, close to their widths.
QFont policeLarge(double points, bool gras = false);

// `f`, made smaller by quarter points (not below `plancher`) until `texte`
// takes no more than `place` pixels.
QFont policeQuiTient(QFont f, const QString &texte, int place, double plancher);

// The same for a text of several lines, wrapped at its blanks into a place
// of `place` pixels: the largest size (by quarter points, not below
// `plancher`) whose wrapped text fits it whole.
QFont policeQuiTientDans(QFont f, const QString &texte, QSize place, double plancher);

} // namespace korbalin
