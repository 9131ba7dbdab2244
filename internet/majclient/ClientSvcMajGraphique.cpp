/*
 * Runs the user's side of an update: learns which version is newest, compares it with the running
 * one, asks for consent, then downloads and installs through the low-level client. Asking the
 * service and offering a version already known are two paths that end in the same installation
 * step, and both hand the exceptions of that step to one common handler. The automatic flag is
 * passed down the whole way and decides what is shown, what is asked and what is dropped in
 * silence. Questions and messages go through overridable methods that first check whether the
 * application is terminating.
 */
#include "internet/majclient/ClientSvcMajGraphique.h"

#include "application/messages/MessagesSimples.h"
#include "foundation/serialisation/EResultat.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "internet/majclient/ErreursSvcMaj.h"
#include "platform/vcl/Application.h"

RESOURCESTRING(ImplClientSvcMajGraphique_RS_DejaDerniereVersion, u"Vous disposez déjà de la dernière version.");
RESOURCESTRING(ImplClientSvcMajGraphique_RS_EnregistrementImpossible,
               u"Les options de mise à jour n'ont pas pu être enregistrées.");
RESOURCESTRING(ImplClientSvcMajGraphique_RS_JournalIllisible_S, u"Journal du service de mise à jour illisible : %s");
RESOURCESTRING(ImplClientSvcMajGraphique_RS_VersionPrete,
               u"Une version plus récente est disponible. Voulez-vous l'installer ?");
RESOURCESTRING(ImplClientSvcMajGraphique_RS_VersionATelecharger,
               u"Voulez-vous télécharger et installer une version plus récente ?");
RESOURCESTRING(ImplClientSvcMajGraphique_RS_AvertissementMotDePasseSPR,
               u"Attention, vous pourrez être amené à saisir votre mot de passe SPR.");
RESOURCESTRING(ImplClientSvcMajGraphique_RS_ConnexionImpossible, u"Cette version ne vous permet pas de vous connecter.");
RESOURCESTRING(ImplClientSvcMajGraphique_RS_AutresProcessus_S,
               u"%s est lancé plusieurs fois. Acceptez-vous l'arrêt des autres processus pour mise à jour ?");
RESOURCESTRING(ImplClientSvcMajGraphique_RS_AfficHtmlTitreFiche, u"Mise à jour impossible");
RESOURCESTRING(ImplClientSvcMajGraphique_RS_AfficHtmlExplicationErreur,
               u"Un proxy empêche la mise à jour automatique de Kelvane de fonctionner correctement.");

namespace {
// An automatic question left unanswered consents when it closes itself.
constexpr Cardinal DELAI_QUESTION_AUTOMATIQUE_MS = 20000;

// Without an application object the answer is false, so questions and messages still go out.
bool ApplicationTermine() {
  TApplication* application = TApplication::Instance();
  return application != nullptr && application->Terminated();
}

String Question(bool APrete) {
  return APrete ? ImplClientSvcMajGraphique_RS_VersionPrete.Texte() : ImplClientSvcMajGraphique_RS_VersionATelecharger.Texte();
}
}  // namespace

TClientSvcMajGraphique::TClientSvcMajGraphique(Ref<TClientBasNiveauSvcMaj> ABasNiveau, bool AAvertirMotDePasseSPR,
                                               bool AAccepterSansDemander, bool ADemanderAvecDelai,
                                               Ref<IEcransClientSvcMaj> AEcrans)
    : TObjetInterfacable(true),
      FBasNiveau(std::move(ABasNiveau)),
      FAvertirMotDePasseSPR(AAvertirMotDePasseSPR),
      FAccepterSansDemander(AAccepterSansDemander),
      FDemanderAvecDelai(ADemanderAvecDelai),
      FEcrans(std::move(AEcrans)) {}

DomDocument TClientSvcMajGraphique::GetPage(const TArrayString& ACategories, Integer APage) {
  const String texte = FBasNiveau->GetJournal(ACategories, APage);
  DomDocument document = DomDocument::Create();
  // loadXML reports malformed text by its result, not by an exception, so the parser's description
  // is put into the one raised here and the caller never receives a document that failed to load.
  if (!document.loadXML(texte))
    throw Exception(ImplClientSvcMajGraphique_RS_JournalIllisible_S, {String(document.parseError().describe())});
  return document;
}

