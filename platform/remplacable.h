#pragma once
// A desktop service that the tests may replace by a double: the one given to
// definir() while one is, else the system's own, made on first use and never
// destroyed (a process or an answer that outlives the program finds it
// still there).

namespace korbalin {

template <class Interface, class Systeme>
class ServiceRemplacable
{
public:
    static Interface &actuel()
    {
        if (installe())
            return *installe();
        static Systeme *systeme = new Systeme;
        return *systeme;
    }
    // Installs `s` (nullptr: the system's own again); gives the one before.
    static Interface *definir(Interface *s)
    {
        Interface *avant = installe();
        installe() = s;
        return avant;
    }

private:
    static Interface *&installe()
    {
        static Interface *s = nullptr;
        return s;
    }
};

} // namespace korbalin
