/*
 * Checks the services that create, modify and delete servers, groups, users and assignments, by
 * calling them and reading the tables back. The constructor registers every check; each one builds
 * its own articles through the shared creation helpers, which note the new numbers in lists, and
 * TearDown deletes what remains in those lists. A refusal is expected as an exception and tested
 * through VerifierRefus. A missing service ends a check as not implemented, and a base limited to
 * a single data server takes separate branches, because creating, deleting or changing the state
 * of that server must be refused there.
 */
#include "application/autocontrole/TestServicesBaseUtilisateurs.h"

#include "application/autocontrole/RandomMot.h"
#include "comm/fil/UtilitairesReseau.h"
#include "comm/proxies/ListeProxies.h"
#include "foundation/support/ResourceString.h"
#include "userbase/base/BaseXiUTI.h"
#include "userbase/services/InterfacesServicesServeurs.h"
#include "userbase/services/InterfacesServicesUTI.h"
#include "userbase/tables/XiAffectationUtilisateur.h"
#include "userbase/tables/XiGroupeUtilisateurs.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "userbase/tables/XiServeurSecondaire.h"
#include "userbase/tables/XiUtilisateur.h"

RESOURCESTRING(TestServicesBU_RS_NettoyageTearDown, u"Problème nettoyage au TearDown");
RESOURCESTRING(TestServicesBU_RS_TestAnnule, u"Test annulé");
RESOURCESTRING(TestServicesBU_RS_AttenteEtat,
               u"Le ServeurDonnées \"%s\" est dans l'état \"%s\" au lieu de \"%s\".\nAttendre encore ?");
RESOURCESTRING(TestServicesBU_RS_CreationServeurDonnees, u"Impossible de créer un Serveur Données");
RESOURCESTRING(TestServicesBU_RS_MonoServeurSansServeur, u"On est en monoServeur mais aucun ServeurDonnées n'est créé !!!");
RESOURCESTRING(TestServicesBU_RS_CreationGroupe, u"Impossible de créer un GroupeUtilisateurs");
RESOURCESTRING(TestServicesBU_RS_CreationUtilisateur, u"Impossible de créer un Utilisateur");
RESOURCESTRING(TestServicesBU_RS_CreationAffectation, u"Impossible de créer une AffectationUtilisateur");
RESOURCESTRING(TestServicesBU_RS_DoublonNom, u"doublon non autorisé sur le nom");
RESOURCESTRING(TestServicesBU_RS_DoublonGenreAdmin, u"doublon non autorisé sur le genre Admin");
RESOURCESTRING(TestServicesBU_RS_DoublonLogin, u"doublon non autorisé sur le login");
RESOURCESTRING(TestServicesBU_RS_DoublonGenres, u"doublon non autorisé sur certains genres");
RESOURCESTRING(TestServicesBU_RS_DoublonNomPrenom, u"doublon non autorisé sur le nom/prénom");
RESOURCESTRING(TestServicesBU_RS_CreationMonoServeur, u"On ne doit pas pouvoir créer de ServeurDonnées en monoServeur");
RESOURCESTRING(TestServicesBU_RS_DoublonNomSysteme, u"doublon non autorisé sur le nom système");
RESOURCESTRING(TestServicesBU_RS_DoublonNomPublie, u"doublon non autorisé sur le nom publié");
RESOURCESTRING(TestServicesBU_RS_EtatMonoServeur, u"On ne doit pas pouvoir modifier l'état du ServeurDonnées \"MonoServeur\" !!!");
RESOURCESTRING(TestServicesBU_RS_MiseEnServiceArrete, u"Il est interdit de mettre en Service un ServeurDonnées arrêté !!!");
RESOURCESTRING(TestServicesBU_RS_NomMachineLance,
               u"Le nom de machine local n'est pas mis à jour après avoir lancé le Serveur Données");
RESOURCESTRING(TestServicesBU_RS_NomMachineEnService,
               u"Le nom de machine local n'est pas correct après avoir mis en service le Serveur Données");
RESOURCESTRING(TestServicesBU_RS_NomMachineArrete, u"Le nom de machine local n'est pas correct après avoir arrêté le Serveur Données");
RESOURCESTRING(TestServicesBU_RS_ChangementEtatAccepte, u"Changement d'état du ServeurDonnées accepté : %s");
RESOURCESTRING(TestServicesBU_RS_ChangementEtatRefuse, u"Changement d'état du ServeurDonnées refusé : %s (%s)");
RESOURCESTRING(TestServicesBU_RS_PosteHoteEnService, u"La suppression du poste hôte est interdite quand le Serveur est en service");
RESOURCESTRING(TestServicesBU_RS_PosteHoteLance, u"La suppression du poste hôte est interdite quand le Serveur est lancé");
RESOURCESTRING(TestServicesBU_RS_PosteHoteImpossible, u"Impossible de supprimer le poste hôte");
RESOURCESTRING(TestServicesBU_RS_SuppressionMonoServeur, u"Interdit de supprimer LE serveur données en mono Serveur");
RESOURCESTRING(TestServicesBU_RS_CreationServeurSecondaire, u"Impossible de créer un ServeurSecondaire de type %s");
RESOURCESTRING(TestServicesBU_RS_MiseEnServiceSecondaireArrete,
               u"Il est interdit de mettre en Service un ServeurSecondaire arrêté !!!");
RESOURCESTRING(TestServicesBU_RS_ValeurNonEnregistree, u"%s : valeur non enregistrée");
RESOURCESTRING(TestServicesBU_RS_ArticleNonSupprime, u"%s : l'article existe encore après sa suppression");
RESOURCESTRING(TestServicesBU_RS_AffectationNonSupprimee, u"%s : une affectation existe encore après la suppression");

namespace {

// The client kinds whose rights and connection permission the group checks go through.
constexpr TypeGenreClientMetier kGenresClientMetier[] = {GCM_QUILLO, GCM_VIESCOLAIRE};
// Length of the rights arrays written by CreerGroupe and by the rights check; both must use the
// same size for the comparisons to hold.
constexpr std::size_t kNombreDroits = 10;
// Names drawn before giving up on finding a free one.
constexpr int kTiragesNomMax = 1000;

// Text for the waiting question; a value outside the three states gives an empty string.
String TexteEtat(TypeEtatServeur AEtat) {
  switch (AEtat) {
    case ES_Arrete:
      return u"Arrêté";
    case ES_Lance:
      return u"Lancé";
    case ES_EnService:
      return u"En service";
  }
  return String();
}

// Builds the message of a failed read-back from a field name: "Email" gives "Email : valeur non
// enregistrée".
String Valeur(const String& AQuoi) { return Format(TestServicesBU_RS_ValeurNonEnregistree.Texte(), {AQuoi}); }

// A word of GetMot that APris does not hold.
String MotLibre(Integer AMax, Integer AMin, const std::function<bool(const String&)>& APris) {
  // The limit keeps a predicate that refuses every word from looping forever. Fail does not
  // return, so no value is needed after the loop.
  for (int i = 0; i < kTiragesNomMax; ++i) {
    String mot = TRandomMot::GetMot(AMax, AMin);
    if (!APris(mot)) return mot;
  }
  TCasTest::Fail(u"Aucun nom libre");
}

}  // namespace

TTestServicesBaseUtilisateurs::TTestServicesBaseUtilisateurs(TContexteTestServicesBU AContexte)
    : TCasTest(u"TTestServicesBaseUtilisateurs"), FContexte(std::move(AContexte)) {
  // The registered functions capture this, so the case has to stay at one address; its base class
  // forbids copying.
  RecenserTests();
}

