#pragma once
// Names with both kinds of address, one of whose paths drops every packet
// (a broken IPv6 network), for the updater's tests: this test program's own
// getaddrinfo takes the place of the system's (for Qt's lookups too), which
// it calls for every other name. Include it in one file of a test program.
//
//   v6-muet.<anything>.essai   ::1 first, then 127.0.0.1
//   v4-muet.<anything>.essai   127.0.0.1 first, then ::1
//
// The test command's server drops on ::1 at the ports of its name server,
// proxies and port of nobody, and on 127.0.0.1 at the ports of its ::1
// servers (KORBALIN_TEST_TROUS6, see tools/serveur_maj_essai.py):
// test::AdressesEssai gives those names with their ports.
#include <cstring>
#include <dlfcn.h>
#include <netdb.h>
#include <sys/socket.h>

extern "C" int getaddrinfo(const char *nom, const char *service, const struct addrinfo *indices,
                           struct addrinfo **resultat)
{
    using Systeme = int (*)(const char *, const char *, const struct addrinfo *, struct addrinfo **);
    static const auto systeme = reinterpret_cast<Systeme>(::dlsym(RTLD_NEXT, "getaddrinfo"));
    const char *premiere = nullptr;
    const char *seconde = nullptr;
    const size_t n = nom ? std::strlen(nom) : 0;
    if (n > 6 && std::strcmp(nom + n - 6, ".essai") == 0) {
        if (std::strncmp(nom, "v6-muet.", 8) == 0) {
            premiere = "::1";
            seconde = "127.0.0.1";
        } else if (std::strncmp(nom, "v4-muet.", 8) == 0) {
            premiere = "127.0.0.1";
            seconde = "::1";
        }
    }
    if (!premiere)
        return systeme(nom, service, indices, resultat);
    struct addrinfo h = {};
    if (indices)
        h = *indices;
    h.ai_family = AF_UNSPEC;
    h.ai_flags = (h.ai_flags & ~(AI_ADDRCONFIG | AI_CANONNAME)) | AI_NUMERICHOST;
    struct addrinfo *a = nullptr;
    struct addrinfo *b = nullptr;
    int e = systeme(premiere, service, &h, &a);
    if (e != 0)
        return e;
    e = systeme(seconde, service, &h, &b);
    if (e != 0) {
        ::freeaddrinfo(a);
        return e;
    }
    // One list, as the system gives one: freed with freeaddrinfo.
    struct addrinfo *fin = a;
    while (fin->ai_next)
        fin = fin->ai_next;
    fin->ai_next = b;
    *resultat = a;
    return 0;
}
