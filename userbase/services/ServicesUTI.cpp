/*
 * Manages the assignments of users to data servers, the user groups, the users and the online
 * accounts, and creates built-in users and groups through the same services. Operations check the
 * caller's right, apply the rules of their record, write through the table and, except for online
 * accounts, send a change notice with the record's Ident. Deleting a group or a user first deletes
 * its assignments through the assignment service, in one transaction. The rights test is not in
 * the same place everywhere: the template Modifier of groups and accounts contains it, while that
 * of users leaves it to the calling method.
 */
#include "userbase/services/ServicesUTI.h"

#include "comm/proxies/ListeProxies.h"
#include "comm/utilisateur/GestionUtilisateurConnecte.h"
#include "foundation/support/ResourceString.h"
#include "userbase/notification/NotificationChangementsBU.h"
#include "userbase/tables/XiAffectationUtilisateur.h"
#include "userbase/tables/XiBrisquel.h"
#include "userbase/tables/XiGroupeUtilisateurs.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "userbase/tables/XiUtilisateur.h"

RESOURCESTRING(ServicesUTI_RS_GenreUniqueExistant, u"Un utilisateur de ce genre \"unique\" existe déjà !!");
RESOURCESTRING(ServicesUTI_RS_NomObligatoire, u"Un utilisateur doit avoir un nom !!");
RESOURCESTRING(ServicesUTI_RS_LoginObligatoire, u"Un utilisateur ne peut pas avoir un login vide !!");
RESOURCESTRING(ServicesUTI_RS_GroupeAdminExistant, u"un groupe utilisateurs de type \"Admin\" existe déjà !!");
RESOURCESTRING(ServicesUTI_RS_UtilisateurNonAdministrateur, u"utilisateur non administrateur !!!");
RESOURCESTRING(ServicesUTI_RS_ModificationMotDePasseRefusee, u"Autorisation de modification du mot de passe refusée");
RESOURCESTRING(ServicesUTI_RS_IdentifiantCASDejaAffecte,
               u"Modification de l'identifiant CAS interdite car déjà affecté à un autre utilisateur");
RESOURCESTRING(ServicesUTI_RS_IdentifiantCASDejaRenseigne,
               u"Modification de l'identifiant CAS interdite car une valeur est déjà renseignée");

namespace {

constexpr Cardinal kMasqueServicesUTI = 16;
// All 32 bits are set, so this mask includes the bit of kMasqueServicesUTI. It is used for the
// online account service alone.
constexpr Cardinal kMasqueTousClients = 0xFFFFFFFFu;

}  // namespace

// ---- Assignments ----

void TServiceAffectationUtilisateur::DefinirProxies() {
  DeclarerService<IServiceAffectationUtilisateur>(kMasqueServicesUTI, [this](IInfoServiceInvocable* d) {
    // The four numbers of Creer refer to four different tables, so each is bound apart. The text
    // names must stay equal to those of the interface; the compiler does not compare them.
    LierParametreNumero(d, u"Creer", u"ANumeroServeurDonnees", Base()->XiServeursDonnees());
    LierParametreNumero(d, u"Creer", u"ANumeroUtilisateur", Base()->XiUtilisateurs());
    LierParametreNumero(d, u"Creer", u"ANumeroGroupe", Base()->XiGroupes());
    LierParametreNumero(d, u"Creer", u"ANumeroCree", Base()->XiAffectations());
    LierParametreNumero(d, u"ModifierGroupe", u"ANumeroAffectationUtilisateur", Base()->XiAffectations());
    LierParametreNumero(d, u"ModifierGroupe", u"ANumeroGroupe", Base()->XiGroupes());
    LierParametreNumero(d, u"Supprimer", u"ANumeroAffectationUtilisateur", Base()->XiAffectations());
  });
}

// Keeps users without AdminPotentiel out of the administration group. Group 0 passes at once, so
// it can never be taken for the administration group even if that number were 0 too. The user is
// read only when needed: with administration group 3, group 5 passes without a read, and group 3
// raises unless the user's AdminPotentiel is set.
void TServiceAffectationUtilisateur::VerifierGroupeAdministration(Cardinal ANumeroUtilisateur, Cardinal ANumeroGroupe) {
  if (ANumeroGroupe == 0 || ANumeroGroupe != Base()->XiGroupes()->NumeroGroupeAdministration()) return;
  if (!Base()->XiUtilisateurs()->LireArticle(ANumeroUtilisateur).AdminPotentiel)
    throw Exception(ServicesUTI_RS_UtilisateurNonAdministrateur);
}

