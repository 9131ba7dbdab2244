/*
 * Builds the six tables of the user base, merges another base into them and answers the rights
 * queries. Article numbers are local to one base, so the merge matches articles by Ident and
 * translates each reference before writing a record. A full merge runs DesynchroniserTout,
 * FusionnerDepuis, then SupprimerNonSynchronises; the Synchronise flag links the three steps,
 * since what is still unsynchronised at the end is a candidate for deletion. The rights queries go
 * from user to assignment to group, with the supervisor handled apart because it needs no
 * assignment.
 */
#include "userbase/base/BaseXiUTI.h"

#include <functional>
#include <map>

#include "foundation/support/Exception.h"
#include "store/tables/IndexXi.h"
#include "userbase/tables/XiAffectationUtilisateur.h"
#include "userbase/tables/XiBrisquel.h"
#include "userbase/tables/XiGroupeUtilisateurs.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "userbase/tables/XiServeurSecondaire.h"
#include "userbase/tables/XiUtilisateur.h"

TBaseXiUTI::TBaseXiUTI(Byte AMode, Cardinal AOptions) : TBaseXi(AOptions), FMode(AMode) {}

// The order follows the constructor arguments: a table receives pointers to the tables it depends
// on, so those must exist already. Online accounts come before groups and users, data servers
// before secondary servers, and assignments last. Moving a line up would pass a null pointer.
void TBaseXiUTI::CreerTables() {
  FXiBrisquel = ::Creer<TXiBrisquel>();
  AjouterTable(FXiBrisquel);
  FXiGroupeUtilisateurs = ::Creer<TXiGroupeUtilisateurs>(FXiBrisquel);
  AjouterTable(FXiGroupeUtilisateurs);
  FXiServeurDonnees = ::Creer<TXiServeurDonnees>();
  AjouterTable(FXiServeurDonnees);
  FXiServeurSecondaire = ::Creer<TXiServeurSecondaire>(FXiServeurDonnees);
  AjouterTable(FXiServeurSecondaire);
  FXiUtilisateur = ::Creer<TXiUtilisateur>(FXiBrisquel);
  AjouterTable(FXiUtilisateur);
  FXiAffectationUtilisateur = ::Creer<TXiAffectationUtilisateur>(FXiGroupeUtilisateurs, FXiServeurDonnees, FXiUtilisateur);
  AjouterTable(FXiAffectationUtilisateur);
}

void TBaseXiUTI::CreerRequetes() {
  // Runs after CreerTables, since the requests below take table pointers that are null until then.
  TBaseXi::CreerRequetes();
  FRequetesServeurDonnees = ::Creer<TRequetesVisuServeurDonnees>(FXiServeurDonnees);
  AjouterRequetes(FRequetesServeurDonnees);
  FRequetesServeurSecondaire = ::Creer<TRequetesVisuServeurSecondaire>(FXiServeurDonnees, FXiServeurSecondaire);
  AjouterRequetes(FRequetesServeurSecondaire);
}

// Referenced tables come before those that refer to them. FusionnerDepuis, DesynchroniserTout and
// SupprimerNonSynchronises spell the same order out by hand, so a change here has to be repeated
// there.
std::vector<TXiClientServeur_*> TBaseXiUTI::TablesOrdreFusion() const {
  return {FXiBrisquel, FXiUtilisateur, FXiGroupeUtilisateurs, FXiServeurDonnees, FXiServeurSecondaire,
          FXiAffectationUtilisateur};
}

// --- merge

