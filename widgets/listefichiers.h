#pragma once
#include <QListWidget>

namespace korbalin {

// A hidden file list: the names of the files of one folder that match a
// pattern ("*.wav"; several patterns separated by ';'), in name order without
// regard to case, extensions matched without regard to case. Setting the
// folder or the pattern lists again; Refresh() reads the folder anew.
class ListeFichiers : public QListWidget
{
    Q_OBJECT
public:
    explicit ListeFichiers(QWidget *parent = nullptr);

    QString Path() const { return m_path; }
    void setPath(const QString &dossier);
    QString Pattern() const { return m_pattern; }
    void setPattern(const QString &motif);
    void Refresh();

    int ListCount() const { return count(); }
    QString List(int i) const;

private:
    QString m_path;
    QString m_pattern = QStringLiteral("*.*");
};

} // namespace korbalin