void TServiceAffectationUtilisateur::Creer(Cardinal ANumeroServeurDonnees, Cardinal ANumeroUtilisateur, Cardinal ANumeroGroupe,
                                           Cardinal& ANumeroCree) {
  VerifierAppelantServicesUTI(Base(), DASU_Gestion);
  // Done before the record is built, so a refused user leaves no assignment behind.
  VerifierGroupeAdministration(ANumeroUtilisateur, ANumeroGroupe);
  TXiAffectationUtilisateur* table = Base()->XiAffectations();
  TypeAffectationUtilisateur a = table->NouvelArticle();
  a.NumeroServeurDonnees = ANumeroServeurDonnees;
  a.NumeroGroupeUtilisateurs = ANumeroGroupe;
  a.NumeroUtilisateur = ANumeroUtilisateur;
  ANumeroCree = table->CreerArticle(a);
  TypeAffectationUtilisateur lu{};
  // The Ident for the notice comes from the record read back; if it is not found, the creation
  // stands without a notice.
  if (table->LireArticleSiExiste(ANumeroCree, lu)) NotifierChangementAffectations(table, GM_Creation, lu.Ident);
}

void TServiceAffectationUtilisateur::ModifierGroupe(Cardinal ANumeroAffectationUtilisateur, Cardinal ANumeroGroupe) {
  VerifierAppelantServicesUTI(Base(), DASU_Gestion);
  TXiAffectationUtilisateur* table = Base()->XiAffectations();
  TypeAffectationUtilisateur a = table->LireArticle(ANumeroAffectationUtilisateur);
  // The group must exist before the administration rule is applied to it. The user for that rule
  // comes from the stored assignment, since the caller gives only the new group.
  Base()->XiGroupes()->VerifierExistence(ANumeroGroupe, false);
  VerifierGroupeAdministration(a.NumeroUtilisateur, ANumeroGroupe);
  a.NumeroGroupeUtilisateurs = ANumeroGroupe;
  table->ModifierArticle(ANumeroAffectationUtilisateur, a);
  NotifierChangementAffectations(table, GM_Modification, a.Ident);
}

// Also the path by which the deletion of a group, a user or a data server removes assignments, one
// call for each. It opens no transaction, so those calls stay within the one their caller opened.
void TServiceAffectationUtilisateur::Supprimer(Cardinal ANumeroAffectationUtilisateur) {
  VerifierAppelantServicesUTI(Base(), DASU_Gestion);
  TXiAffectationUtilisateur* table = Base()->XiAffectations();
  VerifierSuppressionAutorisee(table, ANumeroAffectationUtilisateur);
  // Read before the deletion, after which the record could no longer supply its Ident.
  const Cardinal ident = table->LireArticle(ANumeroAffectationUtilisateur).Ident;
  table->SupprimerArticle(ANumeroAffectationUtilisateur);
  NotifierChangementAffectations(table, GM_Suppression, ident);
}

// ---- Groups ----

void TServiceGroupeUtilisateurs::DefinirProxies() {
  DeclarerService<IServiceGroupeUtilisateurs>(kMasqueServicesUTI, [this](IInfoServiceInvocable* d) {
    TXiGroupeUtilisateurs* groupes = Base()->XiGroupes();
    LierParametreNumero(d, u"Creer", u"ANumeroCree", groupes);
    // These methods share the parameter name of their target, so one loop binds them. A new method
    // that takes a group number needs its name added here.
    for (const char16_t* methode : {u"ModifierAutorisation", u"ModifierNom", u"ModifierDroits", u"ModifierDroitsTousGenresClientMetier",
                                    u"ModifierConnexionAutorisee", u"ModifierOptionsDeconnexionAutomatique", u"Supprimer"})
      LierParametreNumero(d, methode, u"ANumeroGroupeUtilisateurs", groupes);
  });
}

