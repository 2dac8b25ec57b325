#pragma once

namespace korbalin {

// The connection test of the web-page menu items: true when the computer is
// connected; sets MessageConnexion to "Vous êtes Connecté au Réseau" or
// "Vous n'êtes pas Connecté au Réseau".
bool EstConnecte();

} // namespace korbalin
