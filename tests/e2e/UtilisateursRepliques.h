#pragma once
// The users the built controller's replication sends a peer, as created or changed.
#include <functional>
#include <string>
#include <vector>

#include "comm/replication/OrdresModificationBaseUtilisateurs.h"
#include "tests/e2e/PairSuperviseurEssai.h"

namespace e2e {

// The users the controller replicated to AClient with a change of the kind AGenre, in the order
// sent, until one that AFin accepts (then the last) or nothing more comes.
inline std::vector<TypeUtilisateur> UtilisateursRepliques(essai::ClientBloquant& AClient, TypeGenreModifBU AGenre,
                                                          const std::function<bool(const TypeUtilisateur&)>& AFin) {
  std::vector<TypeUtilisateur> utilisateurs;
  while (utilisateurs.empty() || !AFin(utilisateurs.back())) {
    const auto modification = OrdreRepliqueSuivant<TOrdreModificationUtilisateur>(AClient);
    if (!modification) break;
    if (modification->Genre() == AGenre) utilisateurs.push_back(modification->Article);
  }
  return utilisateurs;
}

// The logins of the users replicated with a change of the kind AGenre, until ALogin comes or
// nothing more does.
inline std::vector<String> LoginsRepliques(essai::ClientBloquant& AClient, TypeGenreModifBU AGenre, const String& ALogin) {
  std::vector<String> logins;
  for (const TypeUtilisateur& u : UtilisateursRepliques(AClient, AGenre, [&](const TypeUtilisateur& AUtilisateur) {
         return AUtilisateur.LoginUtilisateur.GetValeur() == ALogin;
       }))
    logins.push_back(u.LoginUtilisateur.GetValeur());
  return logins;
}

// The logins of the users replicated to AClient as created, until ALogin comes or nothing more does.
inline std::vector<String> UtilisateursCrees(essai::ClientBloquant& AClient, const String& ALogin) {
  return LoginsRepliques(AClient, GM_Creation, ALogin);
}

}  // namespace e2e
