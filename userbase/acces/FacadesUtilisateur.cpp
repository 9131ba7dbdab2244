/*
 * Turns operations of the user and assignment services into plain true or false answers. Most
 * facades hand a lambda to Appeler, which looks the manager up and passes it to AppelProtege; that
 * one resolves the service on the live base and runs the lambda, an exception becoming false. The
 * password and group assignment facades first read the tables directly, to decide whether a
 * service call is needed at all. Changes themselves go through the services, not through the
 * tables.
 */
#include "userbase/acces/FacadesUtilisateur.h"

#include "comm/proxies/ListeProxies.h"
#include "foundation/serialisation/EResultat.h"
#include "foundation/support/ResourceString.h"
#include "userbase/acces/AccesBaseUtilisateurs.h"
#include "userbase/tables/XiAffectationUtilisateur.h"
#include "userbase/tables/XiUtilisateur.h"

RESOURCESTRING(FacadesUtilisateur_RS_ServiceAffectationAbsent, u"Le service des affectations n'est pas recensé dans la base");

namespace {

// AppelProtege picks between these overloads by the type of its Ref, so using it with another
// service type takes another overload here.
void ObtenirService(TBaseXiUTI* ABase, Ref<IServiceUtilisateur>& AService) { ObtenirIServiceUtilisateur(ABase, AService); }
void ObtenirService(TBaseXiUTI* ABase, Ref<IServiceAffectationUtilisateur>& AService) {
  AService = nullptr;
  if (TListeProxiesServicesInvocables* proxies = ListeProxiesDeBase(ABase))
    AService = proxies->GetServiceParType<IServiceAffectationUtilisateur>();
  if (!AService) throw Exception(FacadesUtilisateur_RS_ServiceAffectationAbsent);
}

// Runs AAppel on the service I of AGestion's base; false when anything raises, its message in
// ACause when given.
template <class I = IServiceUtilisateur, class F>
bool AppelProtege(const Ref<IGestionBaseUtilisateurs>& AGestion, F&& AAppel, String* ACause = nullptr) {
  try {
    // A null base needs no test of its own: ObtenirService raises for it, inside the try, and the
    // caller gets false with that message.
    Ref<I> service;
    ObtenirService(AGestion->BaseXiUTI(), service);
    AAppel(*service);
    return true;
  } catch (const std::exception& e) {
    if (ACause != nullptr) *ACause = MessageComplet(e);
    return false;
  } catch (...) {
    // Something not derived from std::exception carries no message, so ACause keeps its former
    // content although the answer is false.
    return false;
  }
}

template <class I = IServiceUtilisateur, class F>
bool Appeler(F&& AAppel, String* ACause = nullptr) {
  Ref<IGestionBaseUtilisateurs> gestion;
  // This try covers the lookup alone, so that a missing manager also reaches ACause; failures of
  // the call itself are handled in AppelProtege.
  try {
    gestion = ObtenirIGestionBaseUtilisateurs();
  } catch (const std::exception& e) {
    if (ACause != nullptr) *ACause = MessageComplet(e);
    return false;
  }
  return AppelProtege<I>(gestion, std::forward<F>(AAppel), ACause);
}

}  // namespace

bool ModifierLoginUtilisateur(Cardinal ANumero, const TypeLoginChiffre& ALogin) {
  return Appeler([&](IServiceUtilisateur& s) { s.ModifierLogin(ANumero, ALogin); });
}
bool ModifierNomUtilisateur(Cardinal ANumero, const String& ANom) {
  return Appeler([&](IServiceUtilisateur& s) { s.ModifierNom(ANumero, ANom); });
}
bool ModifierPrenomUtilisateur(Cardinal ANumero, const String& APrenom) {
  return Appeler([&](IServiceUtilisateur& s) { s.ModifierPrenom(ANumero, APrenom); });
}
bool ModifierCiviliteUtilisateur(Cardinal ANumero, const String& ACivilite) {
  return Appeler([&](IServiceUtilisateur& s) { s.ModifierCivilite(ANumero, ACivilite); });
}
bool ModifierTelephoneFixeUtilisateur(Cardinal ANumero, const String& ATelFixe) {
  return Appeler([&](IServiceUtilisateur& s) { s.ModifierTelephoneFixe(ANumero, ATelFixe); });
}
bool ModifierTelephonePortableUtilisateur(Cardinal ANumero, const String& ATelPortable) {
  return Appeler([&](IServiceUtilisateur& s) { s.ModifierTelephonePortable(ANumero, ATelPortable); });
}
bool ModifierMDPModifiableUtilisateur(Cardinal ANumero, bool AMDPModifiable) {
  return Appeler([&](IServiceUtilisateur& s) { s.ModifierMDPModifiable(ANumero, AMDPModifiable); });
}
bool ModifierAdminPotentielUtilisateur(Cardinal ANumero, bool AAdminPotentiel) {
  return Appeler([&](IServiceUtilisateur& s) { s.ModifierAdminPotentiel(ANumero, AAdminPotentiel); });
}