void TTestServicesBaseUtilisateurs::RecenserTests() {
// The method's own name becomes the check's name in the report, so renaming a method renames its
// line. The empty u"" prefix makes the joined literal a UTF-16 one.
#define SOLVARA_TEST(Nom) Recenser(u"" #Nom, [this] { Nom(); })
  // The order below is the order of the run. No check relies on the articles of an earlier one, as
  // TearDown removes them in between.
  SOLVARA_TEST(TesterCreationServeurDonnees);
  SOLVARA_TEST(TesterModificationEtatServeurDonnees);
  SOLVARA_TEST(TesterModificationNomSystemeServeurDonnees);
  SOLVARA_TEST(TesterModificationNomPublieServeurDonnees);
  SOLVARA_TEST(TesterModificationAdresseIpEcouteServeurDonnees);
  SOLVARA_TEST(TesterModificationPortTcpServeurDonnees);
  SOLVARA_TEST(TesterModificationAdresseIpEcouteAdminServeurDonnees);
  SOLVARA_TEST(TesterModificationPortTcpAdminServeurDonnees);
  SOLVARA_TEST(TesterModificationAdressesIpLocalesServeurDonnees);
  SOLVARA_TEST(TesterModificationNomMachineLocaleServeurDonnees);
  SOLVARA_TEST(TesterModificationAdresseIpPubliqueServeurDonnees);
  SOLVARA_TEST(TesterModificationPortTcpPublicServeurDonnees);
  SOLVARA_TEST(TesterSuppressionAssociationPosteHoteServeurDonnees);
  SOLVARA_TEST(TesterSuppressionServeurDonnees);
  SOLVARA_TEST(TesterCreationServeurSecondaire);
  SOLVARA_TEST(TesterModificationEtatServeurSecondaire);
  SOLVARA_TEST(TesterModificationNomPublieServeurSecondaire);
  SOLVARA_TEST(TesterModificationAdresseIpEcouteServeurSecondaire);
  SOLVARA_TEST(TesterModificationPortTcpServeurSecondaire);
  SOLVARA_TEST(TesterModificationAdresseIpEcouteAdminServeurSecondaire);
  SOLVARA_TEST(TesterModificationPortTcpAdminServeurSecondaire);
  SOLVARA_TEST(TesterModificationAdressesIpLocalesServeurSecondaire);
  SOLVARA_TEST(TesterModificationNomMachineLocaleServeurSecondaire);
  SOLVARA_TEST(TesterModificationAdresseIpPubliqueServeurSecondaire);
  SOLVARA_TEST(TesterModificationPortTcpPublicServeurSecondaire);
  SOLVARA_TEST(TesterSuppressionAssociationPosteHoteServeurSecondaire);
  SOLVARA_TEST(TesterSuppressionServeurSecondaire);
  SOLVARA_TEST(TesterCreationGroupeUtilisateurs);
  SOLVARA_TEST(TesterModificationAutorisationGroupeUtilisateurs);
  SOLVARA_TEST(TesterModificationDroitsGroupeUtilisateurs);
  SOLVARA_TEST(TesterModificationConnexionAutoriseeGroupeUtilisateurs);
  SOLVARA_TEST(TesterModificationNomGroupeUtilisateurs);
  SOLVARA_TEST(TesterModificationOptionsDeconnexionAutomatiqueGroupeUtilisateurs);
  SOLVARA_TEST(TesterSuppressionGroupeUtilisateurs);
  SOLVARA_TEST(TesterCreationUtilisateur);
  SOLVARA_TEST(TesterModificationLoginUtilisateur);
  SOLVARA_TEST(TesterModificationMotDePasseUtilisateur);
  SOLVARA_TEST(TesterModificationAdminPotentielUtilisateur);
  SOLVARA_TEST(TesterModificationMDPModifiableUtilisateur);
  SOLVARA_TEST(TesterModificationEmailUtilisateur);
  SOLVARA_TEST(TesterModificationIdentifiantLDAPUtilisateur);
  SOLVARA_TEST(TesterModificationNomUtilisateur);
  SOLVARA_TEST(TesterSuppressionUtilisateur);
  SOLVARA_TEST(TesterCreationAffectationUtilisateur);
  SOLVARA_TEST(TesterModificationGroupeAffectationUtilisateur);
  SOLVARA_TEST(TesterSuppressionAffectationUtilisateur);
#undef SOLVARA_TEST
}

// ---- set-up and tear-down

void TTestServicesBaseUtilisateurs::SetUp() {
  // Each check starts with empty lists, so the back() of a list is an article that the current
  // check made.
  FListeAffectationUtilisateurASupprimer.clear();
  FListeServeurSecondaireASupprimer.clear();
  FListeServeurDonneesASupprimer.clear();
  FListeUtilisateurASupprimer.clear();
  FListeGroupeUtilisateursASupprimer.clear();
}

void TTestServicesBaseUtilisateurs::TearDown() {
  bool echec = false;
  // Each article still there, through the service that deletes it; every list is tried.
  const auto supprimer = [&](std::vector<Cardinal>& AListe, TXiClientServeur_* ATable, const std::function<void(Cardinal)>& ASupprimer) {
    // Works on one list at a time and catches errors per article, so one refused deletion does not
    // stop the others.
    for (Cardinal n : AListe) {
      try {
        // Skips articles that are already gone, either deleted by the check itself or removed
        // along with a server, a user or a group.
        if (ATable->Existe(n)) ASupprimer(n);
      } catch (...) {
        // Also reached when Service finds no service: during cleanup that counts as a failure, not
        // as not implemented.
        echec = true;
      }
    }
    AListe.clear();
  };
  TBaseXiUTI* base = FContexte.Base;
  // Assignments go first because they refer to a data server, a user and a group, and secondary
  // servers go before the data servers they belong to. Keep this order: a later step may rely on
  // the dependents being gone.
  supprimer(FListeAffectationUtilisateurASupprimer, base->XiAffectations(),
            [&](Cardinal n) { Service<IServiceAffectationUtilisateur>()->Supprimer(n); });
  supprimer(FListeServeurSecondaireASupprimer, base->XiServeursSecondaires(),
            [&](Cardinal n) { Service<IServiceServeurSecondaire>()->Supprimer(n); });
  supprimer(FListeServeurDonneesASupprimer, base->XiServeursDonnees(), [&](Cardinal n) { Service<IServiceServeurDonnees>()->Supprimer(n); });
  supprimer(FListeUtilisateurASupprimer, base->XiUtilisateurs(), [&](Cardinal n) { Service<IServiceUtilisateur>()->Supprimer(n); });
  supprimer(FListeGroupeUtilisateursASupprimer, base->XiGroupes(),
            [&](Cardinal n) { Service<IServiceGroupeUtilisateurs>()->Supprimer(n); });
  // Raised after every list has been tried. TCasTest::Executer adds this message to the check's
  // own failure, or turns a passed check into a failed one.
  if (echec) Fail(TestServicesBU_RS_NettoyageTearDown.Texte());
}

// ---- shared steps

template <class I>
Ref<I> TTestServicesBaseUtilisateurs::Service() const {
  // A null service list, an interface the list does not contain and a null answer all lead to
  // NonImplemente, so callers can use the result without testing it.
  Ref<I> service;
  if (FContexte.Services && FContexte.Services->Contient(I::iid)) service = FContexte.Services->GetServiceParType<I>();
  if (!service) NonImplemente();
  return service;
}

// Passes when AOperation throws an Exception. A failed Check inside it is one too, through
// ETestEchec, and therefore counts as a refusal.
void TTestServicesBaseUtilisateurs::VerifierRefus(const std::function<void()>& AOperation, const String& AMessage) {
  bool refuse = false;
  try {
    // The next handler comes first so that a missing service is reported as not implemented rather
    // than taken for the expected refusal.
    AOperation();
  } catch (const ETestNonImplemente&) {
    throw;
  } catch (const Exception&) {
    refuse = true;
  }
  Check(refuse, AMessage);
}

bool TTestServicesBaseUtilisateurs::MonoServeur() const {
  // A non-zero number here means that the base is limited to one data server; the checks on data
  // servers branch on it.
  return FContexte.Base->XiServeursDonnees()->GetServeurDonneesUnique() != 0;
}

String TTestServicesBaseUtilisateurs::NomSystemeServeurDonneesUnique() const {
  TXiServeurDonnees* table = FContexte.Base->XiServeursDonnees();
  // The bounds 10 and 2 give words of 4 to 10 letters: the target is 3 to 9, the word must pass
  // it, and it is cut at 10.
  return MotLibre(10, 2, [&](const String& m) { return table->ChercherParNomSysteme(m) != 0; });
}

String TTestServicesBaseUtilisateurs::NomPublieServeurDonneesUnique() const {
  TXiServeurDonnees* table = FContexte.Base->XiServeursDonnees();
  return MotLibre(10, 2, [&](const String& m) { return table->ChercherParNomPublie(m) != 0; });
}

String TTestServicesBaseUtilisateurs::NomServeurSecondaireUnique(Cardinal AServeurDonnees, TypeGenreServeurSecondaire AGenre) const {
  TXiServeurSecondaire* table = FContexte.Base->XiServeursSecondaires();
  // The name is free only for this kind on this data server; the same word may exist for another
  // kind or under another server.
  return MotLibre(10, 2, [&](const String& m) { return table->ChercherParServeurGenreNom(AServeurDonnees, AGenre, m) != 0; });
}

