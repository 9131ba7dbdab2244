#include "application/rapports/GestionRapportErreur.h"

#include "comm/fil/UtilitairesReseau.h"
#include "foundation/parametres/OptionsCommunProduits.h"
#include "foundation/parametres/ProcessusCourant.h"
#include "foundation/support/DateTime.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Format.h"
#include "foundation/support/String.h"
#include "platform/vcl/Application.h"
#include "platform/winhttp/WinHttp.h"
#include "application/messages/MessagesSimples.h"
#include "application/rapports/DescriptionMachine.h"
#include "application/rapports/SaisieMemo.h"
#include "application/rapports/ServiceRapportErreur.h"
#include "application/services/JournalApplication.h"

namespace {

// Each piece of the report that cannot be read is left empty rather than losing the report.
template <class F>
auto SansErreur(F AFonction) -> decltype(AFonction()) {
  try {
    return AFonction();
  } catch (...) {
    return decltype(AFonction())();
  }
}

}  // namespace

TypeExceptionRapportee DecrireException(std::exception_ptr AException) {
  TypeExceptionRapportee description;
  if (!AException) return description;
  try {
    std::rethrow_exception(AException);
  } catch (const Exception& e) {
    description.ClassName = e.ClassName();
    description.Message = e.Message();
  } catch (const std::exception& e) {
    description.ClassName = u"std::exception";
    description.Message = Utf8Decode(e.what());
  } catch (...) {
    description.ClassName = u"Exception";
    description.Message = u"Exception inconnue";
  }
  return description;
}

TGestionRapportErreur::TGestionRapportErreur(Ref<IInformationApplication> AInformation)
    : TObjetInterfacable(true), FInformation(std::move(AInformation)), FApplication(TApplication::Instance()) {
  if (FApplication == nullptr) return;
  FAncienGestionnaire = FApplication->OnException();
  // Not counted: the handler leaves the application before the object is freed.
  FApplication->SetOnException([this](std::exception_ptr e) {
    try {
      GererException(nullptr, e);
    } catch (...) {
      JournaliserApplication(u"Erreur non affichée : " + DecrireException(e).Message);
    }
  });
}

TGestionRapportErreur::~TGestionRapportErreur() {
  if (FApplication != nullptr && FApplication == TApplication::Instance())
    FApplication->SetOnException(std::move(FAncienGestionnaire));
}

String TGestionRapportErreur::UrlRapport() const {
  const TypeOptionsCommunProduits::TypeUrlActive& test = OptionsCommunProduits().RapportErreurTest;
  return test.UrlActive ? test.Url : FUrlParDefaut;
}

TypeContenuRapportErreur TGestionRapportErreur::ContenuRapport(const TypeExceptionRapportee& AException,
                                                               const String& ACommentaire, TDateTime ADate) {
  TypeContenuRapportErreur contenu;
  if (FInformation) {
    contenu.NomProduit = FInformation->GetNom();
    contenu.NomComposant = FInformation->GetCodeGenre();
    contenu.PaysDistrib = FInformation->GetLangue();
    contenu.Version = FInformation->GetVersion();
  }
  contenu.AdresseErreur = AException.Adresse;
  contenu.IdClient = FIdentifiantClient;
  contenu.IdMachine = SansErreur([] { return NomCompletMachineLocaleSansAttente(); });
  contenu.Os = SansErreur([] { return DescriptionSystemeExploitation(); });
  contenu.ClassName = AException.ClassName;
  contenu.CauseTechnique = AException.Message;
  contenu.Commentaire = ACommentaire;
  contenu.FormatDecimal = SeparateurDecimal();
  contenu.DateMachine = ADate;
  contenu.AffichageCourant = AffichageCourant();
  contenu.Debug = OptionsCommunProduits().Debug;
  contenu.DisqueDistant = SansErreur([] { return FichierSurDisqueDistant(CheminExecutable()); });
  contenu.Admin = EstAdministrateurSysteme();
  return contenu;
}

bool TGestionRapportErreur::EnvoyerRapport(const TypeExceptionRapportee& AException, const String& ACommentaire,
                                           TDateTime ADate) {
  try {
    // Checked before the report is built: without a valid address nothing leaves the machine, not
    // even the look-up of its own name.
    const String url = UrlRapport();
    if (url.empty()) {
      JournaliserApplication(u"Rapport d'erreur non envoyé : aucune adresse de service de rapports d'erreur n'est définie");
      return false;
    }
    TComposantsUrl composants;
    std::string raison;
    if (!WinHttpCrackUrl(Utf8Encode(url), composants, raison) || !composants.Securise) {
      // The address is not journalled: it may carry a password.
      JournaliserApplication(u"Rapport d'erreur non envoyé : l'adresse du service n'est pas une adresse https valide");
      return false;
    }
    const TypeContenuRapportErreur contenu = ContenuRapport(AException, ACommentaire, ADate);
    const std::string document = ConstruireDocumentRapportErreur(contenu);
    const Ref<TServiceRapportErreur> service(Creer<TServiceRapportErreur>(
        url, TBytes(document.begin(), document.end()), contenu.NomProduit, contenu.NomComposant, contenu.PaysDistrib,
        contenu.Version, Format(u"%.8X", {contenu.AdresseErreur})));
    service->Demarrer();
    return true;
  } catch (...) {
    return false;
  }
}

void TGestionRapportErreurAdminServeur::GererException(TObject*, std::exception_ptr AException) {
  FDate = Now();
  FException = DecrireException(AException);
  FErreurEnCours = true;
  struct TOubli {
    TGestionRapportErreurAdminServeur* FGestion;
    ~TOubli() {
      FGestion->FErreurEnCours = false;
      FGestion->FException = TypeExceptionRapportee();
      FGestion->FDate = 0;
    }
  } oubli{this};
  if (FParametres && FParametres->GetActivationAuto()) {
    EnvoyerRapport(FException, String(), FDate);
    AfficherMessageSimple(true, FException.Message, u"Une erreur est survenue", kGenreInformation, mbFermer, nullptr,
                          false, false, 0);
    return;
  }
  TBoutonRapportErreur bouton([this] { SurBoutonRapport(); });
  AfficherMessageSimple(true, FException.Message, u"Une erreur est survenue", kGenreInformation, mbFermer, &bouton,
                        false, false, 0);
}

void TGestionRapportErreurAdminServeur::SurBoutonRapport() {
  if (!FErreurEnCours) return;
  String commentaire;
  // The administrator asked for the report with the button: a cancelled comment sends it without one.
  if (!SaisirMemo(u"Envoi du rapport d'erreur", u"Complément d'informations", 0,
                  u"Merci de saisir ici les circonstances d'utilisation ayant générées l'erreur "
                  u"(fonctionnalité utilisée, commande activée ...)",
                  true, commentaire, 0, 0))
    commentaire.clear();
  EnvoyerRapport(FException, commentaire, FDate);
}