void TClientSvcMajGraphique::SetParametres(const TypeParamClientSvcMajV1& AParametres) {
  // This method returns nothing, so a false result has to become an exception, or the caller would
  // take the options as saved.
  if (!FBasNiveau->SetParametres(AParametres)) throw Exception(ImplClientSvcMajGraphique_RS_EnregistrementImpossible);
}

void TClientSvcMajGraphique::RechercherMiseAJour() {
  // Both branches pass false as the automatic flag: this is the user's own search, which gets an
  // answer even when nothing newer exists.
  if (FBasNiveau->GetParametres().OptionsMaj.Contient(osmDerniereVersion)) VerifierEtProposerMiseAJour(false);
  else ProposerVersion(FBasNiveau->GetDerniereVersionConnue(), true, false);
}

void TClientSvcMajGraphique::VerifierEtProposerMiseAJour(bool AAutomatique) {
  const TypeVersion courante = FBasNiveau->GetInformationApplication()->GetVersion();
  TypeVersion derniere;
  try {
    // Only a manual search forces the interrogation; an automatic one passes false.
    derniere = FBasNiveau->ChercherDerniereVersionEx(!AAutomatique);
    // Recorded before the tests below, so that a later search without osmDerniereVersion can offer
    // this version even when an automatic check stops at MajDemarrage.
    FBasNiveau->SetDerniereVersionConnue(derniere);
  } catch (const EAbort&) {
    // An EAbort, such as the one raised while the service is not connected, ends even a manual
    // search without a message. Its handler must stay ahead of the one for Exception, which would
    // show it.
    return;
  } catch (const Exception& e) {
    if (!AAutomatique) AfficherMessage(e.Message());
    return;
  }
  if (AAutomatique && !FBasNiveau->GetParametres().MajDemarrage) return;
  // An equal version stops here too: with 5.2 running, 5.1 or 5.2 gives at most the message, while
  // 5.3 goes on to the offer.
  if (derniere <= courante) {
    if (!AAutomatique) AfficherMessage(ImplClientSvcMajGraphique_RS_DejaDerniereVersion.Texte());
    return;
  }
  try {
    const bool prete = FBasNiveau->VersionDisponible(derniere);
    String question = Question(prete);
    if (FAvertirMotDePasseSPR) question += u"\r\n" + ImplClientSvcMajGraphique_RS_AvertissementMotDePasseSPR.Texte();
    if (!DemanderAccord(question, AAutomatique)) return;
    Installer(derniere, prete, AAutomatique);
  } catch (const Exception&) {
    TraiterErreurOffre();
  }
}

void TClientSvcMajGraphique::ProposerVersion(const TypeVersion& AVersion, bool AConnexionAutorisee, bool AAutomatique) {
  FBasNiveau->SetDerniereVersionConnue(AVersion);
  if (AVersion <= FBasNiveau->GetInformationApplication()->GetVersion()) {
    if (!AAutomatique) AfficherMessage(ImplClientSvcMajGraphique_RS_DejaDerniereVersion.Texte());
    return;
  }
  // Silent means an automatic offer while MajDemarrage is off: errors are then not told, and only
  // a version that refuses the connection still leads to a question.
  const bool silencieux = AAutomatique && !FBasNiveau->GetParametres().MajDemarrage;
  bool prete = false;
  try {
    prete = FBasNiveau->VersionDisponible(AVersion);
  } catch (const EAbort&) {
    return;
  } catch (const Exception& e) {
    if (silencieux) return;
    // After the message the method goes on with prete still false: a manual offer then proposes
    // the download, and an automatic one ends at the test further down unless the connection is
    // refused.
    AfficherMessage(e.Message());
  }
  const String question = Question(prete);
  try {
    if (!AConnexionAutorisee) {
      // The user cannot work with this version: asked even when the offer is silent.
      if (DemanderAccord(ImplClientSvcMajGraphique_RS_ConnexionImpossible.Texte() + u"\r\n" + question, AAutomatique))
        Installer(AVersion, prete, AAutomatique);
      return;
    }
    // An automatic offer never proposes a download here: with MajDemarrage on, it asks when prete
    // is true and returns without a word when it is false.
    if (silencieux || (AAutomatique && !prete)) return;
    if (DemanderAccord(question, AAutomatique)) Installer(AVersion, prete, AAutomatique);
  } catch (const Exception&) {
    TraiterErreurOffre();
  }
}

