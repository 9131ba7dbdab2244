#include "internet/majclient/ClientSvcMajGraphique.h"

#include "application/messages/MessagesSimples.h"
#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "platform/vcl/Application.h"

RESOURCESTRING(ImplClientSvcMajGraphique_RS_DejaDerniereVersion, u"Vous disposez déjà de la dernière version.");
RESOURCESTRING(ImplClientSvcMajGraphique_RS_EnregistrementImpossible,
               u"Les options de mise à jour n'ont pas pu être enregistrées.");
RESOURCESTRING(ImplClientSvcMajGraphique_RS_JournalIllisible_S, u"Journal du service de mise à jour illisible : %s");

namespace {
bool ApplicationTermine() {
  TApplication* application = TApplication::Instance();
  return application != nullptr && application->Terminated();
}
}  // namespace

TClientSvcMajGraphique::TClientSvcMajGraphique(Ref<TClientBasNiveauSvcMaj> ABasNiveau, bool AAvertirMotDePasseSPR,
                                               bool AAccepterSansDemander, bool ADemanderAvecDelai)
    : TObjetInterfacable(true),
      FBasNiveau(std::move(ABasNiveau)),
      FAvertirMotDePasseSPR(AAvertirMotDePasseSPR),
      FAccepterSansDemander(AAccepterSansDemander),
      FDemanderAvecDelai(ADemanderAvecDelai) {}

DomDocument TClientSvcMajGraphique::GetPage(const TArrayString& ACategories, Integer APage) {
  const String texte = FBasNiveau->GetJournal(ACategories, APage);
  DomDocument document = DomDocument::Create();
  if (!document.loadXML(texte))
    throw Exception(ImplClientSvcMajGraphique_RS_JournalIllisible_S, {String(document.parseError().describe())});
  return document;
}

void TClientSvcMajGraphique::SetParametres(const TypeParamClientSvcMajV1& AParametres) {
  if (!FBasNiveau->SetParametres(AParametres)) throw Exception(ImplClientSvcMajGraphique_RS_EnregistrementImpossible);
}

void TClientSvcMajGraphique::RechercherMiseAJour() {
  if (FBasNiveau->GetParametres().OptionsMaj.Contient(osmDerniereVersion)) VerifierEtProposerMiseAJour(false);
  else ProposerVersion(FBasNiveau->GetDerniereVersionConnue(), true, false);
}

void TClientSvcMajGraphique::VerifierEtProposerMiseAJour(bool AAutomatique) {
  const TypeVersion courante = FBasNiveau->GetInformationApplication()->GetVersion();
  TypeVersion derniere;
  try {
    derniere = FBasNiveau->ChercherDerniereVersionEx(!AAutomatique);
    FBasNiveau->SetDerniereVersionConnue(derniere);
  } catch (const EAbort&) {
    return;
  } catch (const Exception& e) {
    if (!AAutomatique) AfficherMessage(e.Message());
    return;
  }
  if (AAutomatique && !FBasNiveau->GetParametres().MajDemarrage) return;
  if (derniere <= courante) {
    if (!AAutomatique) AfficherMessage(ImplClientSvcMajGraphique_RS_DejaDerniereVersion.Texte());
    return;
  }
  Offrir(derniere, AAutomatique, false);
}

void TClientSvcMajGraphique::ProposerVersion(const TypeVersion& AVersion, bool, bool AAutomatique) {
  FBasNiveau->SetDerniereVersionConnue(AVersion);
  if (AVersion <= FBasNiveau->GetInformationApplication()->GetVersion()) {
    if (!AAutomatique) AfficherMessage(ImplClientSvcMajGraphique_RS_DejaDerniereVersion.Texte());
    return;
  }
  Offrir(AVersion, AAutomatique, AAutomatique && !FBasNiveau->GetParametres().MajDemarrage);
}

void TClientSvcMajGraphique::Offrir(const TypeVersion& AVersion, bool, bool ASilencieux) {
  try {
    FBasNiveau->VersionDisponible(AVersion);
  } catch (const EAbort&) {
  } catch (const Exception& e) {
    if (!ASilencieux) AfficherMessage(e.Message());
  }
}

void TClientSvcMajGraphique::AfficherMessage(const String& AMessage) {
  if (!ApplicationTermine()) AfficherInformation(AMessage);
}

bool TClientSvcMajGraphiquePrincipal::VerifierMiseAJourAuDemarrage(bool AAutomatique) {
  VerifierEtProposerMiseAJour(AAutomatique);
  return ApplicationTermine();
}