// Raises when a group other than AExclu already has the GA_Admin authorisation, found through the
// authorisation index. Creer passes 0 to exclude none; ModifierAutorisation passes the group
// itself. If group 4 is the Admin group, setting GA_Admin again on 4 passes, while setting it on 7
// raises.
void TServiceGroupeUtilisateurs::VerifierGroupeAdminUnique(Cardinal AExclu) {
  TypeGroupeUtilisateurs cle{};
  cle.Autorisations = GA_Admin;
  for (Cardinal n : TXiGroupeUtilisateurs::ListerParCle(Base()->XiGroupes()->IndexAutorisations(), cle, 1))
    if (n != AExclu) throw Exception(ServicesUTI_RS_GroupeAdminExistant);
}

void TServiceGroupeUtilisateurs::Creer(TypeGenreAutorisation AAutorisation, const String& ANom,
                                       const TypeConnexionAutoriseeGenreClientMetier& AConnexionAutorisee,
                                       const TypeDroitsGenreClientMetier& ADroits, Cardinal& ANumeroCree) {
  VerifierAppelantServicesUTI(Base(), DASU_Gestion);
  // The limit of one group concerns GA_Admin alone; other authorisations can be shared by several
  // groups.
  if (AAutorisation == GA_Admin) VerifierGroupeAdminUnique(0);
  TXiGroupeUtilisateurs* table = Base()->XiGroupes();
  TypeGroupeUtilisateurs g = table->NouvelArticle();
  g.Autorisations = AAutorisation;
  g.Nom = ANom;
  g.ConnexionAutorisee = AConnexionAutorisee;
  g.Droits = ADroits;
  ANumeroCree = table->CreerArticle(g);
  TypeGroupeUtilisateurs lu{};
  if (table->LireArticleSiExiste(ANumeroCree, lu)) NotifierChangementGroupes(table, GM_Creation, lu.Ident);
}

// Common path of the changes to a group: caller's right, read, edit in memory, write, notice. It
// does not call VerifierModificationAutorisee; a method that needs that check makes it first, as
// ModifierNom does. An exception from AModifier leaves the stored group unchanged.
template <class F>
void TServiceGroupeUtilisateurs::Modifier(Cardinal N, F&& AModifier) {
  VerifierAppelantServicesUTI(Base(), DASU_Gestion);
  TXiGroupeUtilisateurs* table = Base()->XiGroupes();
  TypeGroupeUtilisateurs g = table->LireArticle(N);
  AModifier(g);
  table->ModifierArticle(N, g);
  NotifierChangementGroupes(table, GM_Modification, g.Ident);
}

void TServiceGroupeUtilisateurs::ModifierAutorisation(Cardinal ANumeroGroupeUtilisateurs, TypeGenreAutorisation AAutorisation) {
  Modifier(ANumeroGroupeUtilisateurs, [&](TypeGroupeUtilisateurs& g) {
    // The group being changed is excluded from the search, so that confirming the authorisation it
    // already has is not refused.
    if (AAutorisation == GA_Admin) VerifierGroupeAdminUnique(ANumeroGroupeUtilisateurs);
    g.Autorisations = AAutorisation;
  });
}

void TServiceGroupeUtilisateurs::ModifierNom(Cardinal ANumeroGroupeUtilisateurs, const String& ANom) {
  VerifierAppelantServicesUTI(Base(), DASU_Gestion);
  // Renaming is the one group change that also asks whether this record may be modified. The
  // caller's right is tested before it, and again in Modifier.
  VerifierModificationAutorisee(Base()->XiGroupes(), ANumeroGroupeUtilisateurs);
  Modifier(ANumeroGroupeUtilisateurs, [&](TypeGroupeUtilisateurs& g) { g.Nom = ANom; });
}

void TServiceGroupeUtilisateurs::ModifierDroits(Cardinal ANumeroGroupeUtilisateurs, TypeGenreClientMetier AGenreClientMetier,
                                                const TByteDynArray& ADroits) {
  // The kind serves as index into Droits, so a value other than these two is refused before
  // anything is read or indexed.
  if (AGenreClientMetier != GCM_QUILLO && AGenreClientMetier != GCM_VIESCOLAIRE) throw ERangeError(u"Genre de client inconnu");
  Modifier(ANumeroGroupeUtilisateurs, [&](TypeGroupeUtilisateurs& g) { g.Droits[AGenreClientMetier] = ADroits; });
}