// Creates a data server and judges the result by AAttente: it must exist, must not exist, or is
// left unchecked. Exceptions of the service pass through, which is what VerifierRefus needs.
// Answers 0 when no server was made.
Cardinal TTestServicesBaseUtilisateurs::CreerServeurDonnees(const String& ANom, TypeAttente AAttente, const String& AMessage,
                                                            bool AASupprimer) {
  auto service = Service<IServiceServeurDonnees>();
  TXiServeurDonnees* table = FContexte.Base->XiServeursDonnees();
  // The text "ALEATOIRE" is a marker that asks for a free random name; any other text is used as
  // it is, which lets a caller ask for a duplicate.
  const String nom = ANom == u"ALEATOIRE" ? NomSystemeServeurDonneesUnique() : ANom;
  Cardinal n = 0;
  service->Creer(nom, n);
  // The service's number alone is not enough: the article must also be found in the table.
  const bool existe = n != 0 && table->Existe(n);
  // Noted before the expectation is tested, because a failing Check leaves the method and the
  // server would otherwise stay in the copy.
  if (existe && AASupprimer) FListeServeurDonneesASupprimer.push_back(n);
  if (AAttente == TypeAttente::DoitExister)
    Check(existe, AMessage.empty() ? TestServicesBU_RS_CreationServeurDonnees.Texte() : AMessage);
  else if (AAttente == TypeAttente::NeDoitPasExister)
    Check(!existe, AMessage);
  return existe ? n : 0;
}

// Takes a random data server among those present, or creates one when there is none. An existing
// server is not put in the deletion list, so a check may add to it but must not delete it.
Cardinal TTestServicesBaseUtilisateurs::ChoisirServeurDonnees() {
  const std::vector<Cardinal> serveurs = FContexte.Base->XiServeursDonnees()->ListeNumeros();
  if (!serveurs.empty()) return serveurs[TRandomMot::Hasard(static_cast<Integer>(serveurs.size()))];
  // A single-server base is expected to hold its server already, so an empty table is reported as
  // such instead of attempting a creation.
  Check(!MonoServeur(), TestServicesBU_RS_MonoServeurSansServeur.Texte());
  return CreerServeurDonnees();
}

Cardinal TTestServicesBaseUtilisateurs::CreerServeurSecondaire(Cardinal AServeurDonnees, TypeGenreServeurSecondaire AGenre,
                                                               const String& ANom, TypeAttente AAttente, const String& AMessage) {
  // Fetched outside the try block, so that a missing service is not mistaken for an expected
  // refusal.
  auto service = Service<IServiceServeurSecondaire>();
  TXiServeurSecondaire* table = FContexte.Base->XiServeursSecondaires();
  Cardinal n = 0;
  try {
    service->Creer(AServeurDonnees, AGenre, ANom, String(), n);
  } catch (const Exception&) {
    // A refusal: whether it was expected is told by the existence of the server.
    if (AAttente != TypeAttente::NeDoitPasExister) throw;
  }
  const bool existe = n != 0 && table->Existe(n);
  // Same order as for data servers: noted for deletion first, judged afterwards.
  if (existe) FListeServeurSecondaireASupprimer.push_back(n);
  if (AAttente == TypeAttente::DoitExister)
    Check(existe, AMessage);
  else if (AAttente == TypeAttente::NeDoitPasExister)
    Check(!existe, AMessage);
  return existe ? n : 0;
}

// Creates a group of level GA_Modif, under a free random name when ANom is empty. The only
// connection it sets to allowed is GCM_QUILLO, and all rights start at 0, which gives the
// modification checks a known starting point.
Cardinal TTestServicesBaseUtilisateurs::CreerGroupe(const String& ANom) {
  TXiGroupeUtilisateurs* table = FContexte.Base->XiGroupes();
  const String nom = ANom.empty() ? MotLibre(10, 2, [&](const String& m) { return table->ChercherParNom(m) != 0; }) : ANom;
  TypeConnexionAutoriseeGenreClientMetier connexion{};
  connexion[GCM_QUILLO] = true;
  TypeDroitsGenreClientMetier droits{};
  for (TypeGenreClientMetier g : kGenresClientMetier) droits[g] = TByteDynArray(kNombreDroits, 0);
  Cardinal n = 0;
  Service<IServiceGroupeUtilisateurs>()->Creer(GA_Modif, nom, connexion, droits, n);
  // Throws when no group was made, so the number answered is that of an existing group. Inside
  // VerifierRefus this failure counts as the refusal.
  Check(n != 0 && table->Existe(n), TestServicesBU_RS_CreationGroupe.Texte());
  FListeGroupeUtilisateursASupprimer.push_back(n);
  return n;
}

Cardinal TTestServicesBaseUtilisateurs::CreerUtilisateur() {
  TXiUtilisateur* table = FContexte.Base->XiUtilisateurs();
  // The family name is drawn once and may already be in use; only the pair it forms with the first
  // name has to be free.
  const String nom = TRandomMot::GetMot(10, 2);
  const String prenom = MotLibre(10, 2, [&](const String& m) {
    // The search key carries just the two fields of the name index. The first name is redrawn
    // until the pair is found nowhere.
    TypeUtilisateur cle{};
    cle.Nom = nom;
    cle.Prenom = m;
    return TXiUtilisateur::ChercherParCle(table->IndexNomPrenom(), cle) != 0;
  });
  // The bounds 5 and 2 give logins of 4 or 5 letters, tested against the logins already in the
  // table.
  const String login = MotLibre(5, 2, [&](const String& m) { return table->ChercherParLogin(m) != 0; });
  Cardinal n = 0;
  Service<IServiceUtilisateur>()->Creer(String(), nom, prenom, TypeLoginChiffre::DepuisTexte(login), GU_Standard, n);
  Check(n != 0 && table->Existe(n), TestServicesBU_RS_CreationUtilisateur.Texte());
  FListeUtilisateurASupprimer.push_back(n);
  return n;
}

// Links a data server, a user and a group; a 0 in any position creates that article first. The
// created ones enter their own deletion lists, so callers have only the assignment to follow.
Cardinal TTestServicesBaseUtilisateurs::CreerAffectation(Cardinal AServeurDonnees, Cardinal AUtilisateur, Cardinal AGroupe) {
  // Asked for before anything is created, so a missing service ends the check without leaving
  // articles to clean up.
  auto service = Service<IServiceAffectationUtilisateur>();
  const Cardinal serveur = AServeurDonnees != 0 ? AServeurDonnees : CreerServeurDonnees();
  const Cardinal utilisateur = AUtilisateur != 0 ? AUtilisateur : CreerUtilisateur();
  const Cardinal groupe = AGroupe != 0 ? AGroupe : CreerGroupe();
  Cardinal n = 0;
  service->Creer(serveur, utilisateur, groupe, n);
  Check(n != 0 && FContexte.Base->XiAffectations()->Existe(n), TestServicesBU_RS_CreationAffectation.Texte());
  FListeAffectationUtilisateurASupprimer.push_back(n);
  return n;
}

void TTestServicesBaseUtilisateurs::AttendreEtatServeurDonnees(Cardinal AServeurDonnees, TypeEtatServeur AEtat) {
  // Reads the state again after each confirmation and returns once it matches. There is no time
  // limit: the loop ends on the awaited state, or on a refusal, which fails the check. Without a
  // Confirmer the first mismatch already fails.
  for (;;) {
    const TypeServeurDonnees s = LireServeurDonnees(AServeurDonnees);
    if (s.Etat == AEtat) return;
    const String message = Format(TestServicesBU_RS_AttenteEtat.Texte(), {s.NomSysteme, TexteEtat(s.Etat), TexteEtat(AEtat)});
    if (!FContexte.Confirmer || !FContexte.Confirmer(message)) Fail(TestServicesBU_RS_TestAnnule.Texte());
  }
}

TypeServeurDonnees TTestServicesBaseUtilisateurs::LireServeurDonnees(Cardinal N) const {
  // Read from the table of the copy and not through a service, so the checks compare with what was
  // stored.
  return FContexte.Base->XiServeursDonnees()->LireArticle(N);
}

TypeGroupeUtilisateurs TTestServicesBaseUtilisateurs::LireGroupe(Cardinal N) const { return FContexte.Base->XiGroupes()->LireArticle(N); }

TypeUtilisateur TTestServicesBaseUtilisateurs::LireUtilisateur(Cardinal N) const {
  return FContexte.Base->XiUtilisateurs()->LireArticle(N);
}

