/*
 * Decides whether the internal menu shows, and keeps its commands in one list shared by the whole
 * process. Declaring, removing and running a command go through the same search by exact caption,
 * over a vector rather than a map so that the declaration order is kept.
 */
#include "application/diagnostic/MenuKelvane.h"

#include <algorithm>

#include "foundation/fichiers/Registre.h"
#include "foundation/parametres/OptionsCommunProduits.h"

namespace {

// A local static is built at its first use, so modules may declare commands during their own
// static initialisation.
std::vector<std::pair<String, TCommandeMenuKelvane>>& CommandesDeclarees() {
  static std::vector<std::pair<String, TCommandeMenuKelvane>> commandes;
  return commandes;
}

auto Trouver(const String& AItem) {
  auto& commandes = CommandesDeclarees();
  return std::find_if(commandes.begin(), commandes.end(), [&](const auto& c) { return c.first == AItem; });
}

}  // namespace

bool TMenuKelvane::EstVisible() {
  if (!OptionsCommunProduits().VerifRegistreMenuKelvane) return true;
  TRegistre registre;
  registre.Racine = u"Software\\Kelvane\\UsageInterne\\";
  String valeur;
  registre.LireChaineMachine(u"MenuKelvane", u"", valeur);
  // A failed read hides the menu, and so does a text such as "01": the comparison is exact.
  return !registre.EnErreur() && valeur == u"1";
}

void TMenuKelvane::DeclarerCommande(const String& AItem, TCommandeMenuKelvane ACommande) {
  const auto it = Trouver(AItem);
  // A caption declared again keeps its place in the list; only its command changes.
  if (it != CommandesDeclarees().end())
    it->second = std::move(ACommande);
  else
    CommandesDeclarees().emplace_back(AItem, std::move(ACommande));
}

void TMenuKelvane::RetirerCommande(const String& AItem) {
  const auto it = Trouver(AItem);
  if (it != CommandesDeclarees().end()) CommandesDeclarees().erase(it);
}

std::vector<String> TMenuKelvane::Commandes() {
  std::vector<String> noms;
  for (const auto& c : CommandesDeclarees()) noms.push_back(c.first);
  return noms;
}

bool TMenuKelvane::Executer(const String& AItem) {
  const auto it = Trouver(AItem);
  // An empty function counts as not declared, since calling it would throw. An exception from the
  // command itself reaches the caller.
  if (it == CommandesDeclarees().end() || !it->second) return false;
  // A copy: the command may declare or remove commands meanwhile.
  const TCommandeMenuKelvane commande = it->second;
  commande();
  return true;
}
