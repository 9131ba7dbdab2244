/*
 * Keeps one process-wide table of declared interfaces, keyed by GUID, and holds the plain
 * functions that the declaration templates call. Declarations enter the table during static
 * initialisation and are looked up later, both under one mutex. The name splitter serves the
 * description of methods; the two throwing functions refuse a replay whose frame or method number
 * does not fit.
 */
#include "foundation/invocation/InterfaceInvocable.h"

#include <mutex>
#include <unordered_map>

#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(InterfaceInvocable_RS_TrameInvalide_DD, u"Appel de méthode incorrect : %d valeurs attendues, %d reçues");
RESOURCESTRING(InterfaceInvocable_RS_MethodeInconnue_SD, u"L'interface %s n'a pas de méthode numéro %d");

namespace {
struct Registre {
  std::mutex verrou;
  std::unordered_map<TGUID, TDeclarationInterfaceInvocable> declarations;
};
// Created on first use, so static initialisers can register in whatever order they run; never
// deleted, so it stays usable during exit.
Registre& LeRegistre() {
  static Registre* r = new Registre;
  return *r;
}
}  // namespace

bool TRegistreInterfacesInvocables::Enregistrer(const TDeclarationInterfaceInvocable& ADeclaration) {
  Registre& r = LeRegistre();
  std::lock_guard<std::mutex> v(r.verrou);
  // The first declaration of a GUID is kept; a later one changes nothing and still returns true.
  r.declarations.emplace(ADeclaration.Guid, ADeclaration);
  return true;
}

const TDeclarationInterfaceInvocable* TRegistreInterfacesInvocables::Chercher(const TGUID& AGuid) {
  Registre& r = LeRegistre();
  std::lock_guard<std::mutex> v(r.verrou);
  auto it = r.declarations.find(AGuid);
  // The pointer stays valid without the lock: entries are never erased, and a rehash does not move
  // them.
  return it == r.declarations.end() ? nullptr : &it->second;
}

std::vector<detail::TNomParametre> detail::NomsParametres(std::string_view AArgs) {
  std::vector<TNomParametre> noms;
  if (!AArgs.empty() && AArgs.front() == '(') AArgs.remove_prefix(1);
  if (!AArgs.empty() && AArgs.back() == ')') AArgs.remove_suffix(1);
  std::size_t debut = 0;
  // "()" still makes one pass, whose blank name is dropped; the last piece sets debut to size + 1,
  // which ends the loop.
  while (debut <= AArgs.size()) {
    std::size_t fin = AArgs.find(',', debut);
    if (fin == std::string_view::npos) fin = AArgs.size();
    String nom = Trim(Utf8Decode(AArgs.substr(debut, fin - debut)));
    bool sortie = false;
    static const String kSortie = u"SORTIE(";
    if (nom.rfind(kSortie, 0) == 0 && !nom.empty() && nom.back() == u')') {
      sortie = true;
      nom = Trim(nom.substr(kSortie.size(), nom.size() - kSortie.size() - 1));
    }
    if (!nom.empty()) noms.push_back({nom, sortie});
    debut = fin + 1;
  }
  return noms;
}

void detail::TrameInvalide(int AAttendus, int ARecus) {
  throw EInvalidOperation(InterfaceInvocable_RS_TrameInvalide_DD, {AAttendus, ARecus});
}

void detail::MethodeInconnue(const char16_t* AInterface, int AIndice) {
  throw EInvalidOperation(InterfaceInvocable_RS_MethodeInconnue_SD, {AInterface, AIndice});
}
