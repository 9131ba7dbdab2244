/*
 * Catches the exceptions that reach the application, shows them in a box and posts a report of
 * them. The constructor puts a handler in the application that leads to GererException, and the
 * destructor puts the earlier one back. From there PosterRapport checks the address, gathers the
 * contents, builds the XML and starts a service that sends it. The error being handled is held in
 * members only while its box shows, because the button's callback takes no arguments and reads it
 * from there.
 */
#include "application/rapports/GestionRapportErreur.h"

#include "comm/fil/UtilitairesReseau.h"
#include "foundation/objets/EcritureJournalEvenements.h"
#include "foundation/parametres/OptionsCommunProduits.h"
#include "foundation/parametres/OptionsWrappers.h"
#include "foundation/parametres/ProcessusCourant.h"
#include "foundation/support/DateTime.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "platform/vcl/Application.h"
#include "platform/winhttp/WinHttp.h"
#include "application/messages/MessagesSimples.h"
#include "application/rapports/DescriptionMachine.h"
#include "application/rapports/SaisieMemo.h"
#include "application/rapports/ServiceRapportErreur.h"
#include "application/services/JournalApplication.h"

RESOURCESTRING(GestionRapportErreur_RS_NonEnvoye, u"Rapport d'erreur non envoyé");
RESOURCESTRING(GestionRapportErreur_RS_SansAdresse, u"aucune adresse de service de rapports d'erreur n'est définie");
RESOURCESTRING(GestionRapportErreur_RS_AdresseRefusee, u"l'adresse du service n'est pas une adresse https valide");
RESOURCESTRING(GestionRapportErreur_RS_Avertissement, u"Avertissement");
RESOURCESTRING(GestionRapportErreur_RS_Application, u"Application");
RESOURCESTRING(GestionRapportErreur_RS_AvisNonEnvoye_SS,
               u"Le rapport d'erreur n'a pas été envoyé : %s. Pour que les rapports partent, indiquez l'adresse https "
               u"du service de rapports d'erreur de votre site dans l'option RapportErreurTest (UrlActive à -1, Url) du "
               u"fichier d'options \"%s\", qui doit appartenir à root et n'être modifiable que par lui, puis relancez le "
               u"programme.");
RESOURCESTRING(GestionRapportErreur_RS_DetailJournal_SS, u"%s (option RapportErreurTest du fichier d'options \"%s\")");

namespace {

// The reason a report refused for its address was not sent.
String RaisonNonEnvoi(TEnvoiRapport AEnvoi) {
  // Any value other than SansAdresse gives the refused-address text, so callers pass only one of
  // the two address refusals.
  return AEnvoi == TEnvoiRapport::SansAdresse ? GestionRapportErreur_RS_SansAdresse.Texte()
                                              : GestionRapportErreur_RS_AdresseRefusee.Texte();
}

// Where the site sets its endpoint: the option file of the common options, beside the program.
String FichierOptionsRapport() {
  try {
    return TOptionsWrapperCommunProduits().FichierSauvegarde();
  } catch (...) {
    // The notice and the journal entry then show an empty file name between the quotes; the reason
    // is still given.
    return String();
  }
}

// A report refused for its address: the standard error (without the address: it may carry a
// password) and the event journals.
void JournaliserNonEnvoi(TEnvoiRapport AEnvoi) {
  const String raison = RaisonNonEnvoi(AEnvoi);
  JournaliserApplication(GestionRapportErreur_RS_NonEnvoye.Texte() + u" : " + raison);
  Ref<IEcritureJournalEvenements> journal;
  // The standard error has already been written at this point, so without a published journal the
  // refusal still leaves a trace.
  if (!EssayerObtenirIEcritureJournalEvenements(journal)) return;
  try {
    journal->Ecrire(GestionRapportErreur_RS_Application.Texte(), GestionRapportErreur_RS_Avertissement.Texte(),
                    GestionRapportErreur_RS_NonEnvoye.Texte(),
                    Format(GestionRapportErreur_RS_DetailJournal_SS.Texte(), {raison, FichierOptionsRapport()}), 1);
  } catch (...) {
    // Only the event is lost.
  }
}

// Each piece of the report that cannot be read is left empty rather than losing the report.
template <class F>
auto SansErreur(F AFonction) -> decltype(AFonction()) {
  try {
    return AFonction();
  } catch (...) {
    // A value-initialised result: empty for a String, false for a bool. A failed disk check is
    // thus reported as DisqueDistant "False".
    return decltype(AFonction())();
  }
}

}  // namespace

// Rethrows the exception to find its type from the catch clause that takes it. Exception comes
// first so that its own class name and message are kept; an object of a foreign type gets fixed
// texts. A null pointer gives an empty description, since std::rethrow_exception must not be
// called with one. Adresse is left at 0 in every case.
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
  // Saved before it is replaced, for the destructor to restore.
  FAncienGestionnaire = FApplication->OnException();
  // Not counted: the handler leaves the application before the object is freed.
  FApplication->SetOnException([this](std::exception_ptr e) {
    // A failure while showing the error must not escape into the application's loop. What is
    // journaled is the message of the original error, not that of the failure.
    try {
      GererException(nullptr, e);
    } catch (...) {
      JournaliserApplication(u"Erreur non affichée : " + DecrireException(e).Message);
    }
  });
}

// FApplication is a bare pointer that may have outlived its object. It is compared with the
// current instance before use, so an application that is gone or was replaced is left alone.
TGestionRapportErreur::~TGestionRapportErreur() {
  if (FApplication != nullptr && FApplication == TApplication::Instance())
    FApplication->SetOnException(std::move(FAncienGestionnaire));
}