namespace {

// Where the articles of the other base went, by table of this base: the other base's Ident to
// the local number, for the articles taken in by their unique key under another Ident.
using TRedirections = std::map<const TXiClientServeur_*, std::map<Cardinal, Cardinal>>;

// A number of the other base's table ASource translated into this base's table ADest by Ident.
Cardinal Traduire(Cardinal ANumero, TXiClientServeur_* ASource, TXiClientServeur_* ADest, const TRedirections& ARedirections) {
  // 0 means no reference and stays 0.
  if (ANumero == 0) return 0;
  const Cardinal ident = ASource->IdentParNumero(ANumero);
  if (ident == 0) return 0;
  // Redirections are tried first, because an article merged into a local one by its key lost its
  // own Ident and cannot be found by it here. If number 5 there has Ident 40 and 40 was redirected
  // to local article 3, the answer is 3; without a redirection it is the local number of Ident 40,
  // or 0 when there is none.
  if (auto t = ARedirections.find(ADest); t != ARedirections.end())
    if (auto r = t->second.find(ident); r != t->second.end()) return r->second;
  return ADest->NumeroParIdent(ident);
}

template <class T>
bool CreerSansErreur(TXiClientServeur<T>* ATable, const T& ARecord, Cardinal& ANumero) {
  try {
    ANumero = static_cast<TCustomXi*>(ATable)->Creer(static_cast<const void*>(&ARecord));
  } catch (const Exception&) {
    // A refusal by exception and a creation that returns 0 look the same to the caller, which then
    // searches for the key that blocked it.
    ANumero = 0;
  }
  return ANumero != 0;
}

template <class T>
bool ModifierSansErreur(TXiClientServeur<T>* ATable, Cardinal N, const T& ARecord) {
  try {
    return static_cast<TCustomXi*>(ATable)->Modifier(N, static_cast<const void*>(&ARecord));
  } catch (const Exception&) {
    return false;
  }
}

// The local article holding the unique key that refuses ARecord, 0 when none.
template <class T>
Cardinal ArticleDeCle(TXiClientServeur<T>* ATable, const T& ARecord) {
  // Asks the table which hooks refuse the record and keeps only comparison indexes, as other hooks
  // cannot name a conflicting article. The Ident index is passed over: a clash there is not a
  // clash of key.
  for (THookXi* hook : ATable->HooksRefusantCreation(&ARecord)) {
    auto* index = dynamic_cast<TIndexComparaison_*>(hook);
    if (index == nullptr || index == ATable->IndexIdent()) continue;
    if (const Cardinal n = index->Chercher(&ARecord, 0); n != 0) return n;
  }
  return 0;
}

template <class T>
void FusionnerTable(TXiClientServeur<T>* ADest, TXiClientServeur<T>* ASource, TRedirections& ARedirections,
                    const std::function<void(T&)>& ATraduireReferences) {
  for (Cardinal n : ASource->ListeNumeros()) {
    T r = ASource->LireArticle(n);
    // Comes before any write, so that the record holds numbers of this base. The tables it refers
    // to must therefore have been merged already.
    ATraduireReferences(r);
    // Kept aside because r.Ident may be replaced below, while the redirection must be filed under
    // the other base's Ident.
    const Cardinal ident = r.Ident;
    if (const Cardinal local = ADest->NumeroParIdent(ident); local != 0) {
      // The result is ignored on purpose of the merge rule that refused articles are skipped: the
      // local article then keeps its former content.
      ModifierSansErreur(ADest, local, r);
      continue;
    }
    Cardinal cree = 0;
    if (CreerSansErreur(ADest, r, cree)) {
      // The counter only goes up. At 12, taking in Ident 20 moves it to 20, and taking in Ident 8
      // leaves it at 12; otherwise a later creation could draw an Ident already in use.
      if (ADest->CompteurIdent() < ident) ADest->SetCompteurIdent(ident);
      continue;
    }
    // The key is held locally under another Ident: the local article takes the record and keeps
    // its Ident, unless this merge already brought another article into it.
    const Cardinal local = ArticleDeCle(ADest, r);
    if (local == 0) continue;
    T ancien{};
    // A synchronised article counts as already filled by this merge, which holds only if
    // DesynchroniserTout cleared the flags beforehand. Without this test two articles of the other
    // base could overwrite each other in one local article.
    if (!ADest->LireArticleSiExiste(local, ancien) || ancien.Synchronise) continue;
    r.Ident = ancien.Ident;
    // Suppose the other base has a login under Ident 40 and local article 3 holds it under Ident
    // 12. Article 3 takes the record, keeps 12, and 40 is redirected to 3, so assignments merged
    // later point to 3. When the change is refused no redirection is filed, and references to
    // Ident 40 become 0.
    if (ModifierSansErreur(ADest, local, r)) ARedirections[ADest][ident] = local;
  }
}

template <class T>
void Desynchroniser(TXiClientServeur<T>* ATable) {
  for (Cardinal n : ATable->ListeNumeros()) {
    T r = ATable->LireArticle(n);
    // Skips articles already cleared, which spares a pointless modification.
    if (!r.Synchronise) continue;
    r.Synchronise = false;
    ModifierSansErreur(ATable, n, r);
  }
}

// The unsynchronised articles that may go now: not built in, referenced by no article.
template <class T>
Integer SupprimerNonSynchronisesTable(TXiClientServeur<T>* ATable) {
  Integer supprimes = 0;
  for (Cardinal n : ATable->ListeNumeros()) {
    T r = ATable->LireArticle(n);
    // An unsynchronised article stays while another refers to it; the caller's next pass tries it
    // again.
    if (r.Synchronise || !ATable->SuppressionAutorisee(n) || ATable->EstReference(n)) continue;
    try {
      // Only real deletions are counted. Counting a refused one would keep the loop in
      // SupprimerNonSynchronises running forever.
      if (static_cast<TCustomXi*>(ATable)->Supprimer(n)) ++supprimes;
    } catch (const Exception&) {
    }
  }
  return supprimes;
}

}  // namespace

