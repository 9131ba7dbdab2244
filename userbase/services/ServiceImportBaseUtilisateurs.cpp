#include "userbase/services/ServiceImportBaseUtilisateurs.h"

#include "comm/utilisateur/GestionUtilisateurConnecte.h"
#include "foundation/serialisation/BinaryFormatterWithSize.h"
#include "foundation/support/Encodage.h"
#include "foundation/support/ResourceString.h"
#include "userbase/gestion/GestionBaseUtilisateurs.h"
#include "userbase/notification/NotificationChangementsBU.h"
#include "userbase/services/ServicesUTI.h"
#include "userbase/services/TranslateurCle.h"
#include "userbase/tables/XiAffectationUtilisateur.h"
#include "userbase/tables/XiGroupeUtilisateurs.h"
#include "userbase/tables/XiUtilisateur.h"

RESOURCESTRING(ImplServiceUTI_ImportBaseUtilisateurs_RS_GroupeAdminExistant,
               u"un groupe utilisateurs de type \"Admin\" existe déjà !!");

namespace {

// The phase of a network database that reads a whole base from a stream.
constexpr Cardinal kPhaseDestructionBase = 12;

// The temporary pair, freed whatever happens.
struct TPaireImportee {
  std::unique_ptr<TBaseXiUTI> Base;
  std::unique_ptr<TNetBaseUTI> Net;
  ~TPaireImportee() {
    Net.reset();
    Base.reset();
  }
};

// Whether the caller may give ALocal a new password, as the user service decides it: a call of
// this process, the supervisor, or the user himself when his password may be changed.
bool PeutChangerMotDePasse(const TypeUtilisateur& ALocal) {
  Ref<IGestionUtilisateurConnecte> connecte;
  if (!EssayerObtenirIGestionUtilisateurConnecte(connecte) || !connecte || connecte->GetIdentConnexion() == 0) return true;
  return connecte->EstSuperUtilisateur() || (connecte->GetIdentUtilisateur() == ALocal.Ident && ALocal.MDPModifiable);
}

}  // namespace

void TServiceImportBaseUtilisateurs::DefinirProxies() {
  DeclarerService<IServiceImportBaseUtilisateurs>(0x10, [](IInfoServiceInvocable*) {});
}

Ref<IResultat> TServiceImportBaseUtilisateurs::RecupererDonnees(TFluxSerialisable* AFluxBaseUtilisateurs, bool ACreer,
                                                                bool AMettreAJour, Cardinal& ANbGroupesUtilisateursCrees,
                                                                Cardinal& ANbGroupesUtilisateursModifies,
                                                                Cardinal& ANbUtilisateursCrees, Cardinal& ANbUtilisateursModifies) {
  ANbGroupesUtilisateursCrees = ANbGroupesUtilisateursModifies = ANbUtilisateursCrees = ANbUtilisateursModifies = 0;
  VerifierAppelantServicesUTI(Base(), DASU_Gestion);
  if (AFluxBaseUtilisateurs == nullptr) throw EArgumentException(u"AFluxBaseUtilisateurs");
  TTranslateurCle translateur;
  TMemoryStream& flux = *AFluxBaseUtilisateurs;
  flux.SetPosition(0);
  auto formateur = CreerPossede<TBinaryFormatterWithSize>(TEncoding::UTF8(), &flux, false);
  TPaireImportee importee;
  ObtenirIGestionNetBaseUtilisateurs()->CreerBasesTemporaires(importee.Base, importee.Net);
  importee.Net->DebuterPhase(kPhaseDestructionBase);
  importee.Net->LireBaseDepuisStream(formateur.get());  // the errors it collects are not looked at

  EnTransaction([&] {
    for (Cardinal n : importee.Base->XiGroupes()->Numeros())
      ImporterGroupe(*importee.Base, n, ACreer, AMettreAJour, translateur, ANbGroupesUtilisateursCrees,
                     ANbGroupesUtilisateursModifies);
    for (Cardinal n : importee.Base->XiUtilisateurs()->Numeros())
      ImporterUtilisateur(*importee.Base, n, AMettreAJour, translateur, ANbUtilisateursModifies);
  });
  return nullptr;
}

