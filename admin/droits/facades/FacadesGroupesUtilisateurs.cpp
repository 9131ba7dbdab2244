/*
 * Finds the group and assignment services in a user base's list of service proxies, and turns a
 * profile change into one guarded call on the group service. The lookups raise when a service
 * cannot be had, while Appeler turns whatever is thrown into false. Changes of level and of rights
 * first read the stored group through LireGroupe, so a pointless or refused change ends before the
 * service is reached. Reading the functional rights takes another path: it goes straight to the
 * group table and lets its exceptions out.
 */
#include "admin/droits/facades/FacadesGroupesUtilisateurs.h"

#include "comm/proxies/ListeProxies.h"
#include "foundation/serialisation/FormatSerialisation.h"
#include "foundation/support/ResourceString.h"
#include "userbase/acces/AccesBaseUtilisateurs.h"
#include "userbase/tables/XiGroupeUtilisateurs.h"

RESOURCESTRING(FacadesGroupesUtilisateurs_RS_PasDeListe, u"La base n'a pas de liste de services");
RESOURCESTRING(FacadesGroupesUtilisateurs_RS_ServiceAbsent, u"Le service %s n'est pas recensé dans la base");

namespace {

template <class I>
void ObtenirDansListe(TListeProxiesServicesInvocables* AListe, Ref<I>& AService, const char16_t* ANom) {
  // Cleared before the tests, so that the caller is not left holding an earlier service when the
  // lookup raises.
  AService = nullptr;
  if (AListe == nullptr) throw Exception(FacadesGroupesUtilisateurs_RS_PasDeListe);
  AService = AListe->GetServiceParType<I>();
  if (!AService) throw Exception(FacadesGroupesUtilisateurs_RS_ServiceAbsent.Texte(), {String(ANom)});
}

TListeProxiesServicesInvocables* ListeDe(TBaseXiUTI* ABase) {
  // A null base and a list object of another class both come out as null, which ObtenirDansListe
  // reports as a base without a list.
  return ABase ? dynamic_cast<TListeProxiesServicesInvocables*>(ObjetDeInterface(ABase->GetListeProxies().get())) : nullptr;
}

// Runs AAppel on the group service of the registered base; false when anything raises.
template <class F>
bool Appeler(F&& AAppel) {
  try {
    Ref<IServiceGroupeUtilisateurs> service;
    // A missing base or service raises here, inside the try, so AAppel can be given the
    // dereferenced service without a test.
    ObtenirIServiceGroupeUtilisateurs(ObtenirIGestionBaseUtilisateurs()->BaseXiUTI(), service);
    AAppel(*service);
    return true;
  } catch (...) {
    return false;
  }
}

// The group as the registered base holds it; false when there is none.
bool LireGroupe(Cardinal ANumeroGroupe, TypeGroupeUtilisateurs& AGroupe) {
  try {
    TXiGroupeUtilisateurs* groupes = GetXiGroupeUtilisateurs();
    // A missing table, an unknown number and a failed read all answer false, and the callers then
    // refuse the change in the same way.
    return groupes != nullptr && groupes->LireArticleSiExiste(ANumeroGroupe, AGroupe);
  } catch (...) {
    return false;
  }
}

}  // namespace

void ObtenirProxyIServiceGroupeUtilisateurs(TListeProxiesServicesInvocables* AListe,
                                            Ref<IServiceGroupeUtilisateurs>& AService) {
  ObtenirDansListe(AListe, AService, u"IServiceGroupeUtilisateurs");
}
void ObtenirProxyIServiceAffectationUtilisateur(TListeProxiesServicesInvocables* AListe,
                                                Ref<IServiceAffectationUtilisateur>& AService) {
  ObtenirDansListe(AListe, AService, u"IServiceAffectationUtilisateur");
}
void ObtenirIServiceGroupeUtilisateurs(TBaseXiUTI* ABase, Ref<IServiceGroupeUtilisateurs>& AService) {
  ObtenirProxyIServiceGroupeUtilisateurs(ListeDe(ABase), AService);
}
void ObtenirIServiceAffectationUtilisateur(TBaseXiUTI* ABase, Ref<IServiceAffectationUtilisateur>& AService) {
  ObtenirProxyIServiceAffectationUtilisateur(ListeDe(ABase), AService);
}

