/*
 * Keeps a hidden list widget filled with the sorted names of a folder's files that match
 * ';'-separated patterns; each change of folder or pattern refills it through Refresh().
 */
#include "listefichiers.h"

#include <QDir>

namespace korbalin {

ListeFichiers::ListeFichiers(QWidget *parent)
    : QListWidget(parent)
{
    hide();
}

void ListeFichiers::setPath(const QString &dossier)
{
    m_path = dossier;
    Refresh();
}

void ListeFichiers::setPattern(const QString &motif)
{
    m_pattern = motif;
    Refresh();
}

void ListeFichiers::Refresh()
{
    clear();
    // With no folder set, the list stays empty.
    if (m_path.isEmpty())
        return;
    QDir d(m_path);
    // Empty parts are dropped; with no pattern left, entryList lists every file.
    const QStringList motifs = m_pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    addItems(d.entryList(motifs, QDir::Files, QDir::Name | QDir::IgnoreCase));
}

QString ListeFichiers::List(int i) const
{
    const QListWidgetItem *it = item(i);
    return it ? it->text() : QString();
}

} // namespace korbalin
