#pragma once
#include <QLabel>

namespace korbalin {

// A label of plain text, as every label of the windows is: what it shows (a
// file's, a piece's or a workout's name among others) is shown as typed,
// never read as markup.
inline QLabel *etiquetteTexte(QWidget *parent, const QString &texte = QString())
{
    auto *e = new QLabel(texte, parent);
    e->setTextFormat(Qt::PlainText);
    return e;
}

} // namespace korbalin