bool CreerGroupeUtilisateurs(const String& ANom, TypeGenreAutorisation AAutorisation,
                             const TypeConnexionAutoriseeGenreClientMetier& AConnexionAutorisee,
                             const TypeDroitsGenreClientMetier& ADroits, Cardinal& ANumeroCree) {
  Cardinal cree = 0;
  // The service writes the number into a local, so a call that raises halfway leaves ANumeroCree
  // as the caller had it.
  if (!Appeler([&](IServiceGroupeUtilisateurs& s) { s.Creer(AAutorisation, ANom, AConnexionAutorisee, ADroits, cree); }))
    return false;
  ANumeroCree = cree;
  return true;
}

bool ModifierNomGroupeUtilisateurs(Cardinal ANumeroGroupe, const String& ANom) {
  return Appeler([&](IServiceGroupeUtilisateurs& s) { s.ModifierNom(ANumeroGroupe, ANom); });
}

bool ModifierAutorisationGroupeUtilisateurs(Cardinal ANumeroGroupe, TypeGenreAutorisation AAutorisation) {
  TypeGroupeUtilisateurs g{};
  // The order counts: g holds stored values only once LireGroupe has answered true. The GA_Admin
  // test looks at the stored level, so a group can be asked to become GA_Admin but not to leave
  // that level.
  if (!LireGroupe(ANumeroGroupe, g) || g.Autorisations == AAutorisation || g.Autorisations == GA_Admin) return false;
  return Appeler([&](IServiceGroupeUtilisateurs& s) { s.ModifierAutorisation(ANumeroGroupe, AAutorisation); });
}

bool ModifierDroitsGroupeUtilisateurs(Cardinal ANumeroGroupe, TypeGenreClientMetier AGenreClientMetier,
                                      const TByteDynArray& ADroits) {
  TypeGroupeUtilisateurs g{};
  // The comparison covers the one client kind being written. Saving unchanged rights answers false
  // just as a failed call does, so false alone does not mean that something went wrong.
  if (!LireGroupe(ANumeroGroupe, g) || g.Droits[AGenreClientMetier] == ADroits || g.Autorisations == GA_Admin) return false;
  return Appeler([&](IServiceGroupeUtilisateurs& s) { s.ModifierDroits(ANumeroGroupe, AGenreClientMetier, ADroits); });
}

bool ModifierDeconnexionAutoGroupeUtilisateurs(Cardinal ANumeroGroupe, bool AActive, Integer ADelai) {
  return Appeler([&](IServiceGroupeUtilisateurs& s) { s.ModifierOptionsDeconnexionAutomatique(ANumeroGroupe, AActive, ADelai); });
}

bool SupprimerGroupeUtilisateurs(Cardinal ANumeroGroupe) {
  return Appeler([&](IServiceGroupeUtilisateurs& s) { s.Supprimer(ANumeroGroupe); });
}

void LireDroitsFonctionnelsProfil(Cardinal ANumeroGroupe, TypeDroitsFonctionnels& ADroits) {
  if (TXiGroupeUtilisateurs* groupes = GetXiGroupeUtilisateurs()) {
    LireDroitsFonctionnelsGroupe(groupes->LireArticle(ANumeroGroupe), ADroits);
    return;
  }
  // Without a table no group can be looked up: ANumeroGroupe is ignored and the rights are worked
  // out as for the GA_Admin level.
  LireDroitsFonctionnelsNiveau(GA_Admin, TousLesDroits, ADroits);
}

bool EnregistrerDroitsFonctionnelsProfil(Cardinal ANumeroGroupe, const TypeDroitsFonctionnels& ADroits) {
  // The checks of ModifierDroitsGroupeUtilisateurs apply here too, so storing the rights a profile
  // already has answers false.
  return ModifierDroitsGroupeUtilisateurs(ANumeroGroupe, GCM_QUILLO,
                                          EnsembleDroitsVersTableau(DroitsFonctionnelsVersEnsemble(ADroits)));
}