void TServiceGroupeUtilisateurs::ModifierDroitsTousGenresClientMetier(Cardinal ANumeroGroupeUtilisateurs,
                                                                      const TypeDroitsGenreClientMetier& ADroits) {
  // Replaces the rights of all client kinds in one write and one notice, where ModifierDroits
  // touches a single entry.
  Modifier(ANumeroGroupeUtilisateurs, [&](TypeGroupeUtilisateurs& g) { g.Droits = ADroits; });
}

void TServiceGroupeUtilisateurs::ModifierConnexionAutorisee(Cardinal ANumeroGroupeUtilisateurs,
                                                            TypeGenreClientMetier AGenreClientMetier, bool AAutorise) {
  // Same guard as in ModifierDroits, here for the index into ConnexionAutorisee.
  if (AGenreClientMetier != GCM_QUILLO && AGenreClientMetier != GCM_VIESCOLAIRE) throw ERangeError(u"Genre de client inconnu");
  Modifier(ANumeroGroupeUtilisateurs, [&](TypeGroupeUtilisateurs& g) { g.ConnexionAutorisee[AGenreClientMetier] = AAutorise; });
}

void TServiceGroupeUtilisateurs::ModifierOptionsDeconnexionAutomatique(Cardinal ANumeroGroupeUtilisateurs, bool AActive,
                                                                       Integer ADelai) {
  // Switch and delay are written together, so no notice goes out between the two. The delay is
  // stored even when AActive is false.
  Modifier(ANumeroGroupeUtilisateurs, [&](TypeGroupeUtilisateurs& g) {
    g.DeconnexionAuto = AActive;
    g.DelaiDeconnexion = ADelai;
  });
}

void TServiceGroupeUtilisateurs::Supprimer(Cardinal ANumeroGroupeUtilisateurs) {
  VerifierAppelantServicesUTI(Base(), DASU_Gestion);
  TXiGroupeUtilisateurs* table = Base()->XiGroupes();
  VerifierSuppressionAutorisee(table, ANumeroGroupeUtilisateurs);
  // The assignments and the group disappear together or not at all.
  EnTransaction([&] {
    const Cardinal ident = table->LireArticle(ANumeroGroupeUtilisateurs).Ident;
    Ref<IServiceAffectationUtilisateur> affectations = Service<IServiceAffectationUtilisateur>();
    // The assignments of the group are deleted, not reset to group 0: their users lose the link to
    // the data server as well. They go before the group so that none is left naming a deleted one.
    for (Cardinal a : Base()->XiAffectations()->ListerDuGroupe(ANumeroGroupeUtilisateurs)) affectations->Supprimer(a);
    table->SupprimerArticle(ANumeroGroupeUtilisateurs);
    NotifierChangementGroupes(table, GM_Suppression, ident);
  });
}

// ---- Users ----

void TServiceUtilisateur::DefinirProxies() {
  DeclarerService<IServiceUtilisateur>(kMasqueServicesUTI, [this](IInfoServiceInvocable* d) {
    TXiUtilisateur* utilisateurs = Base()->XiUtilisateurs();
    LierParametreNumero(d, u"Creer", u"ANumeroCree", utilisateurs);
    for (const char16_t* methode :
         {u"ModifierCivilite", u"ModifierNom", u"ModifierPrenom", u"ModifierLogin", u"ModifierMotDePasse",
          u"ModifierAdminPotentiel", u"ModifierMDPModifiable", u"ModifierEmail", u"ModifierTelephonePortable",
          u"ModifierTelephoneFixe", u"ModifierIdentifiantLDAP", u"ModifierIdentifiantCAS", u"CreerBrisquelUtilisateur",
          u"Supprimer"})
      LierParametreNumero(d, methode, u"ANumeroUtilisateur", utilisateurs);
    // Here the numbers are the elements of an array, so the binding names the path to them instead
    // of a plain parameter.
    LierParametreNumero(d, u"EffacerIdentifiantCASTableau", u"ATableauUtilisateurs.Elements", utilisateurs);
  });
}

