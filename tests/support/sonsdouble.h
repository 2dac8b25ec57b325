#pragma once
#include "runner/sons.h"

#include <QList>

namespace korbalin::test {

// Stands in for the cue output while it lives: records the number of every
// recording played, in order, and plays nothing.
class SonsEnregistres : public SortieSons
{
public:
    SonsEnregistres() : m_precedente(definirSortieSons(this)) {}
    ~SonsEnregistres() override { definirSortieSons(m_precedente); }
    void jouer(int numero) override { joues.append(numero); }
    QList<int> joues;

private:
    SortieSons *m_precedente;
};

} // namespace korbalin::test