// Shared form of the single-field checks: create a server, change it, read it again, test the
// field. AMessage is the field's name, which Valeur turns into the failure text. It creates a
// server, so it needs a base that accepts new ones.
void TTestServicesBaseUtilisateurs::TesterProprieteServeurDonnees(const std::function<void(Cardinal)>& AModifier,
                                                                  const std::function<bool(const TypeServeurDonnees&)>& AVerifier,
                                                                  const String& AMessage) {
  const Cardinal n = CreerServeurDonnees();
  AModifier(n);
  Check(AVerifier(LireServeurDonnees(n)), Valeur(AMessage));
}

// The same sequence for a user: the article is read again after the change, so AVerifier sees the
// stored value.
void TTestServicesBaseUtilisateurs::TesterProprieteUtilisateur(const std::function<void(Cardinal)>& AModifier,
                                                               const std::function<bool(const TypeUtilisateur&)>& AVerifier,
                                                               const String& AMessage) {
  const Cardinal n = CreerUtilisateur();
  AModifier(n);
  Check(AVerifier(LireUtilisateur(n)), Valeur(AMessage));
}

// ---- data servers

void TTestServicesBaseUtilisateurs::TesterCreationServeurDonnees() {
  if (MonoServeur()) {
    // SansControle leaves the verdict to VerifierRefus: only an exception from the service counts,
    // and a creation that succeeds makes the check fail.
    VerifierRefus([&] { CreerServeurDonnees(u"ALEATOIRE", TypeAttente::SansControle); }, TestServicesBU_RS_CreationMonoServeur.Texte());
    return;
  }
  const Cardinal n = CreerServeurDonnees();
  // The duplicate uses the name as stored, read back from the first server.
  const String nom = LireServeurDonnees(n).NomSysteme;
  VerifierRefus([&] { CreerServeurDonnees(nom, TypeAttente::SansControle); }, TestServicesBU_RS_DoublonNomSysteme.Texte());
}

void TTestServicesBaseUtilisateurs::TesterModificationEtatServeurDonnees() {
  auto etat = Service<IServiceEtatServeurDonnees>();
  const Integer id = FContexte.IdentConnexion;
  // On a single-server base all three state changes must be refused, whatever the connection;
  // nothing is created and the check ends there.
  if (MonoServeur()) {
    const Cardinal unique = FContexte.Base->XiServeursDonnees()->GetServeurDonneesUnique();
    const String message = TestServicesBU_RS_EtatMonoServeur.Texte();
    VerifierRefus([&] { etat->ServeurDonneesLance(unique, id, u"NomPoste"); }, message);
    VerifierRefus([&] { etat->ServeurDonneesEnService(unique, id); }, message);
    VerifierRefus([&] { etat->ServeurDonneesArrete(unique, id); }, message);
    return;
  }
  const Cardinal n = CreerServeurDonnees();
  // A new server is stopped, and it has to be launched before it can go into service.
  VerifierRefus([&] { etat->ServeurDonneesEnService(n, id); }, TestServicesBU_RS_MiseEnServiceArrete.Texte());
  // A refusal must also leave the state alone: an exception thrown after the change would be
  // caught here.
  Check(LireServeurDonnees(n).Etat == ES_Arrete, TestServicesBU_RS_MiseEnServiceArrete.Texte());
  // Called as the controller itself, a launch is refused (only the data server's own connection
  // launches it), so is putting the still stopped server in service, and stopping is accepted;
  // through the connection of a connected process each change is accepted.
  const bool parConnexion = id != IdentConnexionControleur;
  // One state change with its expectation: whether it is accepted, the state afterwards, and the
  // message used if the host name is wrong. The message is held by reference, which is valid
  // because the resource strings are globals.
  struct TEtape {
    const char16_t* Nom;
    std::function<void()> Changer;
    bool Accepte;
    TypeEtatServeur Attendu;
    const TResourceString& MessageNomMachine;
  };
  // The steps run in this order on the same server, each starting from the state the previous one
  // left.
  const TEtape etapes[] = {
      {u"Lancé", [&] { etat->ServeurDonneesLance(n, id, u"NomPoste"); }, parConnexion, parConnexion ? ES_Lance : ES_Arrete,
       TestServicesBU_RS_NomMachineLance},
      {u"En service", [&] { etat->ServeurDonneesEnService(n, id); }, parConnexion, parConnexion ? ES_EnService : ES_Arrete,
       TestServicesBU_RS_NomMachineEnService},
      {u"Arrêté", [&] { etat->ServeurDonneesArrete(n, id); }, true, ES_Arrete, TestServicesBU_RS_NomMachineArrete},
  };
  for (const TEtape& e : etapes) {
    if (e.Accepte) {
      try {
        e.Changer();
      } catch (const Exception& x) {
        // Wraps the service's error with the name of the step, so the report tells which of the
        // three changes was refused.
        Fail(Format(TestServicesBU_RS_ChangementEtatRefuse.Texte(), {e.Nom, x.Message()}));
      }
    } else {
      VerifierRefus(e.Changer, Format(TestServicesBU_RS_ChangementEtatAccepte.Texte(), {e.Nom}));
    }
    // Run after a refusal as well, where the awaited state is the unchanged one, ES_Arrete.
    AttendreEtatServeurDonnees(n, e.Attendu);
    // The host name is given at the launch and is expected to remain through the stop. As the
    // controller no launch succeeds, so there is no name to compare.
    if (parConnexion) Check(LireServeurDonnees(n).ParametresPublication.NomMachineLocal == u"NomPoste", e.MessageNomMachine.Texte());
  }
}

void TTestServicesBaseUtilisateurs::TesterModificationNomSystemeServeurDonnees() {
  auto service = Service<IServiceServeurDonnees>();
  const Cardinal n = CreerServeurDonnees();
  // Drawn after the server exists, so it differs from the server's current name and the change is
  // a real one.
  const String nom = NomSystemeServeurDonneesUnique();
  service->ModifierNomSysteme(n, nom);
  Check(LireServeurDonnees(n).NomSysteme == nom, Valeur(u"NomSysteme"));
  const Cardinal autre = CreerServeurDonnees();
  // The first server now holds the name, so giving it to the second must be refused.
  VerifierRefus([&] { service->ModifierNomSysteme(autre, nom); }, TestServicesBU_RS_DoublonNomSysteme.Texte());
}

void TTestServicesBaseUtilisateurs::TesterModificationNomPublieServeurDonnees() {
  auto service = Service<IServiceServeurDonnees>();
  const Cardinal n = CreerServeurDonnees();
  // Free among published names, which are searched apart from the system names.
  const String nom = NomPublieServeurDonneesUnique();
  service->ModifierNomPublie(n, nom);
  Check(LireServeurDonnees(n).NomPublie == nom, Valeur(u"NomPublie"));
  const Cardinal autre = CreerServeurDonnees();
  // The refused change must not prevent the next steps: both servers are then given an empty
  // published name, and that is accepted twice.
  VerifierRefus([&] { service->ModifierNomPublie(autre, nom); }, TestServicesBU_RS_DoublonNomPublie.Texte());
  // Cleared names never collide.
  service->ModifierNomPublie(n, String());
  service->ModifierNomPublie(autre, String());
  Check(LireServeurDonnees(n).NomPublie.empty() && LireServeurDonnees(autre).NomPublie.empty(), Valeur(u"NomPublie"));
}

void TTestServicesBaseUtilisateurs::TesterModificationAdresseIpEcouteServeurDonnees() {
  // The service is fetched inside the function, after the server has been created; TearDown
  // deletes that server even if the service is missing.
  TesterProprieteServeurDonnees([&](Cardinal n) { Service<IServiceServeurDonnees>()->ModifierAdresseIpEcoute(n, u"127.0.0.1"); },
                                [](const TypeServeurDonnees& s) { return s.ParametresPublication.AdresseIPEcoute == u"127.0.0.1"; },
                                u"AdresseIPEcoute");
}

void TTestServicesBaseUtilisateurs::TesterModificationPortTcpServeurDonnees() {
  // One port may serve two servers.
  auto service = Service<IServiceServeurDonnees>();
  // The two calls make two distinct servers, since each draws its own free name.
  const Cardinal serveurs[] = {CreerServeurDonnees(), CreerServeurDonnees()};
  for (Cardinal n : serveurs) service->ModifierPortTcpEcoute(n, u"32536");
  // Read in a second loop, after both writes, so the first server is tested once the second has
  // received the same port.
  for (Cardinal n : serveurs) Check(LireServeurDonnees(n).ParametresPublication.PortTcpEcoute == u"32536", Valeur(u"PortTcpEcoute"));
}