void TClientSvcMajGraphique::Installer(const TypeVersion& AVersion, bool APrete, bool AAutomatique) {
  // A failed download raises, which skips the installation and reaches the handler of the calling
  // method.
  if (!APrete) FBasNiveau->TelechargerVersion(AVersion);
  // Asked after the download, so a refusal leaves the version downloaded but not installed. An
  // automatic run can pass this question without showing it, as DemanderAccord applies the same
  // flags to it.
  if (FBasNiveau->NombreAutresClientsDeMemeExecutable() != 0 &&
      !DemanderAccord(Format(ImplClientSvcMajGraphique_RS_AutresProcessus_S.Texte(),
                             {FBasNiveau->GetInformationApplication()->GetTitreApplication()}),
                      AAutomatique))
    return;
  FBasNiveau->InstallerVersion(AVersion);
}

void TClientSvcMajGraphique::TraiterErreurOffre() {
  try {
    // Rethrows the exception being handled so that the handlers below can sort it by type. Call
    // this method only from inside a catch block: with no exception active, this statement ends
    // the program.
    throw;
  } catch (const EAbort&) {
  } catch (EResultat& e) {
    // Stays null when the error carries no result or one of another kind; the plain message is
    // then used.
    Ref<IErreurTypeMimeNonValide> mime;
    if (Ref<IResultat> resultat = e.GetResultat()) mime = Supports<IErreurTypeMimeNonValide>(resultat);
    if (mime)
      AfficherExplicationHtml(ImplClientSvcMajGraphique_RS_AfficHtmlTitreFiche.Texte(),
                              ImplClientSvcMajGraphique_RS_AfficHtmlExplicationErreur.Texte(), e.Message(),
                              mime->GetContenuReponse());
    else
      AfficherMessage(e.Message());
  } catch (const Exception& e) {
    AfficherMessage(e.Message());
  }
}

bool TClientSvcMajGraphique::DemanderAccord(const String& AMessage, bool AAutomatique) {
  // Tested before the flags, so that even consent given without asking is refused once the
  // application terminates.
  if (ApplicationTermine()) return false;
  if (AAutomatique && FAccepterSansDemander) return true;
  // A timed question that closes by itself (mrNone) was answered by nobody: no consent.
  if (AAutomatique && FDemanderAvecDelai)
    return AfficherMessageAvecDelai(AMessage, String(), DELAI_QUESTION_AUTOMATIQUE_MS, kGenreConfirmation, mbOuiNon) == mrYes;
  // Reached by manual questions whatever the flags, and by automatic ones when neither flag is
  // set.
  return DemanderConfirmation(AMessage) == mrYes;
}

void TClientSvcMajGraphique::AfficherMessage(const String& AMessage) {
  if (!ApplicationTermine()) AfficherInformation(AMessage);
}

void TClientSvcMajGraphique::AfficherExplicationHtml(const String& ATitre, const String& AExplication,
                                                     const String& AMessageErreur, const String& AContenuHtml) {
  if (ApplicationTermine()) return;
  // Without screens only the error text is shown; the title, the explanation and the page are
  // dropped.
  if (FEcrans) FEcrans->AfficherExplicationHtml(ATitre, AExplication, AMessageErreur, AContenuHtml);
  else AfficherMessage(AMessageErreur);
}

bool TClientSvcMajGraphiquePrincipal::VerifierMiseAJourAuDemarrage(bool AAutomatique) {
  VerifierEtProposerMiseAJour(AAutomatique);
  // The answer does not say whether an update was found: a refused offer, a failed search and an
  // up-to-date program all give false unless termination has been requested meanwhile.
  return ApplicationTermine();
}
