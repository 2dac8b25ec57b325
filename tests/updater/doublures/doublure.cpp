// Stands in for the main program in the updater's tests: it carries a
// version note like the real one and, each time it is started, adds one line
// "<version>" to the file "lancements" of its own folder, then ends. Started
// with KORBALIN_HOME, it also writes into the file "donnees" of its folder
// the folder that KORBALIN_HOME names for it (from where it was started), or
// the text itself followed by " (introuvable)" when no such folder exists.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

int main()
{
    char chemin[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", chemin, sizeof(chemin) - 1);
    if (n <= 0)
        return 1;
    chemin[n] = '\0';
    std::string dossier(chemin);
    dossier.resize(dossier.rfind('/') + 1);
    if (const char *home = std::getenv("KORBALIN_HOME"); home && *home) {
        char nomme[PATH_MAX];
        std::FILE *d = std::fopen((dossier + "donnees").c_str(), "w");
        if (!d)
            return 1;
        if (realpath(home, nomme))
            std::fprintf(d, "%s\n", nomme);
        else
            std::fprintf(d, "%s (introuvable)\n", home);
        std::fclose(d);
    }
    std::FILE *f = std::fopen((dossier + "lancements").c_str(), "a");
    if (!f)
        return 1;
    std::fputs(DOUBLURE_VERSION "\n", f);
    std::fclose(f);
    return 0;
}