void TServiceUtilisateur::Creer(const String& ACivilite, const String& ANom, const String& APrenom, const TypeLoginChiffre& ALogin,
                                TypeGenreUtilisateur AGenre, Cardinal& ANumeroCree) {
  VerifierAppelantServicesUTI(Base(), DASU_Gestion);
  TXiUtilisateur* table = Base()->XiUtilisateurs();
  // Any kind other than GU_Standard may exist once only. The search by the kind index returns 0
  // when there is no such user yet.
  if (AGenre != GU_Standard) {
    TypeUtilisateur cle{};
    cle.GenreUtilisateur = AGenre;
    if (TXiUtilisateur::ChercherParCle(table->IndexGenre(), cle) != 0) throw Exception(ServicesUTI_RS_GenreUniqueExistant);
  }
  // The tests run in the order kind, name, login, and the first that fails gives the message.
  // Nothing has been written at this point.
  if (ANom.empty()) throw Exception(ServicesUTI_RS_NomObligatoire);
  // TypeLoginChiffre is a wrapper, so emptiness is tested on the value it returns.
  if (ALogin.GetValeur().empty()) throw Exception(ServicesUTI_RS_LoginObligatoire);
  TypeUtilisateur u = table->NouvelArticle();
  u.Civilite = ACivilite;
  u.Nom = ANom;
  u.Prenom = APrenom;
  u.LoginUtilisateur = ALogin;
  u.GenreUtilisateur = AGenre;
  // ModifierMotDePasse reads this flag when users change their own password. For other kinds it
  // keeps what NouvelArticle gives.
  if (AGenre == GU_SuperUtilisateur) u.MDPModifiable = true;
  ANumeroCree = table->CreerArticle(u);
  TypeUtilisateur lu{};
  if (table->LireArticleSiExiste(ANumeroCree, lu)) NotifierChangementUtilisateurs(table, GM_Creation, lu.Ident);
}

// Reads, edits, writes and notifies, but checks no right, unlike the Modifier of the other classes
// here. A method that uses it must test the caller first, or inside AModifier as
// ModifierMotDePasse does; a new method that forgets this would be open to any caller.
template <class F>
void TServiceUtilisateur::Modifier(Cardinal N, F&& AModifier) {
  TXiUtilisateur* table = Base()->XiUtilisateurs();
  TypeUtilisateur u = table->LireArticle(N);
  AModifier(u);
  table->ModifierArticle(N, u);
  NotifierChangementUtilisateurs(table, GM_Modification, u.Ident);
}

void TServiceUtilisateur::ModifierCivilite(Cardinal ANumeroUtilisateur, const String& ACivilite) {
  VerifierAppelantServicesUTI(Base(), DASU_Gestion);
  Modifier(ANumeroUtilisateur, [&](TypeUtilisateur& u) { u.Civilite = ACivilite; });
}

void TServiceUtilisateur::ModifierNom(Cardinal ANumeroUtilisateur, const String& ANom) {
  VerifierAppelantServicesUTI(Base(), DASU_Gestion);
  // Same rule as in Creer, so a name cannot be emptied afterwards either. It is tested before the
  // user is read.
  if (ANom.empty()) throw Exception(ServicesUTI_RS_NomObligatoire);
  Modifier(ANumeroUtilisateur, [&](TypeUtilisateur& u) { u.Nom = ANom; });
}

void TServiceUtilisateur::ModifierPrenom(Cardinal ANumeroUtilisateur, const String& APrenom) {
  VerifierAppelantServicesUTI(Base(), DASU_Gestion);
  Modifier(ANumeroUtilisateur, [&](TypeUtilisateur& u) { u.Prenom = APrenom; });
}

void TServiceUtilisateur::ModifierLogin(Cardinal ANumeroUtilisateur, const TypeLoginChiffre& ALogin) {
  VerifierAppelantServicesUTI(Base(), DASU_Gestion);
  // A login can be replaced but not removed; the rule is that of Creer.
  if (ALogin.GetValeur().empty()) throw Exception(ServicesUTI_RS_LoginObligatoire);
  Modifier(ANumeroUtilisateur, [&](TypeUtilisateur& u) { u.LoginUtilisateur = ALogin; });
}

