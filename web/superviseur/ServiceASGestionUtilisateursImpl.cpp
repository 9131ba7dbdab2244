#include "web/superviseur/ServiceASGestionUtilisateursImpl.h"

#include "comm/proxies/ProxyGeneriqueServiceInvocable.h"
#include "comm/utilisateur/GestionUtilisateurConnecte.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "userbase/acces/AccesBaseUtilisateurs.h"
#include "userbase/acces/FacadesUtilisateur.h"
#include "userbase/tables/XiUtilisateur.h"
#include "web/journaux/AdminServeurJournalEvenement.h"

RESOURCESTRING(ImplServiceASGestionUtilisateurs_RS_MotDePasseTropCourt, u"Le mot de passe doit comprendre au moins %d caractères");
RESOURCESTRING(ImplServiceASGestionUtilisateurs_RS_SuccesModificationMdpSPR, u"Attribution du mot de passe SPR");
RESOURCESTRING(ImplServiceASGestionUtilisateurs_RS_EchecModificationMdpSPR, u"Echec lors de l'attribution du mot de passe SPR");

namespace {

constexpr Cardinal kClientAdministration = 0x80;

void Journaliser(Integer AStatut, const String& AMessage) {
  Ref<IAdminJournalEvenement> journal;
  if (EssayerObtenirIAdminJournalEvenement(journal) && journal) journal->AjouterEvenement(u"HIST", AStatut, AMessage);
}

// Characters, not UTF-16 units: a pair of surrogates counts once.
std::size_t NombreCaracteres(const String& ATexte) {
  std::size_t n = 0;
  for (char16_t c : ATexte)
    if (c < 0xDC00 || c > 0xDFFF) ++n;
  return n;
}

// The administration tool acts for the supervisor: the change runs as the supervisor, the
// connected-user context of the moment given back afterwards, also on failure.
class TContexteSuperviseur {
 public:
  TContexteSuperviseur() {
    if (!EssayerObtenirIGestionUtilisateurConnecte(FUtilisateur) || !FUtilisateur) return;
    FUtilisateur->LireContexte(FConnexion, FSecondaire, FServeur, FStatut, FGenre, FIdent, FEtendu);
    FUtilisateur->DefinirSuperviseur();
  }
  ~TContexteSuperviseur() {
    if (FUtilisateur) FUtilisateur->DefinirContexte(FConnexion, FSecondaire, FServeur, FStatut, FGenre, FIdent, FEtendu);
  }
  TContexteSuperviseur(const TContexteSuperviseur&) = delete;
  TContexteSuperviseur& operator=(const TContexteSuperviseur&) = delete;

 private:
  Ref<IGestionUtilisateurConnecte> FUtilisateur;
  Cardinal FConnexion = 0, FSecondaire = 0, FServeur = 0, FIdent = 0, FEtendu = 0;
  TypeStatutConnexion FStatut = NonAutorise;
  Byte FGenre = 0;
};

}  // namespace

void TServiceASGestionUtilisateurs::AffecterMotDePasseSPR(const String& AMotDePasseHexa) {
  TypeMotDePasseChiffre motDePasse;
  motDePasse.DepuisHexa(AMotDePasseHexa);
  if (NombreCaracteres(motDePasse.GetValeur()) < static_cast<std::size_t>(kLongueurMinimaleMotDePasseSPR))
    throw Exception(Format(ImplServiceASGestionUtilisateurs_RS_MotDePasseTropCourt.Texte(), {kLongueurMinimaleMotDePasseSPR}));
  try {
    TXiUtilisateur* utilisateurs = GetXiUtilisateur();
    const Cardinal superviseur = utilisateurs ? utilisateurs->NumeroSuperviseur() : 0;
    // A refused change (no live base, no supervisor) is a failure like one that raises.
    bool modifie = false;
    {
      TContexteSuperviseur superviseurConnecte;
      modifie = ModifierMotDePasseUtilisateur(superviseur, motDePasse, true);
    }
    if (!modifie)
      throw Exception(ImplServiceASGestionUtilisateurs_RS_EchecModificationMdpSPR);
    Journaliser(0, ImplServiceASGestionUtilisateurs_RS_SuccesModificationMdpSPR);
  } catch (...) {
    Journaliser(2, ImplServiceASGestionUtilisateurs_RS_EchecModificationMdpSPR);
    throw;
  }
}

void TServiceASGestionUtilisateurs::DefinirProxies() {
  DeclarerProxy(TProxyGeneriqueServiceInvocable::Pour<IServiceASGestionUtilisateurs>(kClientAdministration, false));
}
