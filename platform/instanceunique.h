#pragma once
#include <QString>

namespace korbalin {

// Keeps a second copy of the program from running: a lock held on a file of
// the per-user runtime folder for the life of the process. The system drops
// it when the process ends, however it ends, so a crash leaves nothing stale.
class InstanceUnique
{
public:
    // `nom`: the lock file's name without extension.
    explicit InstanceUnique(const QString &nom = QStringLiteral("Korbalin"));
    ~InstanceUnique();
    InstanceUnique(const InstanceUnique &) = delete;
    InstanceUnique &operator=(const InstanceUnique &) = delete;

    // True when this process now holds the lock (or when no lock can be made
    // at all: a program that cannot tell is better running than refused);
    // false when another process holds it.
    bool acquerir();
    void liberer();

    QString chemin() const { return m_chemin; }

private:
    QString m_chemin;
    int m_fd = -1;
};

} // namespace korbalin
