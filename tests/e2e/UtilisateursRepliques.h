#pragma once
// The users the built controller's replication sends a peer as created.
#include <string>
#include <vector>

#include "comm/replication/OrdresModificationBaseUtilisateurs.h"
#include "tests/e2e/PairSuperviseurEssai.h"

namespace e2e {

// The logins of the users the controller replicated to AClient as created, until ALogin comes or
// nothing more does.
inline std::vector<String> UtilisateursCrees(essai::ClientBloquant& AClient, const String& ALogin) {
  std::vector<String> logins;
  while (logins.empty() || logins.back() != ALogin) {
    const auto modification = OrdreRepliqueSuivant<TOrdreModificationUtilisateur>(AClient);
    if (!modification) break;
    if (modification->Genre() == GM_Creation) logins.push_back(modification->Article.LoginUtilisateur.GetValeur());
  }
  return logins;
}

}  // namespace e2e
