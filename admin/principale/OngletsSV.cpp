/*
 * Builds the controller's four tabs and their views, and keeps the table that links frame class
 * names to the functions that make the frames. CreerOngletsSV constructs the tabs; each
 * constructor passes its caption and supervisor flag to TOngletSV, which sets the handlers, then
 * adds its views through AjouterAffichage. A request to enter a tab or view goes through these
 * handlers to the window, which answers on open entries, the lock and rights. The supervisor flag
 * is used twice: in the rights check of PeutEtreActive, and in AppliquerActifsOnglets, which sets
 * the active flags.
 */
#include "admin/principale/OngletsSV.h"

#include <map>

#include "foundation/support/ResourceString.h"
#include "platform/vcl/controles/Control.h"
#include "ui/controls/onglets/Onglet.h"

RESOURCESTRING(OngletsSV_RS_Plannings, u"Plannings");
RESOURCESTRING(OngletsSV_RS_UtilisateursDuReseau, u"Utilisateurs du réseau");
RESOURCESTRING(OngletsSV_RS_AdresseDeConnexion, u"Adresse de connexion");
RESOURCESTRING(OngletsSV_RS_Securite, u"Sécurité");
RESOURCESTRING(OngletsSV_RS_Liste, u"Liste");
RESOURCESTRING(OngletsSV_RS_AfficherLaListe, u"Afficher la liste");
RESOURCESTRING(OngletsSV_RS_ListeUtilisateurs, u"Liste des utilisateurs du réseau");
RESOURCESTRING(OngletsSV_RS_AfficherListeUtilisateurs, u"Afficher la liste des utilisateurs du réseau");
RESOURCESTRING(OngletsSV_RS_ProfilsUtilisation, u"Profils d'utilisation");
RESOURCESTRING(OngletsSV_RS_AfficherProfilsUtilisation, u"Afficher les profils d'utilisation");
RESOURCESTRING(OngletsSV_RS_AffectationUtilisateurs, u"Affectation des utilisateurs");
RESOURCESTRING(OngletsSV_RS_AffecterUtilisateurs, u"Affecter les utilisateurs aux profils");
RESOURCESTRING(OngletsSV_RS_ParametrerConnexion, u"Paramétrer la connexion au contrôleur");
RESOURCESTRING(OngletsSV_RS_GererConnexionParAdresse, u"Gérer la connexion par adresse");
RESOURCESTRING(OngletsSV_RS_ListeConnexions, u"Liste des connexions");
RESOURCESTRING(OngletsSV_RS_AfficherDernieresConnexions, u"Afficher la liste des dernières connexions");

namespace {

// The map is built on the first call, so a screen may register from a static initializer whatever
// the order in which the source files are initialized. Access to it has no lock.
std::map<String, TClasseFiche>& ClassesFiches() {
  static std::map<String, TClasseFiche> classes;
  return classes;
}

}  // namespace

// A second registration under the same name replaces the first. Registering an empty function has
// the same effect for a view as registering none.
void EnregistrerClasseFiche(const String& ANomClasse, TClasseFiche AClasse) { ClassesFiches()[ANomClasse] = std::move(AClasse); }

void RetirerClasseFiche(const String& ANomClasse) { ClassesFiches().erase(ANomClasse); }

// Returns a copy, so the caller's function stays valid even if the name is removed or replaced
// while the frame is being made.
TClasseFiche ClasseFicheEnregistree(const String& ANomClasse) {
  const auto trouvee = ClassesFiches().find(ANomClasse);
  return trouvee != ClassesFiches().end() ? trouvee->second : TClasseFiche();
}

// Keeps AFenetre by reference, and the handlers capture this tab: the window must outlive the
// handlers' use. The handlers are set here, before a subclass constructor adds its views, because
// AjouterAffichage reuses OnActivation.
TOngletSV::TOngletSV(TOnglets* AOnglets, const String& AIdentifiant, const String& ALibelle, bool ASuperviseur,
                     IFenetreOngletsSV& AFenetre)
    : TKvOnglet(AOnglets, AIdentifiant), FFenetre(AFenetre), FSuperviseur(ASuperviseur) {
  SetTextes(ALibelle);
  OnAvantActivation = [this](TObjetAffichage*, bool, bool& AActivate) { AActivate = PeutEtreActive(); };
  // The lock state is read after the activation, since the check made before it may have unlocked
  // the administration.
  OnActivation = [this](TObjetAffichage*, bool, bool) { FFenetre.MettreAJourOnglets(FFenetre.EstVerrouille()); };
}

bool TOngletSV::PeutEtreActive() {
  // Tested first, so that an inactive tab is refused without the identification dialog appearing.
  if (!Actif()) return false;
  // While locked this is the password dialog, which unlocks on success.
  return FFenetre.VerifierDroitsAdministration(FSuperviseur, 0, false);
}

TAffichageSV* TOngletSV::AjouterAffichage(const String& AIdentifiant, const String& ALibelle, const String& AImage,
                                          const String& AConseil, const String& ANomClasseFiche, bool ACouranteAuDebut) {
  auto* affichage = new TAffichageSV(GetAffichages(), AIdentifiant);
  affichage->SetTextes(ALibelle, String(), AConseil);
  affichage->SetImage(ChargerImage(AImage));
  // The class is looked up when the frame is made: a screen registered after the window counts.
  affichage->SetClasseFiche([ANomClasseFiche](TWinControl* AOwner) -> std::unique_ptr<TWinControl> {
    const TClasseFiche classe = ClasseFicheEnregistree(ANomClasseFiche);
    return classe ? classe(AOwner) : nullptr;
  });
  // Done before the two handlers below are set, so that building the tab cannot open the
  // identification dialog or call back a window still under construction.
  if (ACouranteAuDebut) affichage->Activer(false, false);
  affichage->OnAvantActivation = [this](TObjetAffichage*, bool, bool& AActivate) {
    // Asked before the lock: with an entry open, the first click only abandons it and is refused,
    // and the next click goes on to the lock test.
    if (FFenetre.SortirSiEnSaisie()) {
      AActivate = false;
    } else if (FFenetre.EstVerrouille()) {
      // The view has no rights level of its own: it takes the tab's active flag and supervisor
      // flag.
      AActivate = PeutEtreActive();
    } else {
      // Unlocked, this handler asks for no rights; they are asked by the tab's own handler.
      AActivate = true;
    }
  };
  affichage->OnActivation = OnActivation;
  return affichage;
}