// The permission depends on the target user's own record, so it is tested in the lambda, once that
// record is read and before the password is replaced. It takes the place of the DASU_Gestion check
// made by the other changes.
void TServiceUtilisateur::ModifierMotDePasse(Cardinal ANumeroUtilisateur, const TypeMotDePasseChiffre& AMotDePasse) {
  Modifier(ANumeroUtilisateur, [&](TypeUtilisateur& u) {
    Ref<IGestionUtilisateurConnecte> connecte = ObtenirIGestionUtilisateurConnecte();
    // A super user may change any password; others only their own, and only while MDPModifiable is
    // set. The comparison uses Ident, not the record number, because that is what the connected
    // user's context supplies.
    const bool autorise =
        connecte->EstSuperUtilisateur() || (connecte->GetIdentUtilisateur() == u.Ident && u.MDPModifiable);
    if (!autorise) throw Exception(ServicesUTI_RS_ModificationMotDePasseRefusee);
    u.MotDePasse = AMotDePasse;
  });
}

// Sets the flag that VerifierGroupeAdministration reads when an assignment is created or moved to
// the administration group.
void TServiceUtilisateur::ModifierAdminPotentiel(Cardinal ANumeroUtilisateur, bool AAdminPotentiel) {
  VerifierAppelantServicesUTI(Base(), DASU_Gestion);
  Modifier(ANumeroUtilisateur, [&](TypeUtilisateur& u) { u.AdminPotentiel = AAdminPotentiel; });
}

// Sets the flag that decides whether the user may change their own password; a super user is not
// bound by it.
void TServiceUtilisateur::ModifierMDPModifiable(Cardinal ANumeroUtilisateur, bool AMDPModifiable) {
  VerifierAppelantServicesUTI(Base(), DASU_Gestion);
  Modifier(ANumeroUtilisateur, [&](TypeUtilisateur& u) { u.MDPModifiable = AMDPModifiable; });
}

void TServiceUtilisateur::ModifierEmail(Cardinal ANumeroUtilisateur, const String& AEmail) {
  VerifierAppelantServicesUTI(Base(), DASU_Gestion);
  Modifier(ANumeroUtilisateur, [&](TypeUtilisateur& u) { u.Email = AEmail; });
}

void TServiceUtilisateur::ModifierTelephonePortable(Cardinal ANumeroUtilisateur, const String& ATelPortable) {
  VerifierAppelantServicesUTI(Base(), DASU_Gestion);
  Modifier(ANumeroUtilisateur, [&](TypeUtilisateur& u) { u.NumTelephonePortable = ATelPortable; });
}

void TServiceUtilisateur::ModifierTelephoneFixe(Cardinal ANumeroUtilisateur, const String& ATelFixe) {
  VerifierAppelantServicesUTI(Base(), DASU_Gestion);
  Modifier(ANumeroUtilisateur, [&](TypeUtilisateur& u) { u.NumTelephoneFixe = ATelFixe; });
}

void TServiceUtilisateur::ModifierIdentifiantLDAP(Cardinal ANumeroUtilisateur, const String& AIdentifiantLDAP) {
  VerifierAppelantServicesUTI(Base(), DASU_Gestion);
  // Stored directly: unlike the CAS identifier, this method looks for no other holder and accepts
  // the replacement of one value by another.
  Modifier(ANumeroUtilisateur, [&](TypeUtilisateur& u) { u.IdentifiantLDAP = AIdentifiantLDAP; });
}

void TServiceUtilisateur::ModifierIdentifiantCAS(Cardinal ANumeroUtilisateur, const String& AIdentifiantCAS) {
  VerifierAppelantServicesUTI(Base(), DASU_Gestion);
  ModifierIdentifiantCASSansControle(ANumeroUtilisateur, AIdentifiantCAS);
}

