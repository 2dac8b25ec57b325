// Stands in for the main program in the updater's tests: it carries a
// version note like the real one and, each time it is started, adds one line
// "<version>" to the file "lancements" of its own folder, then ends.
#include <climits>
#include <cstdio>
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
    std::FILE *f = std::fopen((dossier + "lancements").c_str(), "a");
    if (!f)
        return 1;
    std::fputs(DOUBLURE_VERSION "\n", f);
    std::fclose(f);
    return 0;
}