TOngletPlannings::TOngletPlannings(TOnglets* AOnglets, const String& AIdentifiant, IFenetreOngletsSV& AFenetre)
    : TOngletSV(AOnglets, AIdentifiant, OngletsSV_RS_Plannings.Texte(), false, AFenetre) {
  TAffichageSV* liste = AjouterAffichage(IdAffichageListe, OngletsSV_RS_Liste.Texte(), u"AffichageListe",
                                         OngletsSV_RS_AfficherLaListe.Texte(), u"TFrameListeServeursPlanning", true);
  GetAffichages()->SetAffichageCourant(liste);
}

TOngletUtilisateurs::TOngletUtilisateurs(TOnglets* AOnglets, const String& AIdentifiant, IFenetreOngletsSV& AFenetre)
    : TOngletSV(AOnglets, AIdentifiant, OngletsSV_RS_UtilisateursDuReseau.Texte(), false, AFenetre) {
  // The first view here is identified by "LST_UTIL", not IdAffichageListe, so a caller that names
  // this view must use that text.
  AjouterAffichage(u"LST_UTIL", OngletsSV_RS_ListeUtilisateurs.Texte(), u"AffichageListe",
                   OngletsSV_RS_AfficherListeUtilisateurs.Texte(), u"TFicheListeUtilisateurs", true);
  AjouterAffichage(u"LST_PRF_UTIL", OngletsSV_RS_ProfilsUtilisation.Texte(), u"AffichageProfilAutorisation",
                   OngletsSV_RS_AfficherProfilsUtilisation.Texte(), u"TFicheProfilsUtilisateurs", false);
  AjouterAffichage(u"AFF_UTL", OngletsSV_RS_AffectationUtilisateurs.Texte(), u"AffichageAffectation",
                   OngletsSV_RS_AffecterUtilisateurs.Texte(), u"TFicheListesAffectationUtilisateurs", false);
}

TOngletParametresConnexion::TOngletParametresConnexion(TOnglets* AOnglets, const String& AIdentifiant,
                                                       IFenetreOngletsSV& AFenetre)
    : TOngletSV(AOnglets, AIdentifiant, OngletsSV_RS_AdresseDeConnexion.Texte(), true, AFenetre) {
  // The same identifier serves in several tabs, so a view is designated by its tab and view
  // identifiers together.
  AjouterAffichage(IdAffichageListe, OngletsSV_RS_ParametrerConnexion.Texte(), u"AffichageParametres",
                   OngletsSV_RS_ParametrerConnexion.Texte(), u"TFicheParametresControleur", true);
}

TOngletParametresSecurite::TOngletParametresSecurite(TOnglets* AOnglets, const String& AIdentifiant,
                                                     IFenetreOngletsSV& AFenetre)
    : TOngletSV(AOnglets, AIdentifiant, OngletsSV_RS_Securite.Texte(), true, AFenetre) {
  AjouterAffichage(IdAffichageListe, OngletsSV_RS_GererConnexionParAdresse.Texte(), u"AffichageParametres",
                   OngletsSV_RS_GererConnexionParAdresse.Texte(), u"TFicheParametreSecuriteClientServeur", true);
  AjouterAffichage(u"RECAPITULATIF", OngletsSV_RS_ListeConnexions.Texte(), u"AffichageListe",
                   OngletsSV_RS_AfficherDernieresConnexions.Texte(), u"TFichePanneauControleSecuriteClientServeur", false);
}

void CreerOngletsSV(TGroupeDeTravailSV& AGroupe, IFenetreOngletsSV& AFenetre) {
  TOnglets* onglets = AGroupe.Onglets();
  new TOngletPlannings(onglets, TOngletPlannings::Identifiant, AFenetre);
  new TOngletUtilisateurs(onglets, TOngletUtilisateurs::Identifiant, AFenetre);
  new TOngletParametresConnexion(onglets, TOngletParametresConnexion::Identifiant, AFenetre);
  new TOngletParametresSecurite(onglets, TOngletParametresSecurite::Identifiant, AFenetre);
}

// Example: with all four tabs active and ARestreintsActifs false, the two supervisor tabs become
// inactive and the result is true; the same call repeated changes nothing and returns false.
bool AppliquerActifsOnglets(TOnglets& AOnglets, bool ARestreintsActifs) {
  bool change = false;
  for (int i = 0; i < AOnglets.Nombre(); ++i) {
    auto* onglet = dynamic_cast<TOngletSV*>(AOnglets.GetItemFromIndex(unsigned(i)));
    // An item that is not a TOngletSV has no supervisor flag, so its active flag is left as it is.
    if (onglet == nullptr) continue;
    const bool actif = !onglet->Superviseur() || ARestreintsActifs;
    if (onglet->Actif() != actif) {
      TSetupObjetAffichage::SetActif(onglet, actif);
      change = true;
    }
  }
  return change;
}
