/*
 * Refuses a deactivation by throwing from a subscriber of the server's question. The constructor
 * subscribes Relayer, which passes the question to the virtual SurQueryDesactivation; the derived
 * class reads the counts from the source and throws when a data server is connected. The exception
 * keeps those counts and builds its text from them through MessageClientsConnectes.
 */
#include "controleur/demarrage/ControleurClientsConnectesAvantDesactivation.h"

#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(ErreursActivationDesactivationSVControleur_RS_ServeurConnecte_S, u"Un %s est connecté.");
RESOURCESTRING(ErreursActivationDesactivationSVControleur_RS_ServeursConnectes_DS, u"%d %s sont connectés.");
RESOURCESTRING(ErreursActivationDesactivationSVControleur_RS_UtilisateurConnecte, u"Un utilisateur est connecté.");
RESOURCESTRING(ErreursActivationDesactivationSVControleur_RS_UtilisateursConnectes_D,
               u"%d utilisateurs sont connectés.");
RESOURCESTRING(ErreursActivationDesactivationSVControleur_RS_ServeurWebConnecte_S,
               u"La base est publiée sur Internet avec %s.");
RESOURCESTRING(ErreursActivationDesactivationSVControleur_RS_ServeursWebConnectes_DS, u"%d %s sont connectés.");
RESOURCESTRING(ErreursActivationDesactivationSVControleur_RS_RelaisConnecte_S, u"Un %s est connecté.");
RESOURCESTRING(ErreursActivationDesactivationSVControleur_RS_RelaisConnectes_DS, u"%d %s sont connectés.");
RESOURCESTRING(ErreursActivationDesactivationSVControleur_RS_ConfirmerDesactivation,
               u"Confirmez-vous l'arrêt du contrôleur ?");
RESOURCESTRING(InformationApplication_RS_Serveur, u"Serveur");
RESOURCESTRING(InformationApplication_RS_Relais, u"Relais");

namespace {
constexpr char16_t NomProduit[] = u"SOLVARA";
constexpr char16_t FinLigne[] = u"\r\n";

// The singular text takes the name alone, the plural one the count and then the name, so the order
// of the arguments must follow the placeholders. With 3 and "Relais", the plural gives "3 Relais
// sont connectés."; zero adds nothing.
void Ligne(String& ATexte, Integer ANombre, const TResourceString& AUn, const TResourceString& APlusieurs,
           const String& ANom) {
  if (ANombre == 0) return;
  ATexte += ANombre == 1 ? Format(AUn.Texte(), {ANom}) : Format(APlusieurs.Texte(), {ANombre, ANom});
  ATexte += FinLigne;
}
}  // namespace

// Lines come in the order data servers, users, HTTP servers, relays. The count at index 2 adds no
// line.
String MessageClientsConnectes(const TypeNombresClientsConnectes& ANombres) {
  String texte;
  const String serveur = InformationApplication_RS_Serveur.Texte() + u" " + NomProduit;
  Ligne(texte, ANombres[0], ErreursActivationDesactivationSVControleur_RS_ServeurConnecte_S,
        ErreursActivationDesactivationSVControleur_RS_ServeursConnectes_DS, serveur);
  Integer utilisateurs = 0;
  // Indexes 4 to 9 are the kinds of users, told as one total: counts of 1, 0, 2, 0, 0, 0 give "3
  // utilisateurs sont connectés."
  for (std::size_t i = 4; i < ANombres.size(); ++i) utilisateurs += ANombres[i];
  if (utilisateurs == 1) texte += ErreursActivationDesactivationSVControleur_RS_UtilisateurConnecte.Texte() + FinLigne;
  if (utilisateurs > 1)
    texte += Format(ErreursActivationDesactivationSVControleur_RS_UtilisateursConnectes_D.Texte(), {utilisateurs}) +
             FinLigne;
  Ligne(texte, ANombres[1], ErreursActivationDesactivationSVControleur_RS_ServeurWebConnecte_S,
        ErreursActivationDesactivationSVControleur_RS_ServeursWebConnectes_DS, String(NomProduit) + u".net");
  Ligne(texte, ANombres[3], ErreursActivationDesactivationSVControleur_RS_RelaisConnecte_S,
        ErreursActivationDesactivationSVControleur_RS_RelaisConnectes_DS,
        String(NomProduit) + u" " + InformationApplication_RS_Relais.Texte());
  // The question is asked only after at least one line, which keeps the result empty when there is
  // nothing to confirm.
  if (!texte.empty()) texte += ErreursActivationDesactivationSVControleur_RS_ConfirmerDesactivation.Texte() + FinLigne;
  return texte;
}

EErreurArretMiseEnServiceClientsConnectesSVControleur::EErreurArretMiseEnServiceClientsConnectesSVControleur(
    const String& ANomServeurDonnees, const TypeNombresClientsConnectes& ANombres)
    : FNombres(ANombres) {
  // The counts go to Preparer as text, while FNombres, already set by the initialiser list, keeps
  // them as numbers for the choice between singular and plural.
  std::vector<String> clients;
  for (Integer n : ANombres) clients.push_back(IntToStr(n));
  Preparer(ANomServeurDonnees, clients);
}

String EErreurArretMiseEnServiceClientsConnectesSVControleur::ConstruireMessage(const std::vector<String>&) const {
  return MessageClientsConnectes(FNombres);
}

TControleurClientsConnectesAvantDesactivation::TControleurClientsConnectesAvantDesactivation(
    TKvClientServeur* AServeur, TSourceClientsConnectes ASource)
    : TObjetInterfacable(true), FSource(std::move(ASource)) {
  SetServeur(AServeur);
}

// The subscription points at this object, so it must end here. The server is reached through a
// plain pointer: it has to be alive still, or detached earlier with SetServeur(nullptr).
TControleurClientsConnectesAvantDesactivation::~TControleurClientsConnectesAvantDesactivation() { Abonner(false); }

void TControleurClientsConnectesAvantDesactivation::SetServeur(TKvClientServeur* AServeur) {
  // Abonner works on FServeur, so the former server must be left before the pointer changes. On
  // the first call it is null and nothing happens.
  Abonner(false);
  FServeur = AServeur;
  Abonner(true);
}

void TControleurClientsConnectesAvantDesactivation::Abonner(bool AAbonner) {
  if (FServeur == nullptr) return;
  // Rebuilt at each call from the same method and object, which is how the removal designates the
  // subscriber added earlier.
  const auto evenement =
      TEvenementQueryDesactivation::De<&TControleurClientsConnectesAvantDesactivation::Relayer>(this);
  auto invocateur = FServeur->Invocateur<TEvenementQueryDesactivation>();
  if (AAbonner) {
    invocateur->AjouterAbonne(evenement);
  } else {
    invocateur->RetirerAbonne(evenement);
  }
}

void TControleurClientsConnectesAvantDesactivationSVControleur::SurQueryDesactivation(
    const TEvenementQueryDesactivation_Marque*, TypeContexteDesactivation& AContexte) {
  // Without a request to verify clients, or without a source, the deactivation goes on unopposed.
  if (!AContexte.VerifierClients || !FSource) return;
  const TypeNombresClientsConnectes nombres = FSource();
  // Only data servers block: five users and no server pass, while one server and two users throw,
  // with both lines in the message.
  if (nombres[0] > 0) throw EErreurArretMiseEnServiceClientsConnectesSVControleur(String(), nombres);
}