bool ModifierMotDePasseUtilisateur(Cardinal ANumero, const TypeMotDePasseChiffre& AMotDePasse, bool AForcer,
                                   String* ACause) {
  // These early refusals happen before the protected call and leave ACause untouched. A user with
  // MDPModifiable false and AForcer false gets false and no cause; with AForcer true the same user
  // goes on to the service.
  TXiUtilisateur* utilisateurs = GetXiUtilisateur();
  if (utilisateurs == nullptr) return false;
  TypeUtilisateur utilisateur;
  if (!utilisateurs->LireArticleSiExiste(ANumero, utilisateur)) return false;
  if (!AForcer && !utilisateur.MDPModifiable) return false;
  return Appeler([&](IServiceUtilisateur& s) { s.ModifierMotDePasse(ANumero, AMotDePasse); }, ACause);
}

bool SupprimerUtilisateur(Cardinal ANumero) {
  Ref<IGestionBaseUtilisateurs> gestion = ObtenirIGestionBaseUtilisateurs();
  return AppelProtege(gestion, [&](IServiceUtilisateur& s) { s.Supprimer(ANumero); });
}

bool CreerAffectationUtilisateur(const TypeAffectationUtilisateur& AAffectation) {
  return Appeler<IServiceAffectationUtilisateur>([&](IServiceAffectationUtilisateur& s) {
    // Only fills the last argument of Creer; the facade answers success or failure and does not
    // pass this value on.
    Cardinal cree = 0;
    s.Creer(AAffectation.NumeroServeurDonnees, AAffectation.NumeroUtilisateur, AAffectation.NumeroGroupeUtilisateurs, cree);
  });
}

bool AffecterUtilisateur(Cardinal ANumeroUtilisateur, Cardinal ANumeroGroupe, Cardinal ANumeroServeurDonnees) {
  // The outer try is for the table reads, which run outside Appeler; an article that vanished
  // between the search and the reading must give false as well.
  try {
    TXiAffectationUtilisateur* affectations = GetXiAffectationUtilisateur();
    if (affectations == nullptr) return false;
    // The search takes the server first and the user second, unlike this function's own
    // parameters. All are Cardinal, so the compiler would not catch a swap.
    const Cardinal existante = affectations->ChercherAffectation(ANumeroServeurDonnees, ANumeroUtilisateur);
    if (existante == 0) {
      TypeAffectationUtilisateur nouvelle{};
      nouvelle.NumeroServeurDonnees = ANumeroServeurDonnees;
      nouvelle.NumeroUtilisateur = ANumeroUtilisateur;
      nouvelle.NumeroGroupeUtilisateurs = ANumeroGroupe;
      return CreerAffectationUtilisateur(nouvelle);
    }
    // With a user already in group 3 on the server, asking for 3 ends here without a service call,
    // and asking for 4 changes the group of the existing assignment.
    if (affectations->LireArticle(existante).NumeroGroupeUtilisateurs == ANumeroGroupe) return true;
    return Appeler<IServiceAffectationUtilisateur>(
        [&](IServiceAffectationUtilisateur& s) { s.ModifierGroupe(existante, ANumeroGroupe); });
  } catch (...) {
    return false;
  }
}

bool SupprimerAffectationUtilisateur(Cardinal ANumeroAffectation) {
  return Appeler<IServiceAffectationUtilisateur>([&](IServiceAffectationUtilisateur& s) { s.Supprimer(ANumeroAffectation); });
}