void TTestServicesBaseUtilisateurs::TesterModificationAdresseIpEcouteAdminServeurDonnees() {
  // The administration address is a field of its own, apart from AdresseIPEcoute, which has its
  // own check.
  TesterProprieteServeurDonnees([&](Cardinal n) { Service<IServiceServeurDonnees>()->ModifierAdresseIpEcouteAdmin(n, u"127.0.0.1"); },
                                [](const TypeServeurDonnees& s) { return s.ParametresPublication.AdresseIPEcouteAdmin == u"127.0.0.1"; },
                                u"AdresseIPEcouteAdmin");
}

void TTestServicesBaseUtilisateurs::TesterModificationPortTcpAdminServeurDonnees() {
  // The setter ModifierPortTcpEcouteAdmin is checked against the field PortTcpAdmin; the port is
  // kept as text.
  TesterProprieteServeurDonnees([&](Cardinal n) { Service<IServiceServeurDonnees>()->ModifierPortTcpEcouteAdmin(n, u"32536"); },
                                [](const TypeServeurDonnees& s) { return s.ParametresPublication.PortTcpAdmin == u"32536"; },
                                u"PortTcpAdmin");
}

void TTestServicesBaseUtilisateurs::TesterModificationAdressesIpLocalesServeurDonnees() {
  // Read once and used both for the change and for the comparison, so a network change during the
  // check cannot make them differ. The vectors must match in order as well as in content.
  const std::vector<String> adresses = AdressesIPLocales();
  TesterProprieteServeurDonnees([&](Cardinal n) { Service<IServiceServeurDonnees>()->ModifierAdressesIpLocales(n, adresses); },
                                [&](const TypeServeurDonnees& s) { return s.ParametresPublication.AdressesIPLocale == adresses; },
                                u"AdressesIPLocale");
}

void TTestServicesBaseUtilisateurs::TesterModificationNomMachineLocaleServeurDonnees() {
  TesterProprieteServeurDonnees([&](Cardinal n) { Service<IServiceServeurDonnees>()->ModifierNomMachineLocale(n, u"Test"); },
                                [](const TypeServeurDonnees& s) { return s.ParametresPublication.NomMachineLocal == u"Test"; },
                                u"NomMachineLocal");
}

void TTestServicesBaseUtilisateurs::TesterModificationAdresseIpPubliqueServeurDonnees() {
  TesterProprieteServeurDonnees(
      [&](Cardinal n) { Service<IServiceServeurDonnees>()->ModifierAdressePublique(n, u"TestAdresseIpPublique"); },
      [](const TypeServeurDonnees& s) { return s.ParametresPublication.AdressePublique == u"TestAdresseIpPublique"; },
      u"AdressePublique");
}

void TTestServicesBaseUtilisateurs::TesterModificationPortTcpPublicServeurDonnees() {
  // The field takes any text.
  TesterProprieteServeurDonnees([&](Cardinal n) { Service<IServiceServeurDonnees>()->ModifierPortTcpPublic(n, u"TestPortPublic"); },
                                [](const TypeServeurDonnees& s) { return s.ParametresPublication.PortTcpPublic == u"TestPortPublic"; },
                                u"PortTcpPublic");
}

void TTestServicesBaseUtilisateurs::TesterSuppressionAssociationPosteHoteServeurDonnees() {
  auto service = Service<IServiceServeurDonnees>();
  auto etat = Service<IServiceEtatServeurDonnees>();
  const Integer id = FContexte.IdentConnexion;
  const Cardinal n = CreerServeurDonnees();
  // Through a connection the server can really be launched, so the removal of its host is first
  // tried in the two states where it must be refused.
  if (id != IdentConnexionControleur) {
    etat->ServeurDonneesLance(n, id, u"NomPoste");
    AttendreEtatServeurDonnees(n, ES_Lance);
    VerifierRefus([&] { service->SupprimerAssociationPosteHote(n); }, TestServicesBU_RS_PosteHoteLance.Texte());
    etat->ServeurDonneesEnService(n, id);
    AttendreEtatServeurDonnees(n, ES_EnService);
    VerifierRefus([&] { service->SupprimerAssociationPosteHote(n); }, TestServicesBU_RS_PosteHoteEnService.Texte());
    // The server has to be stopped again before the removal below can be accepted.
    etat->ServeurDonneesArrete(n, id);
    AttendreEtatServeurDonnees(n, ES_Arrete);
  } else {
    // The controller launches no server: the stopped one is given a host through its properties.
    service->ModifierNomMachineLocale(n, u"NomPoste");
    service->ModifierAdressesIpLocales(n, AdressesIPLocales());
  }
  try {
    // The step that must succeed, in both branches on a stopped server that has a host. An error
    // is turned into a failure that carries the service's text.
    service->SupprimerAssociationPosteHote(n);
  } catch (const Exception& e) {
    Fail(TestServicesBU_RS_PosteHoteImpossible.Texte() + u" : " + e.Message());
  }
  const TypeServeurDonnees s = LireServeurDonnees(n);
  // Removing the host must clear the machine name and the address list together.
  Check(s.ParametresPublication.NomMachineLocal.empty() && s.ParametresPublication.AdressesIPLocale.empty(),
        TestServicesBU_RS_PosteHoteImpossible.Texte());
}

void TTestServicesBaseUtilisateurs::TesterSuppressionServeurDonnees() {
  auto service = Service<IServiceServeurDonnees>();
  TXiServeurDonnees* serveurs = FContexte.Base->XiServeursDonnees();
  if (MonoServeur()) {
    // The unique server's number is read inside the refused operation. The check ends here, as no
    // other server can be created on such a base.
    VerifierRefus([&] { service->Supprimer(serveurs->GetServeurDonneesUnique()); }, TestServicesBU_RS_SuppressionMonoServeur.Texte());
    return;
  }
  // First a server without assignments, then one with two, to separate the plain deletion from the
  // one that has to take assignments along.
  const Cardinal seul = CreerServeurDonnees();
  service->Supprimer(seul);
  Check(!serveurs->Existe(seul), Format(TestServicesBU_RS_ArticleNonSupprime.Texte(), {u"ServeurDonnees"}));
  const Cardinal serveur = CreerServeurDonnees();
  // Only the server is given, so each call creates its own user and group. These survive the
  // server's deletion and are removed by TearDown.
  const Cardinal a1 = CreerAffectation(serveur);
  const Cardinal a2 = CreerAffectation(serveur);
  service->Supprimer(serveur);
  Check(!serveurs->Existe(serveur), Format(TestServicesBU_RS_ArticleNonSupprime.Texte(), {u"ServeurDonnees"}));
  TXiAffectationUtilisateur* affectations = FContexte.Base->XiAffectations();
  // Deleting the server must remove both assignments; testing two shows that the removal does not
  // stop at the first.
  Check(!affectations->Existe(a1) && !affectations->Existe(a2),
        Format(TestServicesBU_RS_AffectationNonSupprimee.Texte(), {u"ServeurDonnees"}));
}

// ---- secondary servers

void TTestServicesBaseUtilisateurs::TesterCreationServeurSecondaire() {
  const Cardinal serveur = ChoisirServeurDonnees();
  // Each kind is paired with the text that names it in the failure message.
  const std::pair<TypeGenreServeurSecondaire, const char16_t*> genres[] = {
      {GSS_ServeurHttp, u"ServeurHttp"}, {GSS_ServeurServiceWeb, u"ServiceWeb"}, {GSS_Relais, u"Relais"}};
  for (const auto& [genre, nom] : genres)
    CreerServeurSecondaire(serveur, genre, NomServeurSecondaireUnique(serveur, genre), TypeAttente::DoitExister,
                           Format(TestServicesBU_RS_CreationServeurSecondaire.Texte(), {nom}));
}

// Creates the HTTP server that the other secondary-server checks work on. It must exist, so a
// failure here ends the calling check.
Cardinal TTestServicesBaseUtilisateurs::CreerServeurSecondaireHttp(Cardinal AServeurDonnees) {
  return CreerServeurSecondaire(AServeurDonnees, GSS_ServeurHttp, NomServeurSecondaireUnique(AServeurDonnees, GSS_ServeurHttp),
                                TypeAttente::DoitExister, Format(TestServicesBU_RS_CreationServeurSecondaire.Texte(), {u"ServeurHttp"}));
}