// Does no caller check of its own, so its callers must. ModifierIdentifiantCAS and
// EffacerIdentifiantCASTableau both make it before calling, the latter once for its whole list.
void TServiceUtilisateur::ModifierIdentifiantCASSansControle(Cardinal ANumeroUtilisateur, const String& AIdentifiantCAS) {
  TXiUtilisateur* table = Base()->XiUtilisateurs();
  // An empty identifier means none and may be shared by many users, so only a real value is
  // searched for.
  if (!AIdentifiantCAS.empty()) {
    TypeUtilisateur cle{};
    cle.IdentifiantCAS = AIdentifiantCAS;
    const Cardinal titulaire = TXiUtilisateur::ChercherParCle(table->IndexIdentifiantCAS(), cle);
    // Finding the user itself is no conflict: giving a user the value it already has passes.
    if (titulaire != 0 && titulaire != ANumeroUtilisateur) throw Exception(ServicesUTI_RS_IdentifiantCASDejaAffecte);
  }
  Modifier(ANumeroUtilisateur, [&](TypeUtilisateur& u) {
    // A value in place cannot be swapped directly; it must be emptied first. From "a", the value
    // "b" is refused, while "a" and the empty string are accepted; once emptied, "b" is accepted.
    if (!u.IdentifiantCAS.empty() && !AIdentifiantCAS.empty() && u.IdentifiantCAS != AIdentifiantCAS)
      throw Exception(ServicesUTI_RS_IdentifiantCASDejaRenseigne);
    u.IdentifiantCAS = AIdentifiantCAS;
  });
}

void TServiceUtilisateur::EffacerIdentifiantCASTableau(const std::vector<Cardinal>& ATableauUtilisateurs) {
  VerifierAppelantServicesUTI(Base(), DASU_Gestion);
  // The empty string passes both tests of the shared method, so this clears whatever was there.
  // Each user gets its own write and notice, in list order, and an exception ends the loop at that
  // user. An empty list changes nothing.
  for (Cardinal n : ATableauUtilisateurs) ModifierIdentifiantCASSansControle(n, String());
}

void TServiceUtilisateur::CreerBrisquelUtilisateur(Cardinal ANumeroUtilisateur, const String& AEmail,
                                                   const TypeMotDePasseChiffre& AMotDePasse) {
  VerifierAppelantServicesUTI(Base(), DASU_Gestion);
  // The account is created inside the lambda, after the user has been read, so a failed read
  // creates no account. If the account creation raises, the user is not written.
  Modifier(ANumeroUtilisateur, [&](TypeUtilisateur& u) {
    Cardinal numero = 0;
    // This goes through the account service, which makes its own check with DASU_Brisquel; the
    // caller therefore has to pass both checks.
    Service<IServiceBrisquel>()->Creer(AEmail, AMotDePasse, numero);
    // Links the user to the new account, replacing any number held before. The account still
    // awaits creation at this moment: its state is EBQ_DemandeCreation.
    u.NumeroBrisquel = numero;
  });
}

void TServiceUtilisateur::Supprimer(Cardinal ANumeroUtilisateur) {
  VerifierAppelantServicesUTI(Base(), DASU_Gestion);
  TXiUtilisateur* table = Base()->XiUtilisateurs();
  VerifierSuppressionAutorisee(table, ANumeroUtilisateur);
  EnTransaction([&] {
    Ref<IServiceAffectationUtilisateur> affectations = Service<IServiceAffectationUtilisateur>();
    // The user's assignments on all data servers go first, each with its own notice, so that none
    // is left pointing to a deleted user.
    for (Cardinal a : Base()->XiAffectations()->ListerDeLUtilisateur(ANumeroUtilisateur)) affectations->Supprimer(a);
    // The Ident must be read before the next line removes the record.
    const Cardinal ident = table->LireArticle(ANumeroUtilisateur).Ident;
    table->SupprimerArticle(ANumeroUtilisateur);
    NotifierChangementUtilisateurs(table, GM_Suppression, ident);
  });
}

// ---- Online accounts ----

void TServiceBrisquel::DefinirProxies() {
  // Unlike the other services of this file, this one is declared for every client bit; who may
  // call is decided by the DASU_Brisquel check in Creer and Modifier.
  DeclarerService<IServiceBrisquel>(kMasqueTousClients, [this](IInfoServiceInvocable* d) {
    LierParametreNumero(d, u"Creer", u"ANumeroCree", FTable);
    for (const char16_t* methode : {u"ModifierSurSuccesCreation", u"ModifierSurEchecCreation", u"ModifierEmail", u"ModifierMotDePasse"})
      LierParametreNumero(d, methode, u"ANumeroBrisquel", FTable);
  });
}

