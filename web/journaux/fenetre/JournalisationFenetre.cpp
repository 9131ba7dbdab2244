#include "web/journaux/fenetre/JournalisationFenetre.h"

#include "comm/utilisateur/GestionUtilisateurConnecte.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "userbase/acces/AccesBaseUtilisateurs.h"
#include "userbase/tables/XiAffectationUtilisateur.h"
#include "userbase/tables/XiGroupeUtilisateurs.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "userbase/tables/XiUtilisateur.h"
#include "web/journaux/JournalisationAdministration.h"

RESOURCESTRING(JournalisationFenetre_RS_Echec, u"Échec : %s");
RESOURCESTRING(JournalisationFenetre_RS_AdresseLocale, u"locale");
RESOURCESTRING(JournalisationFenetre_RS_NonIdentifie, u"non identifié");
RESOURCESTRING(JournalisationFenetre_RS_Numero, u"n°%d");
RESOURCESTRING(JournalisationFenetre_RS_ActionUtilisateur, u"%s de l'utilisateur %s");
// The three marks are filled by position: user, profile, planning. A reworded text must keep that
// order, here and in the removal below, or the names land in the wrong places.
RESOURCESTRING(JournalisationFenetre_RS_Affectation, u"Affectation de l'utilisateur %s au profil %s du planning %s");
RESOURCESTRING(JournalisationFenetre_RS_RetraitAffectation, u"Retrait de l'utilisateur %s du profil %s du planning %s");

namespace {

// The login of the user the window acts for; "non identifié" while nobody is.
String CompteFenetre() {
  String login;
  Ref<IGestionUtilisateurConnecte> connecte;
  try {
    if (EssayerObtenirIGestionUtilisateurConnecte(connecte) && connecte) login = connecte->GetLogin().GetValeur();
  } catch (const std::exception&) {
    // Whatever failed, the login is left empty, which the return below turns into the "non
    // identifié" text.
    login.clear();
  }
  return !login.empty() ? login : JournalisationFenetre_RS_NonIdentifie.Texte();
}

String Numero(Cardinal ANumero) { return Format(JournalisationFenetre_RS_Numero.Texte(), {Integer(ANumero)}); }

// F(record) of the article ANumero of ATable, or its number.
template <class TRecord, class TTable, class F>
String NomArticle(TTable* ATable, Cardinal ANumero, F ANom) {
  TRecord article{};
  try {
    // A null table, a missing article, an exception and an empty name all end the same way, with
    // the number: article 12 reads "n°12".
    if (ATable != nullptr && ATable->LireArticleSiExiste(ANumero, article)) {
      String nom = ANom(article);
      if (!nom.empty()) return nom;
    }
  } catch (const std::exception&) {
  }
  return Numero(ANumero);
}

}  // namespace

bool JournaliserActionFenetre(bool AReussi, const String& AAction) {
  // A named local rather than a temporary, so that it lives until the function returns and
  // therefore spans the journal call below.
  const TContexteAppelantAdministration appelant({CompteFenetre(), JournalisationFenetre_RS_AdresseLocale.Texte()});
  // The finished sentence goes in as an argument, not as the format, so a percent sign in a login
  // is not taken for a mark. A failed "Création de l'utilisateur dupont" gives status 2 and "Échec
  // : Création de l'utilisateur dupont".
  JournaliserAdministration(u"HIST", AReussi ? 0 : 2,
                            AReussi ? AAction : Format(JournalisationFenetre_RS_Echec.Texte(), {AAction}));
  // Handed back unchanged, so a caller can journal a result and return it in one expression.
  return AReussi;
}

String NomUtilisateurJournal(Cardinal ANumero) {
  return NomArticle<TypeUtilisateur>(GetXiUtilisateur(), ANumero,
                                     [](const TypeUtilisateur& u) { return u.LoginUtilisateur.GetValeur(); });
}

String NomProfilJournal(Cardinal ANumero) {
  return NomArticle<TypeGroupeUtilisateurs>(GetXiGroupeUtilisateurs(), ANumero,
                                            [](const TypeGroupeUtilisateurs& g) { return g.Nom; });
}

String NomPlanningJournal(Cardinal ANumero) {
  return NomArticle<TypeServeurDonnees>(GetXiServeurDonnees(), ANumero,
                                        [](const TypeServeurDonnees& s) { return s.NomSysteme; });
}

bool JournaliserActionUtilisateur(bool AReussi, const String& AAction, const String& ALogin) {
  return JournaliserActionFenetre(AReussi, Format(JournalisationFenetre_RS_ActionUtilisateur.Texte(), {AAction, ALogin}));
}

// The names are looked up for a failed assignment too, so a number that matches no article still
// shows in the line as that number.
bool JournaliserAffectation(bool AReussi, Cardinal AUtilisateur, Cardinal AProfil, Cardinal AServeurDonnees) {
  return JournaliserActionFenetre(AReussi, Format(JournalisationFenetre_RS_Affectation.Texte(),
                                                  {NomUtilisateurJournal(AUtilisateur), NomProfilJournal(AProfil),
                                                   NomPlanningJournal(AServeurDonnees)}));
}

// Takes the record rather than a key because the three numbers must outlast the removed row. The
// names are read only now, so a user, profile or planning deleted in the meantime appears by its
// number.
bool JournaliserRetraitAffectation(bool AReussi, const TypeAffectationUtilisateur& AAffectation) {
  return JournaliserActionFenetre(AReussi, Format(JournalisationFenetre_RS_RetraitAffectation.Texte(),
                                                  {NomUtilisateurJournal(AAffectation.NumeroUtilisateur),
                                                   NomProfilJournal(AAffectation.NumeroGroupeUtilisateurs),
                                                   NomPlanningJournal(AAffectation.NumeroServeurDonnees)}));
}