void TBaseXiUTI::DesynchroniserTout() {
  Desynchroniser(FXiBrisquel);
  Desynchroniser(FXiUtilisateur);
  Desynchroniser(FXiGroupeUtilisateurs);
  Desynchroniser(FXiServeurDonnees);
  Desynchroniser(FXiServeurSecondaire);
  Desynchroniser(FXiAffectationUtilisateur);
}

namespace {

// The data servers, then the secondary servers (their data server translated), of ASource into ADest.
void FusionnerServeurs(TBaseXiUTI* ADest, TBaseXiUTI* ASource, TRedirections& ARedirections) {
  // Data servers go first: translating the secondary servers needs both the merged articles and
  // the redirections this call files.
  FusionnerTable<TypeServeurDonnees>(ADest->XiServeursDonnees(), ASource->XiServeursDonnees(), ARedirections,
                                     [](TypeServeurDonnees&) {});
  FusionnerTable<TypeServeurSecondaire>(ADest->XiServeursSecondaires(), ASource->XiServeursSecondaires(), ARedirections,
                                        [&](TypeServeurSecondaire& r) {
                                          r.NumeroServeurDonnees =
                                              Traduire(r.NumeroServeurDonnees, ASource->XiServeursDonnees(),
                                                       ADest->XiServeursDonnees(), ARedirections);
                                        });
}

}  // namespace

void TBaseXiUTI::FusionnerDepuis(TBaseXiUTI* ABase) {
  // One map serves the whole merge, so redirections filed for one table are seen when later tables
  // translate their references.
  TRedirections redirections;
  const auto traduire = [&](Cardinal ANumero, TXiClientServeur_* ASource, TXiClientServeur_* ADest) {
    return Traduire(ANumero, ASource, ADest, redirections);
  };
  FusionnerTable<TypeBrisquel>(FXiBrisquel, ABase->FXiBrisquel, redirections, [](TypeBrisquel&) {});
  FusionnerTable<TypeUtilisateur>(FXiUtilisateur, ABase->FXiUtilisateur, redirections, [&](TypeUtilisateur& r) {
    r.NumeroBrisquel = traduire(r.NumeroBrisquel, ABase->FXiBrisquel, FXiBrisquel);
  });
  FusionnerTable<TypeGroupeUtilisateurs>(FXiGroupeUtilisateurs, ABase->FXiGroupeUtilisateurs, redirections,
                                         [&](TypeGroupeUtilisateurs& r) {
                                           r.NumeroBrisquel = traduire(r.NumeroBrisquel, ABase->FXiBrisquel, FXiBrisquel);
                                         });
  FusionnerServeurs(this, ABase, redirections);
  // Last, because an assignment refers to three tables, all of which must be merged before its
  // numbers can be translated.
  FusionnerTable<TypeAffectationUtilisateur>(
      FXiAffectationUtilisateur, ABase->FXiAffectationUtilisateur, redirections, [&](TypeAffectationUtilisateur& r) {
        r.NumeroServeurDonnees = traduire(r.NumeroServeurDonnees, ABase->FXiServeurDonnees, FXiServeurDonnees);
        r.NumeroUtilisateur = traduire(r.NumeroUtilisateur, ABase->FXiUtilisateur, FXiUtilisateur);
        r.NumeroGroupeUtilisateurs =
            traduire(r.NumeroGroupeUtilisateurs, ABase->FXiGroupeUtilisateurs, FXiGroupeUtilisateurs);
      });
}