TypeServeurSecondaire TTestServicesBaseUtilisateurs::LireServeurSecondaire(Cardinal N) const {
  return FContexte.Base->XiServeursSecondaires()->LireArticle(N);
}

// Like the helper for data servers, but AVerifier receives the publication parameters alone, since
// every field tested through it lives there.
void TTestServicesBaseUtilisateurs::TesterProprieteServeurSecondaire(const std::function<void(Cardinal)>& AModifier,
                                                                     const std::function<bool(const TypeParametresPublication&)>& AVerifier,
                                                                     const String& AMessage) {
  // The parent may be a server of the copied base; the secondary server is new, so the changes
  // touch no copied secondary server.
  const Cardinal n = CreerServeurSecondaireHttp(ChoisirServeurDonnees());
  AModifier(n);
  Check(AVerifier(LireServeurSecondaire(n).ParametresPublication), Valeur(AMessage));
}

void TTestServicesBaseUtilisateurs::TesterModificationEtatServeurSecondaire() {
  // What a connection may do depends on the process behind it: the controller's own role only.
  if (FContexte.IdentConnexion != IdentConnexionControleur) NonImplemente();
  auto etat = Service<IServiceEtatServeurSecondaire>();
  const Integer id = FContexte.IdentConnexion;
  const Cardinal n = CreerServeurSecondaireHttp(ChoisirServeurDonnees());
  // A new secondary server is stopped, so it cannot go into service directly; the next line makes
  // sure that the refused call left it stopped.
  VerifierRefus([&] { etat->ServeurSecondaireEnService(n, id); }, TestServicesBU_RS_MiseEnServiceSecondaireArrete.Texte());
  Check(LireServeurSecondaire(n).Etat == ES_Arrete, TestServicesBU_RS_MiseEnServiceSecondaireArrete.Texte());
  // Here the controller may launch the server itself, unlike a data server, whose launch by the
  // controller must be refused.
  etat->ServeurSecondaireLance(n, id, String());
  // The state is compared at once, without the waiting loop used for data servers, so the change
  // must be effective when the call returns.
  Check(LireServeurSecondaire(n).Etat == ES_Lance, Valeur(u"Etat"));
  etat->ServeurSecondaireEnService(n, id);
  Check(LireServeurSecondaire(n).Etat == ES_EnService, Valeur(u"Etat"));
  etat->ServeurSecondaireArrete(n, id);
  Check(LireServeurSecondaire(n).Etat == ES_Arrete, Valeur(u"Etat"));
}

void TTestServicesBaseUtilisateurs::TesterModificationNomPublieServeurSecondaire() {
  auto service = Service<IServiceServeurSecondaire>();
  const Cardinal serveur = ChoisirServeurDonnees();
  const Cardinal n = CreerServeurSecondaireHttp(serveur);
  // Drawn after the creation, so it differs from the name the server was created with.
  const String nom = NomServeurSecondaireUnique(serveur, GSS_ServeurHttp);
  service->ModifierNomPublie(n, nom);
  Check(LireServeurSecondaire(n).NomPublie == nom, Valeur(u"NomPublie"));
  // The same name for the same kind on the same data server.
  const Cardinal autre = CreerServeurSecondaireHttp(serveur);
  VerifierRefus([&] { service->ModifierNomPublie(autre, nom); }, TestServicesBU_RS_DoublonNomPublie.Texte());
}

void TTestServicesBaseUtilisateurs::TesterModificationAdresseIpEcouteServeurSecondaire() {
  TesterProprieteServeurSecondaire(
      [&](Cardinal n) { Service<IServiceServeurSecondaire>()->ModifierAdresseIpEcouteDonnees(n, u"127.0.0.1"); },
      [](const TypeParametresPublication& p) { return p.AdresseIPEcoute == u"127.0.0.1"; }, u"AdresseIPEcoute");
}

void TTestServicesBaseUtilisateurs::TesterModificationPortTcpServeurSecondaire() {
  // The port is sent and compared as text.
  TesterProprieteServeurSecondaire([&](Cardinal n) { Service<IServiceServeurSecondaire>()->ModifierPortTcpEcouteDonnees(n, u"32536"); },
                                   [](const TypeParametresPublication& p) { return p.PortTcpEcoute == u"32536"; }, u"PortTcpEcoute");
}

void TTestServicesBaseUtilisateurs::TesterModificationAdresseIpEcouteAdminServeurSecondaire() {
  TesterProprieteServeurSecondaire(
      [&](Cardinal n) { Service<IServiceServeurSecondaire>()->ModifierAdresseIpEcouteAdminDonnees(n, u"127.0.0.1"); },
      [](const TypeParametresPublication& p) { return p.AdresseIPEcouteAdmin == u"127.0.0.1"; }, u"AdresseIPEcouteAdmin");
}

void TTestServicesBaseUtilisateurs::TesterModificationPortTcpAdminServeurSecondaire() {
  TesterProprieteServeurSecondaire(
      [&](Cardinal n) { Service<IServiceServeurSecondaire>()->ModifierPortTcpEcouteAdminDonnees(n, u"32536"); },
      [](const TypeParametresPublication& p) { return p.PortTcpAdmin == u"32536"; }, u"PortTcpAdmin");
}

void TTestServicesBaseUtilisateurs::TesterModificationAdressesIpLocalesServeurSecondaire() {
  // One reading serves for both the change and the comparison, as in the check for data servers.
  const std::vector<String> adresses = AdressesIPLocales();
  TesterProprieteServeurSecondaire(
      [&](Cardinal n) { Service<IServiceServeurSecondaire>()->ModifierAdressesIpLocalesDonnees(n, adresses); },
      [&](const TypeParametresPublication& p) { return p.AdressesIPLocale == adresses; }, u"AdressesIPLocale");
}

void TTestServicesBaseUtilisateurs::TesterModificationNomMachineLocaleServeurSecondaire() {
  // Sets the host name directly, without launching the server.
  TesterProprieteServeurSecondaire([&](Cardinal n) { Service<IServiceServeurSecondaire>()->ModifierNomMachineLocaleDonnees(n, u"Test"); },
                                   [](const TypeParametresPublication& p) { return p.NomMachineLocal == u"Test"; }, u"NomMachineLocal");
}

void TTestServicesBaseUtilisateurs::TesterModificationAdresseIpPubliqueServeurSecondaire() {
  // A secondary server publishes a URL: its host is kept in lower case, with a final "/".
  TesterProprieteServeurSecondaire(
      [&](Cardinal n) { Service<IServiceServeurSecondaire>()->ModifierUrlPubliqueDonnees(n, u"https://TestAdresseIpPublique"); },
      [](const TypeParametresPublication& p) { return p.AdressePublique == u"https://testadresseippublique/"; }, u"AdressePublique");
}

void TTestServicesBaseUtilisateurs::TesterModificationPortTcpPublicServeurSecondaire() {
  TesterProprieteServeurSecondaire(
      [&](Cardinal n) { Service<IServiceServeurSecondaire>()->ModifierPortTcpPublicDonnees(n, u"TestPortPublic"); },
      [](const TypeParametresPublication& p) { return p.PortTcpPublic == u"TestPortPublic"; }, u"PortTcpPublic");
}

void TTestServicesBaseUtilisateurs::TesterSuppressionAssociationPosteHoteServeurSecondaire() {
  auto service = Service<IServiceServeurSecondaire>();
  const Cardinal n = CreerServeurSecondaireHttp(ChoisirServeurDonnees());
  // A new server has not been launched, so it is given a host through its properties, to leave
  // something for the removal to clear.
  service->ModifierNomMachineLocaleDonnees(n, u"NomPoste");
  service->ModifierAdressesIpLocalesDonnees(n, AdressesIPLocales());
  try {
    service->SupprimerAssociationPosteHote(n);
  } catch (const Exception& e) {
    // The service's own reason is kept in the failure message, after the general text.
    Fail(TestServicesBU_RS_PosteHoteImpossible.Texte() + u" : " + e.Message());
  }
  const TypeParametresPublication p = LireServeurSecondaire(n).ParametresPublication;
  // Both parts of the association must be gone; a remaining address list fails the check even when
  // the name is empty.
  Check(p.NomMachineLocal.empty() && p.AdressesIPLocale.empty(), TestServicesBU_RS_PosteHoteImpossible.Texte());
}

