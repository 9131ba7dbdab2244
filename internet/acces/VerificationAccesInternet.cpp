/*
 * Tests the internet access over the current session and, when it fails, searches for proxy
 * settings that work and applies them if the user agrees. One wait window follows both the test
 * and the search, and a replaceable function decides how accepted settings are applied. Two
 * separate helpers place controls relative to others.
 */
#include "internet/acces/VerificationAccesInternet.h"

#include "application/messages/MessagesSimples.h"
#include "foundation/support/Exception.h"
#include "foundation/support/String.h"
#include "internet/acces/MessagesAccesInternet.h"
#include "internet/acces/TestAccesInternet.h"
#include "platform/vcl/controles/Control.h"
#include "platform/winhttp/ProxyWinHttp.h"

namespace {

// Hides the wait window at the end, in every case.
class TMasquage {
 public:
  // The pointer is borrowed: in VerifierAccesInternet the guard is declared after the reference,
  // so it is destroyed first, while the window still exists.
  explicit TMasquage(IProgression* AFenetre) : FFenetre(AFenetre) {}
  ~TMasquage() {
    if (FFenetre != nullptr) FFenetre->Masquer();
  }
  TMasquage(const TMasquage&) = delete;
  TMasquage& operator=(const TMasquage&) = delete;

 private:
  IProgression* FFenetre;
};

}  // namespace

TApplicationProxyTrouve& ApplicationProxyTrouve() {
  // One object, created at the first call; assigning through the returned reference changes what
  // later checks use.
  static TApplicationProxyTrouve application;
  return application;
}

bool VerifierAccesInternet(bool AAfficherSucces) {
  const Ref<IProgression> fenetre = CreerFenetrePatienceParDefaut(KvPOInfinie);
  const TMasquage masquage(fenetre.get());
  if (fenetre) {
    fenetre->SetChangeTitre(u"Vérification de la connexion Internet");
    fenetre->Afficher();
  }
  bool resultat = false;
  try {
    const String application = NomApplicationPourMessages();
    const Byte test = TesterAccesInternetSessionCourante(true, nullptr, fenetre.get());
    // The result is a set of bits: TAI_NomResolu is read further down to choose the failure
    // message.
    if ((test & TAI_Acces) != 0) {
      resultat = true;
      if (AAfficherSucces) AfficherInformation(Format(kMsgAccesInternetOk, {application}));
      return resultat;
    }
    if (fenetre) fenetre->SetOptions(fenetre->GetOptions() | KvPOInfoSecondaire);
    TypeInfoProxyHttp trouve;
    if (ChercherProxyFonctionnel(trouve, true, true, fenetre.get(), nullptr)) {
      if (DemanderConfirmation(Format(kMsgProxyTrouve, {application})) != mrYes) return false;
      resultat = true;
      // The default type leaves nothing to apply, yet the check still succeeds.
      if (trouve.GenreConfig != WINHTTP_ACCESS_TYPE_DEFAULT_PROXY) {
        if (const TApplicationProxyTrouve& appliquer = ApplicationProxyTrouve())
          appliquer(trouve);
        else
          TSingletonSessionWinHttp::Reinitialiser(trouve);
      }
      return resultat;
    }
    AfficherErreur(MessageEchecAccesInternet((test & TAI_NomResolu) != 0), Format(kTitreEchecAccesInternet, {application}));
  } catch (const Exception& e) {
    AfficherErreur(e.Message());
  } catch (const std::exception& e) {
    AfficherErreur(Utf8Decode(e.what()));
  }
  return resultat;
}

void PlacerControleADroiteDe(TWinControl* AControle, TWinControl* AReference, int AEcart) {
  if (AControle == nullptr) return;
  // With AEcart 8 and a reference at 20, 100 wide, the left edge is 128.
  const int gauche = AEcart + (AReference != nullptr ? AReference->Left() + AReference->Width() : 0);
  AControle->SetBounds(gauche, AControle->Top(), AControle->Width(), AControle->Height());
}

void CentrerControleHorizontalement(TWinControl* APanneau, TWinControl* AReference) {
  if (APanneau == nullptr) return;
  // A panel 50 wide on a reference at 10, 101 wide, goes to 10 + 51 / 2 = 35. With neither
  // reference nor parent it stays where it is.
  int gauche;
  if (AReference != nullptr)
    gauche = AReference->Left() + (AReference->Width() - APanneau->Width()) / 2;
  else if (APanneau->Parent() != nullptr)
    gauche = (APanneau->Parent()->ClientRect().Width() - APanneau->Width()) / 2;
  else
    return;
  APanneau->SetBounds(gauche, APanneau->Top(), APanneau->Width(), APanneau->Height());
}