void TBaseXiUTI::FusionnerServeursDepuis(TBaseXiUTI* ABase) {
  TRedirections redirections;
  FusionnerServeurs(this, ABase, redirections);
  // Only the counters of these tables move, and only upwards: 30 here against 45 there becomes 45,
  // while 50 stays 50. An Ident already given out in ABase is thus not given again here.
  for (auto [ici, la] : {std::pair<TXiClientServeur_*, TXiClientServeur_*>{FXiBrisquel, ABase->FXiBrisquel},
                         {FXiUtilisateur, ABase->FXiUtilisateur},
                         {FXiGroupeUtilisateurs, ABase->FXiGroupeUtilisateurs},
                         {FXiAffectationUtilisateur, ABase->FXiAffectationUtilisateur}})
    if (ici->CompteurIdent() < la->CompteurIdent()) ici->SetCompteurIdent(la->CompteurIdent());
}

void TBaseXiUTI::SupprimerNonSynchronises() {
  // In the merge order; an article still referenced is tried again once the articles that
  // referenced it went.
  for (;;) {
    // Take an unsynchronised account used by a user who has an assignment, both unsynchronised
    // too. The first pass deletes the assignment, the second the user, the third the account, and
    // the fourth finds nothing and ends the loop. Each pass but the last removes at least one
    // article, so the loop terminates.
    Integer supprimes = 0;
    supprimes += SupprimerNonSynchronisesTable(FXiBrisquel);
    supprimes += SupprimerNonSynchronisesTable(FXiUtilisateur);
    supprimes += SupprimerNonSynchronisesTable(FXiGroupeUtilisateurs);
    supprimes += SupprimerNonSynchronisesTable(FXiServeurDonnees);
    supprimes += SupprimerNonSynchronisesTable(FXiServeurSecondaire);
    supprimes += SupprimerNonSynchronisesTable(FXiAffectationUtilisateur);
    if (supprimes == 0) break;
  }
}

// --- rights

Cardinal TBaseXiUTI::GroupeDeLUtilisateurSurServeur(Cardinal ANumeroUtilisateur, Cardinal ANumeroServeurDonnees) const {
  // The supervisor is in the administration group on whatever server is asked for, without any
  // assignment being read. The test against 0 keeps user 0 from matching if no supervisor is
  // known.
  if (ANumeroUtilisateur != 0 && ANumeroUtilisateur == FXiUtilisateur->NumeroSuperviseur())
    return FXiGroupeUtilisateurs->NumeroGroupeAdministration();
  TypeAffectationUtilisateur a{};
  // Takes the user before the server, the reverse of ChercherAffectation on the same table.
  if (!FXiAffectationUtilisateur->ChercherEtLireAffectation(ANumeroUtilisateur, ANumeroServeurDonnees, a)) return 0;
  return a.NumeroGroupeUtilisateurs;
}