void TTestServicesBaseUtilisateurs::TesterSuppressionServeurSecondaire() {
  const Cardinal serveur = ChoisirServeurDonnees();
  const Cardinal n = CreerServeurSecondaireHttp(serveur);
  // The number stays in the deletion list; TearDown finds that the article no longer exists and
  // skips it.
  Service<IServiceServeurSecondaire>()->Supprimer(n);
  Check(!FContexte.Base->XiServeursSecondaires()->Existe(n),
        Format(TestServicesBU_RS_ArticleNonSupprime.Texte(), {u"ServeurSecondaire"}));
}

// ---- groups

void TTestServicesBaseUtilisateurs::TesterCreationGroupeUtilisateurs() {
  // A fixed name, so the copied base must not already hold a group called "GrTest". The same name
  // is then used again for the duplicate.
  const Cardinal n = CreerGroupe(u"GrTest");
  Check(LireGroupe(n).Nom == u"GrTest", Valeur(u"Nom"));
  VerifierRefus([&] { CreerGroupe(u"GrTest"); }, TestServicesBU_RS_DoublonNom.Texte());
  // Called on the service directly, because CreerGroupe makes GA_Modif groups only. The refusal
  // relies on the copy already having a group of level GA_Admin.
  VerifierRefus(
      [&] {
        Cardinal autre = 0;
        Service<IServiceGroupeUtilisateurs>()->Creer(GA_Admin, u"Autres administrateurs", {}, {}, autre);
        // Should the creation be accepted, the group is still noted for deletion before the check
        // fails.
        if (autre != 0) FListeGroupeUtilisateursASupprimer.push_back(autre);
      },
      TestServicesBU_RS_DoublonGenreAdmin.Texte());
}

void TTestServicesBaseUtilisateurs::TesterModificationAutorisationGroupeUtilisateurs() {
  const Cardinal n = CreerGroupe();
  // The group starts at GA_Modif, so beginning with GA_Consult makes both calls real changes.
  for (TypeGenreAutorisation a : {GA_Consult, GA_Modif}) {
    Service<IServiceGroupeUtilisateurs>()->ModifierAutorisation(n, a);
    Check(LireGroupe(n).Autorisations == a, Valeur(u"Autorisations"));
  }
}

void TTestServicesBaseUtilisateurs::TesterModificationDroitsGroupeUtilisateurs() {
  const Cardinal n = CreerGroupe();
  for (TypeGenreClientMetier g : kGenresClientMetier)
    for (Byte valeur : {Byte(1), Byte(0)}) {
      const TByteDynArray droits(kNombreDroits, valeur);
      Service<IServiceGroupeUtilisateurs>()->ModifierDroits(n, g, droits);
      // Compares the whole array, so its length must be kept as well as its values.
      Check(LireGroupe(n).Droits[g] == droits, Valeur(u"Droits"));
    }
}

void TTestServicesBaseUtilisateurs::TesterModificationConnexionAutoriseeGroupeUtilisateurs() {
  const Cardinal n = CreerGroupe();
  for (TypeGenreClientMetier g : kGenresClientMetier)
    for (bool autorise : {true, false}) {
      Service<IServiceGroupeUtilisateurs>()->ModifierConnexionAutorisee(n, g, autorise);
      Check(LireGroupe(n).ConnexionAutorisee[g] == autorise, Valeur(u"ConnexionAutorisee"));
    }
}

void TTestServicesBaseUtilisateurs::TesterModificationNomGroupeUtilisateurs() {
  const Cardinal n = CreerGroupe();
  // Two renames in a row show that a name can be replaced again. The group ends as "GrTest01", the
  // name refused to the other group below.
  for (const char16_t* nom : {u"GrTest00", u"GrTest01"}) {
    Service<IServiceGroupeUtilisateurs>()->ModifierNom(n, nom);
    Check(LireGroupe(n).Nom == nom, Valeur(u"Nom"));
  }
  const Cardinal autre = CreerGroupe();
  VerifierRefus([&] { Service<IServiceGroupeUtilisateurs>()->ModifierNom(autre, u"GrTest01"); },
                TestServicesBU_RS_DoublonNom.Texte());
}

void TTestServicesBaseUtilisateurs::TesterModificationOptionsDeconnexionAutomatiqueGroupeUtilisateurs() {
  const Cardinal n = CreerGroupe();
  // The switch and the delay are changed in one call and checked together: off with 12, then on
  // with 20. The delay must be kept even while the switch is off.
  for (const auto& [active, delai] : {std::pair{false, 12}, std::pair{true, 20}}) {
    Service<IServiceGroupeUtilisateurs>()->ModifierOptionsDeconnexionAutomatique(n, active, delai);
    const TypeGroupeUtilisateurs g = LireGroupe(n);
    Check(g.DeconnexionAuto == active && g.DelaiDeconnexion == Cardinal(delai), Valeur(u"DeconnexionAuto"));
  }
}

void TTestServicesBaseUtilisateurs::TesterSuppressionGroupeUtilisateurs() {
  TXiGroupeUtilisateurs* groupes = FContexte.Base->XiGroupes();
  // A group without assignments is deleted first, then one that two assignments use.
  const Cardinal seul = CreerGroupe();
  Service<IServiceGroupeUtilisateurs>()->Supprimer(seul);
  Check(!groupes->Existe(seul), Format(TestServicesBU_RS_ArticleNonSupprime.Texte(), {u"GroupeUtilisateurs"}));
  const Cardinal groupe = CreerGroupe();
  const Cardinal serveur = ChoisirServeurDonnees();
  // The 0 asks for a new user each time, so the two assignments share the server and the group but
  // not the user.
  const Cardinal a1 = CreerAffectation(serveur, 0, groupe);
  const Cardinal a2 = CreerAffectation(serveur, 0, groupe);
  Service<IServiceGroupeUtilisateurs>()->Supprimer(groupe);
  Check(!groupes->Existe(groupe), Format(TestServicesBU_RS_ArticleNonSupprime.Texte(), {u"GroupeUtilisateurs"}));
  TXiAffectationUtilisateur* affectations = FContexte.Base->XiAffectations();
  // Both assignments must disappear with the group; their users and the server stay.
  Check(!affectations->Existe(a1) && !affectations->Existe(a2),
        Format(TestServicesBU_RS_AffectationNonSupprimee.Texte(), {u"GroupeUtilisateurs"}));
}

// ---- users

void TTestServicesBaseUtilisateurs::TesterCreationUtilisateur() {
  auto service = Service<IServiceUtilisateur>();
  TXiUtilisateur* table = FContexte.Base->XiUtilisateurs();
  // Calls the service directly instead of CreerUtilisateur, because every field has to be chosen
  // here. Any number answered is noted for deletion, even one from a creation that should have
  // been refused.
  const auto creer = [&](const String& ACivilite, const String& ANom, const String& APrenom, const String& ALogin,
                         TypeGenreUtilisateur AGenre) {
    Cardinal n = 0;
    service->Creer(ACivilite, ANom, APrenom, TypeLoginChiffre::DepuisTexte(ALogin), AGenre, n);
    if (n != 0) FListeUtilisateurASupprimer.push_back(n);
    return n;
  };
  const Cardinal n = creer(u"M.", u"UtTest", u"Prénom", u"12345678", GU_Standard);
  Check(n != 0 && table->Existe(n), TestServicesBU_RS_CreationUtilisateur.Texte());
  const TypeUtilisateur u = LireUtilisateur(n);
  // Every field given at creation is compared. The login goes through MemeValeurQue, as it is held
  // as a TypeLoginChiffre and not as plain text.
  Check(u.Civilite == u"M." && u.Nom == u"UtTest" && u.Prenom == u"Prénom" && u.GenreUtilisateur == GU_Standard &&
            u.LoginUtilisateur.MemeValeurQue(u"12345678"),
        Valeur(u"Utilisateur"));
  // Same name and first name with a new login, so the name pair is the only possible duplicate.
  VerifierRefus([&] { creer(u"M.", u"UtTest", u"Prénom", u"987654", GU_Standard); }, TestServicesBU_RS_DoublonNom.Texte());
  // The reverse case: another name with the login already taken by the first user.
  VerifierRefus([&] { creer(u"M.", u"UtTest2", u"Prénom", u"12345678", GU_Standard); }, TestServicesBU_RS_DoublonLogin.Texte());
  // Name and login are new, so the kind alone can cause the refusal. It relies on the copied base
  // already having its GU_SuperUtilisateur user.
  VerifierRefus([&] { creer(u"Mlle", u"UTSPR2", String(), u"000000", GU_SuperUtilisateur); },
                TestServicesBU_RS_DoublonGenres.Texte());
}