String TGestionRapportErreur::UrlRapport() const {
  // An active option wins even when its Url is empty: the default address is then not tried and
  // PosterRapport answers SansAdresse.
  const TypeOptionsCommunProduits::TypeUrlActive& test = OptionsCommunProduits().RapportErreurTest;
  return test.UrlActive ? test.Url : FUrlParDefaut;
}

TypeContenuRapportErreur TGestionRapportErreur::ContenuRapport(const TypeExceptionRapportee& AException,
                                                               const String& ACommentaire, TDateTime ADate) {
  TypeContenuRapportErreur contenu;
  // Without application information the product fields stay empty and the report is still built.
  if (FInformation) {
    contenu.NomProduit = FInformation->GetNom();
    contenu.NomComposant = FInformation->GetCodeGenre();
    contenu.PaysDistrib = FInformation->GetLangue();
    contenu.Version = FInformation->GetVersion();
  }
  contenu.AdresseErreur = AException.Adresse;
  contenu.IdClient = FIdentifiantClient;
  // The host name, system and disk look-ups each go through SansErreur, so one failing does not
  // prevent the others. An exception from an unwrapped read ends the build, which PosterRapport
  // turns into Echec.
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

TEnvoiRapport TGestionRapportErreur::PosterRapport(const TypeExceptionRapportee& AException, const String& ACommentaire,
                                                  TDateTime ADate) {
  // Demarre stands here for "not refused"; only the address checks below change it.
  TEnvoiRapport refus = TEnvoiRapport::Demarre;
  try {
    // Checked before the report is built: without a valid address nothing leaves the machine, not
    // even the look-up of its own name.
    const String url = UrlRapport();
    TComposantsUrl composants;
    std::string raison;
    // Emptiness is tested first to tell a missing address from a bad one. A well-formed http
    // address parses but is refused too, because Securise is then false.
    if (url.empty())
      refus = TEnvoiRapport::SansAdresse;
    else if (!WinHttpCrackUrl(Utf8Encode(url), composants, raison) || !composants.Securise)
      refus = TEnvoiRapport::AdresseRefusee;
    if (refus != TEnvoiRapport::Demarre) {
      JournaliserNonEnvoi(refus);
      return refus;
    }
    const TypeContenuRapportErreur contenu = ContenuRapport(AException, ACommentaire, ADate);
    const std::string document = ConstruireDocumentRapportErreur(contenu);
    const Ref<TServiceRapportErreur> service(Creer<TServiceRapportErreur>(
        url, TBytes(document.begin(), document.end()), contenu.NomProduit, contenu.NomComposant, contenu.PaysDistrib,
        contenu.Version, Format(u"%.8X", {contenu.AdresseErreur})));
    // Success from here on means only that the post was started: the answer or a network failure
    // comes later, on the service's side, and never changes this result.
    service->Demarrer();
    return TEnvoiRapport::Demarre;
  } catch (...) {
    // If an address was already refused when the exception came, the refusal is kept, so the
    // caller can still explain it; otherwise the failure is Echec.
    return refus == TEnvoiRapport::Demarre ? TEnvoiRapport::Echec : refus;
  }
}

void TGestionRapportErreurAdminServeur::GererException(TObject*, std::exception_ptr AException) {
  // Taken before any box opens, so the report carries the time of the error and not that of the
  // button press.
  FDate = Now();
  FException = DecrireException(AException);
  FErreurEnCours = true;
  // Clears the current error on every way out, the early return and an exception from the box
  // included. Afterwards SurBoutonRapport does nothing.
  struct TOubli {
    TGestionRapportErreurAdminServeur* FGestion;
    ~TOubli() {
      FGestion->FErreurEnCours = false;
      FGestion->FException = TypeExceptionRapportee();
      FGestion->FDate = 0;
    }
  } oubli{this};
  if (FParametres && FParametres->GetActivationAuto()) {
    // The result is ignored here: a refused address is journaled by PosterRapport but gets no
    // second box, unlike a report asked for with the button.
    EnvoyerRapport(FException, String(), FDate);
    AfficherMessageSimple(true, FException.Message, u"Une erreur est survenue", kGenreInformation, mbFermer, nullptr,
                          false, false, 0);
    return;
  }
  // An earlier box that ended in an exception may have left a result behind; it must not be taken
  // for this one's.
  FEnvoiBouton.reset();
  // Lives on the stack and is passed by address, so it is valid only until this method returns.
  TBoutonRapportErreur bouton([this] { SurBoutonRapport(); });
  AfficherMessageSimple(true, FException.Message, u"Une erreur est survenue", kGenreInformation, mbFermer, &bouton,
                        false, false, 0);
  // The administrator asked for the report: one that did not leave for want of a valid address is
  // told once the error's box is closed (a box asked while it shows would wait behind it), with
  // where the site sets its endpoint.
  const std::optional<TEnvoiRapport> envoi = std::exchange(FEnvoiBouton, std::nullopt);
  // Empty when the button was not pressed. Demarre and Echec show nothing more.
  if (envoi == TEnvoiRapport::SansAdresse || envoi == TEnvoiRapport::AdresseRefusee)
    AfficherErreur(Format(GestionRapportErreur_RS_AvisNonEnvoye_SS.Texte(), {RaisonNonEnvoi(*envoi), FichierOptionsRapport()}),
                   GestionRapportErreur_RS_NonEnvoye.Texte());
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
  // Kept for GererException to read after the box closes; a further press posts again and replaces
  // the earlier result.
  FEnvoiBouton = PosterRapport(FException, commentaire, FDate);
}