void TServiceBrisquel::Creer(const String& AEmail, const TypeMotDePasseChiffre& AMotDePasse, Cardinal& ANumeroCree) {
  VerifierAppelantServicesUTI(Base(), DASU_Brisquel);
  // This class sends no change notice itself. A transaction surrounds each write, in Creer as in
  // Modifier.
  EnTransaction([&] {
    TypeBrisquel b = FTable->NouvelArticle();
    b.Email = AEmail;
    b.MotDePasse = AMotDePasse;
    // First state of an account. ModifierSurSuccesCreation then brings it to EBQ_Normal, or
    // ModifierSurEchecCreation to EBQ_EchecCreation.
    b.Etat = EBQ_DemandeCreation;
    ANumeroCree = FTable->CreerArticle(b);
  });
}

// Both checks run before the transaction opens. Read, edit and write are inside it, so an
// exception from AModifier ends the block with nothing written.
template <class F>
void TServiceBrisquel::Modifier(Cardinal N, F&& AModifier) {
  VerifierAppelantServicesUTI(Base(), DASU_Brisquel);
  VerifierModificationAutorisee(FTable, N);
  EnTransaction([&] {
    TypeBrisquel b = FTable->LireArticle(N);
    AModifier(b);
    FTable->ModifierArticle(N, b);
  });
}

Ref<IResultat> TServiceBrisquel::ModifierSurSuccesCreation(Cardinal ANumeroBrisquel, const String& AGuid) {
  Modifier(ANumeroBrisquel, [&](TypeBrisquel& b) {
    // The GUID and the normal state are saved in the same write, so an account is not seen as
    // normal without the GUID received for it.
    b.Guid = AGuid;
    b.Etat = EBQ_Normal;
  });
  // The methods that change an account return a null result; failure is reported by exception.
  return nullptr;
}

Ref<IResultat> TServiceBrisquel::ModifierSurEchecCreation(Cardinal ANumeroBrisquel, const String& AErreur) {
  Modifier(ANumeroBrisquel, [&](TypeBrisquel& b) {
    // The error text is kept beside the failed state. Guid is left as it was.
    b.Details = AErreur;
    b.Etat = EBQ_EchecCreation;
  });
  return nullptr;
}

Ref<IResultat> TServiceBrisquel::ModifierEmail(Cardinal ANumeroBrisquel, const String& AEmail) {
  // Changes the address alone: the state stays, so this does not ask for the account to be created
  // again.
  Modifier(ANumeroBrisquel, [&](TypeBrisquel& b) { b.Email = AEmail; });
  return nullptr;
}

Ref<IResultat> TServiceBrisquel::ModifierMotDePasse(Cardinal ANumeroBrisquel, const TypeMotDePasseChiffre& AMotDePasse) {
  // The password is stored in the wrapper type it arrives in. As with the address, the state does
  // not move.
  Modifier(ANumeroBrisquel, [&](TypeBrisquel& b) { b.MotDePasse = AMotDePasse; });
  return nullptr;
}

// ---- Built-in articles ----

Cardinal TCreationArticlesUtilisateursServices::CreerUtilisateur(const String& ACivilite, const String& ANom, const String& APrenom,
                                                                 const TypeLoginChiffre& ALogin, TypeGenreUtilisateur AGenre) {
  Cardinal numero = 0;
  // Creation goes through the registered service, not the table, so built-in users obey the same
  // rules: one user per special kind, no empty name or login, and a notice sent. A refusal comes
  // out as an exception, not as a returned 0.
  FListe->GetServiceParType<IServiceUtilisateur>()->Creer(ACivilite, ANom, APrenom, ALogin, AGenre, numero);
  return numero;
}

Cardinal TCreationArticlesUtilisateursServices::CreerGroupe(TypeGenreAutorisation AAutorisation, const String& ANom,
                                                            const TypeConnexionAutoriseeGenreClientMetier& AConnexionAutorisee,
                                                            const TypeDroitsGenreClientMetier& ADroits) {
  Cardinal numero = 0;
  // The rule of a single GA_Admin group applies here too: asking for a second one raises.
  FListe->GetServiceParType<IServiceGroupeUtilisateurs>()->Creer(AAutorisation, ANom, AConnexionAutorisee, ADroits, numero);
  return numero;
}