Cardinal TBaseXiUTI::LireGroupeDeLUtilisateurSurServeur(Cardinal ANumeroUtilisateur, Cardinal ANumeroServeurDonnees,
                                                        TypeGroupeUtilisateurs& AGroupe) const {
  const Cardinal groupe = GroupeDeLUtilisateurSurServeur(ANumeroUtilisateur, ANumeroServeurDonnees);
  // When the answer is 0, AGroupe is left as the caller passed it.
  if (groupe != 0) FXiGroupeUtilisateurs->LireArticle(groupe, AGroupe);
  return groupe;
}

TypeGenreAutorisation TBaseXiUTI::AutorisationSurServeur(Cardinal ANumeroUtilisateur, Cardinal ANumeroServeurDonnees) const {
  if (ANumeroUtilisateur == 0 || !FXiUtilisateur->Existe(ANumeroUtilisateur)) return GA_Consult;
  TypeGroupeUtilisateurs g{};
  // The supervisor is kept out of LireGroupeDeLUtilisateurSurServeur, which raises when the group
  // has no article; the reading below falls back to GA_Consult instead.
  if (ANumeroUtilisateur != FXiUtilisateur->NumeroSuperviseur()) {
    return LireGroupeDeLUtilisateurSurServeur(ANumeroUtilisateur, ANumeroServeurDonnees, g) != 0 ? g.Autorisations
                                                                                                 : GA_Consult;
  }
  return FXiGroupeUtilisateurs->LireArticleSiExiste(FXiGroupeUtilisateurs->NumeroGroupeAdministration(), g)
             ? g.Autorisations
             : GA_Consult;
}

bool TBaseXiUTI::EstAdministrateur(Cardinal ANumeroUtilisateur) const {
  if (ANumeroUtilisateur != 0 && ANumeroUtilisateur == FXiUtilisateur->NumeroSuperviseur()) return true;
  // One data server where the user's group has GA_Admin is enough. The supervisor has already been
  // answered, so it counts as administrator even with no server in the base.
  for (Cardinal serveur : FXiServeurDonnees->ListeNumeros()) {
    TypeGroupeUtilisateurs g{};
    const Cardinal groupe = GroupeDeLUtilisateurSurServeur(ANumeroUtilisateur, serveur);
    if (groupe != 0 && FXiGroupeUtilisateurs->LireArticleSiExiste(groupe, g) && g.Autorisations == GA_Admin) return true;
  }
  return false;
}

bool TBaseXiUTI::EstAdministrateurSurServeur(Cardinal ANumeroUtilisateur, Cardinal ANumeroServeurDonnees) const {
  if (ANumeroUtilisateur == 0) return false;
  // The guest is refused before its assignment is read, so even a group with GA_Admin gives it
  // nothing here.
  if (ANumeroUtilisateur == FXiUtilisateur->NumeroInvite()) return false;
  if (ANumeroUtilisateur == FXiUtilisateur->NumeroSuperviseur()) return true;
  TypeAffectationUtilisateur a{};
  if (!FXiAffectationUtilisateur->ChercherEtLireAffectation(ANumeroUtilisateur, ANumeroServeurDonnees, a)) return false;
  TypeGroupeUtilisateurs g{};
  // An assignment whose group has no article answers false instead of raising.
  return FXiGroupeUtilisateurs->LireArticleSiExiste(a.NumeroGroupeUtilisateurs, g) && g.Autorisations == GA_Admin;
}

bool TBaseXiUTI::EstSuperviseurOuAffecte(Cardinal ANumeroUtilisateur) const {
  TypeUtilisateur u{};
  if (ANumeroUtilisateur == 0 || !FXiUtilisateur->LireArticleSiExiste(ANumeroUtilisateur, u)) return false;
  // Decided by the kind stored in the user's record, not by comparison with NumeroSuperviseur as
  // in the other queries.
  if (u.GenreUtilisateur == GU_SuperUtilisateur) return true;
  // Any assignment counts, whatever its server and whatever rights its group gives.
  return !FXiAffectationUtilisateur->ListerDeLUtilisateur(ANumeroUtilisateur).empty();
}