bool TServiceImportBaseUtilisateurs::UtilisateurAffecteConnu(TBaseXiUTI& AImportee, Cardinal AGroupe) {
  TXiUtilisateur* utilisateurs = AImportee.XiUtilisateurs();
  for (Cardinal a : AImportee.XiAffectations()->ListerDuGroupe(AGroupe)) {
    TypeUtilisateur u{};
    if (utilisateurs->LireArticleSiExiste(AImportee.XiAffectations()->LireArticle(a).NumeroUtilisateur, u) &&
        Base()->XiUtilisateurs()->ChercherParLogin(u.LoginUtilisateur) != 0)
      return true;
  }
  return false;
}

void TServiceImportBaseUtilisateurs::ImporterGroupe(TBaseXiUTI& AImportee, Cardinal ANumero, bool ACreer, bool AMettreAJour,
                                                    TTranslateurCle& ATranslateur, Cardinal& ACrees, Cardinal& AModifies) {
  try {
    TXiGroupeUtilisateurs* groupes = Base()->XiGroupes();
    TypeGroupeUtilisateurs g = AImportee.XiGroupes()->LireArticle(ANumero);
    // A group never takes the administration level while another group holds it.
    auto verifierAdmin = [&](Cardinal AExclu) {
      if (g.Autorisations != GA_Admin) return;
      TypeGroupeUtilisateurs cle{};
      cle.Autorisations = GA_Admin;
      for (Cardinal n : TXiGroupeUtilisateurs::ListerParCle(groupes->IndexAutorisations(), cle, 1))
        if (n != AExclu) throw Exception(ImplServiceUTI_ImportBaseUtilisateurs_RS_GroupeAdminExistant);
    };
    const Cardinal local = groupes->ChercherParNom(g.Nom);
    if (local != 0) {
      ATranslateur.AjouterPourTable(groupes, ANumero, local);
      if (!AMettreAJour || groupes->EstGroupeAdministration(local)) return;
      verifierAdmin(local);
      const TypeGroupeUtilisateurs avant = groupes->LireArticle(local);
      g.Ident = avant.Ident;
      g.NumeroBrisquel = avant.NumeroBrisquel;  // an online account of this base, never one of the other
      groupes->ModifierArticle(local, g);
      NotifierChangementGroupes(groupes, GM_Modification, g.Ident);
      ++AModifies;
      return;
    }
    if (!ACreer && !UtilisateurAffecteConnu(AImportee, ANumero)) return;
    Cardinal cree = 0;
    Service<IServiceGroupeUtilisateurs>()->Creer(g.Autorisations, g.Nom, g.ConnexionAutorisee, g.Droits, cree);
    ++ACrees;
    ATranslateur.AjouterPourTable(groupes, ANumero, cree);
    // The other fields too; this second write is not notified.
    g.Ident = groupes->IdentParNumero(cree);
    g.NumeroBrisquel = 0;
    groupes->ModifierArticle(cree, g);
  } catch (const std::exception&) {
    // This group is skipped; the import goes on.
  }
}

void TServiceImportBaseUtilisateurs::ImporterUtilisateur(TBaseXiUTI& AImportee, Cardinal ANumero, bool AMettreAJour,
                                                         TTranslateurCle& ATranslateur, Cardinal& AModifies) {
  if (!AMettreAJour) return;
  try {
    TXiUtilisateur* utilisateurs = Base()->XiUtilisateurs();
    TypeUtilisateur u = AImportee.XiUtilisateurs()->LireArticle(ANumero);
    const Cardinal local = utilisateurs->ChercherParLogin(u.LoginUtilisateur);
    // A login unknown here is not created; the built-in supervisor and guest keep their records.
    if (local == 0 || local == utilisateurs->NumeroSuperviseur() || local == utilisateurs->NumeroInvite()) return;
    ATranslateur.AjouterPourTable(utilisateurs, ANumero, local);
    const TypeUtilisateur avant = utilisateurs->LireArticle(local);
    u.Ident = avant.Ident;
    // The kind stays this base's (never a second user of a unique kind), and so does the online
    // account.
    u.GenreUtilisateur = avant.GenreUtilisateur;
    u.NumeroBrisquel = avant.NumeroBrisquel;
    // A caller who may not change this user's password does not change it through an import.
    if (!PeutChangerMotDePasse(avant)) u.MotDePasse = avant.MotDePasse;
    utilisateurs->ModifierArticle(local, u);
    NotifierChangementUtilisateurs(utilisateurs, GM_Modification, u.Ident);
    ++AModifies;
  } catch (const std::exception&) {
    // This user is skipped; the import goes on.
  }
}