void TTestServicesBaseUtilisateurs::TesterModificationLoginUtilisateur() {
  // Includes a character outside ASCII, to show that the login survives its conversion and
  // storage.
  const TypeLoginChiffre login = TypeLoginChiffre::DepuisTexte(u"a€{");
  const Cardinal n = CreerUtilisateur();
  Service<IServiceUtilisateur>()->ModifierLogin(n, login);
  Check(LireUtilisateur(n).LoginUtilisateur.MemeValeurQue(login), Valeur(u"LoginUtilisateur"));
  const Cardinal autre = CreerUtilisateur();
  // The login now belongs to the first user, so the second one must not receive it.
  VerifierRefus([&] { Service<IServiceUtilisateur>()->ModifierLogin(autre, login); }, TestServicesBU_RS_DoublonLogin.Texte());
}

void TTestServicesBaseUtilisateurs::TesterModificationMotDePasseUtilisateur() {
  // Quotes, brackets, a non-ASCII character and both letter cases must survive. The same object is
  // sent and compared.
  const TypeMotDePasseChiffre mdp = TypeMotDePasseChiffre::DepuisTexte(u"'\"{}[€Ab");
  TesterProprieteUtilisateur([&](Cardinal n) { Service<IServiceUtilisateur>()->ModifierMotDePasse(n, mdp); },
                             [&](const TypeUtilisateur& u) { return u.MotDePasse.MemeValeurQue(mdp); }, u"MotDePasse");
}

void TTestServicesBaseUtilisateurs::TesterModificationAdminPotentielUtilisateur() {
  const Cardinal n = CreerUtilisateur();
  // Whatever value a new user starts with, the second pass is a real change, since it follows a
  // stored false.
  for (bool valeur : {false, true}) {
    Service<IServiceUtilisateur>()->ModifierAdminPotentiel(n, valeur);
    Check(LireUtilisateur(n).AdminPotentiel == valeur, Valeur(u"AdminPotentiel"));
  }
}

void TTestServicesBaseUtilisateurs::TesterModificationMDPModifiableUtilisateur() {
  const Cardinal n = CreerUtilisateur();
  // Both values are tried in turn, as for AdminPotentiel; the final true has to replace the false
  // just written.
  for (bool valeur : {false, true}) {
    Service<IServiceUtilisateur>()->ModifierMDPModifiable(n, valeur);
    Check(LireUtilisateur(n).MDPModifiable == valeur, Valeur(u"MDPModifiable"));
  }
}

void TTestServicesBaseUtilisateurs::TesterModificationEmailUtilisateur() {
  // One string for the call and for the comparison, which is exact: a change of letter case would
  // fail the check.
  const String email = u"test.services@exemple.fr";
  TesterProprieteUtilisateur([&](Cardinal n) { Service<IServiceUtilisateur>()->ModifierEmail(n, email); },
                             [&](const TypeUtilisateur& u) { return u.Email == email; }, u"Email");
}

void TTestServicesBaseUtilisateurs::TesterModificationIdentifiantLDAPUtilisateur() {
  // Stored as free text; the check contacts no directory.
  TesterProprieteUtilisateur([&](Cardinal n) { Service<IServiceUtilisateur>()->ModifierIdentifiantLDAP(n, u"ID_LDAP"); },
                             [&](const TypeUtilisateur& u) { return u.IdentifiantLDAP == u"ID_LDAP"; }, u"IdentifiantLDAP");
}

void TTestServicesBaseUtilisateurs::TesterModificationNomUtilisateur() {
  auto service = Service<IServiceUtilisateur>();
  const Cardinal n = CreerUtilisateur();
  // Neither this word nor the name below is tested for being free; what has to be unique is the
  // pair.
  const String prenom = TRandomMot::GetMot(10, 2);
  // The two fields are changed by separate calls, each followed by its own read, so a failure
  // tells which of them was not stored.
  service->ModifierPrenom(n, prenom);
  Check(LireUtilisateur(n).Prenom == prenom, Valeur(u"Prenom"));
  const String nom = TRandomMot::GetMot(10, 2);
  service->ModifierNom(n, nom);
  Check(LireUtilisateur(n).Nom == nom, Valeur(u"Nom"));
  // The same pair on another user: the first name passes (its name differs), the name must not.
  const Cardinal autre = CreerUtilisateur();
  VerifierRefus(
      [&] {
        service->ModifierPrenom(autre, prenom);
        service->ModifierNom(autre, nom);
      },
      TestServicesBU_RS_DoublonNomPrenom.Texte());
}

void TTestServicesBaseUtilisateurs::TesterSuppressionUtilisateur() {
  TXiUtilisateur* utilisateurs = FContexte.Base->XiUtilisateurs();
  // A user without assignments comes first, to check the deletion by itself.
  const Cardinal seul = CreerUtilisateur();
  Service<IServiceUtilisateur>()->Supprimer(seul);
  Check(!utilisateurs->Existe(seul), Format(TestServicesBU_RS_ArticleNonSupprime.Texte(), {u"Utilisateur"}));
  const Cardinal utilisateur = CreerUtilisateur();
  const Cardinal premier = ChoisirServeurDonnees();
  // The two assignments should be on different data servers. On a single-server base there is no
  // other one, and second stays equal to premier.
  Cardinal second = premier;
  if (!MonoServeur()) {
    // Keeps the last server that differs from the first one; a new server is created only when the
    // table holds no other.
    for (Cardinal s : FContexte.Base->XiServeursDonnees()->ListeNumeros())
      if (s != premier) second = s;
    if (second == premier) second = CreerServeurDonnees();
  }
  // Each call creates its own group, so the two assignments have only the user in common, apart
  // from the server on a single-server base.
  const Cardinal a1 = CreerAffectation(premier, utilisateur);
  const Cardinal a2 = CreerAffectation(second, utilisateur);
  Service<IServiceUtilisateur>()->Supprimer(utilisateur);
  Check(!utilisateurs->Existe(utilisateur), Format(TestServicesBU_RS_ArticleNonSupprime.Texte(), {u"Utilisateur"}));
  TXiAffectationUtilisateur* affectations = FContexte.Base->XiAffectations();
  // Deleting the user must remove its assignments on every server it was assigned to here.
  Check(!affectations->Existe(a1) && !affectations->Existe(a2),
        Format(TestServicesBU_RS_AffectationNonSupprimee.Texte(), {u"Utilisateur"}));
}

// ---- assignments

void TTestServicesBaseUtilisateurs::TesterCreationAffectationUtilisateur() {
  const Cardinal serveur = ChoisirServeurDonnees();
  // Only the server is given, so CreerAffectation creates the user and the group itself and puts
  // them at the end of their lists.
  const Cardinal n = CreerAffectation(serveur);
  const TypeAffectationUtilisateur a = FContexte.Base->XiAffectations()->LireArticle(n);
  // The last entries of the two lists are therefore the articles just linked, which lets the check
  // verify all three references.
  Check(a.NumeroServeurDonnees == serveur && a.NumeroUtilisateur == FListeUtilisateurASupprimer.back() &&
            a.NumeroGroupeUtilisateurs == FListeGroupeUtilisateursASupprimer.back(),
        Valeur(u"AffectationUtilisateur"));
}

void TTestServicesBaseUtilisateurs::TesterModificationGroupeAffectationUtilisateur() {
  const Cardinal n = CreerAffectation(ChoisirServeurDonnees());
  // Created after the assignment, so it differs from the group the assignment was given and the
  // change is a real one.
  const Cardinal groupe = CreerGroupe();
  Service<IServiceAffectationUtilisateur>()->ModifierGroupe(n, groupe);
  // Both groups remain after the change; TearDown deletes the assignment first, then the two
  // groups.
  Check(FContexte.Base->XiAffectations()->LireArticle(n).NumeroGroupeUtilisateurs == groupe, Valeur(u"NumeroGroupeUtilisateurs"));
}

void TTestServicesBaseUtilisateurs::TesterSuppressionAffectationUtilisateur() {
  const Cardinal n = CreerAffectation(ChoisirServeurDonnees());
  // Deletes only the link: the user and group made for it are still in their lists and are removed
  // by TearDown.
  Service<IServiceAffectationUtilisateur>()->Supprimer(n);
  Check(!FContexte.Base->XiAffectations()->Existe(n), Format(TestServicesBU_RS_ArticleNonSupprime.Texte(), {u"AffectationUtilisateur"}));
}
