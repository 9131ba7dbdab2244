/*
 * Turns changes of the model into serialised commands, writes them to the base file and broadcasts
 * them. A command goes to the current transaction if there is one, and otherwise straight to
 * CommitCommandes. A validated transaction passes its commands to its parent, so only the
 * outermost one commits. Simulations switch the model to its local proxies while they last and
 * record nothing. CommitCommandes retries a failed file write once after reopening the file, and
 * asks for a server stop when that fails too.
 */
#include "store/fichier/NetBaseTrans.h"

#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "store/netbase/AvertissementDeveloppeur.h"
#include "store/netbase/CommandeModificationParametreBase.h"
#include "store/netbase/NetDonneeParametresBase.h"
#include "store/netbase/NetException.h"

RESOURCESTRING(NetBaseTrans_RS_EvtEcritureArticle, u"Erreur écriture article mode client/serveur");
RESOURCESTRING(NetBaseTrans_RS_EcritureCommande, u"EExceptionEcritureCommande");
RESOURCESTRING(NetBaseTrans_RS_ExceptionInattendue, u"Exception inattendue sur CommitCommandes");
RESOURCESTRING(NetBaseTrans_RS_ReconnexionEnEchec, u"TentativeReconnexion en échec");
RESOURCESTRING(NetBaseTrans_RS_ReouvertureImpossible_S, u"Réouverture du fichier %s impossible");

// The state bits that allow recording: reading and writing forbid it, loaded allows it.
constexpr Cardinal kEtatLecture = 1u << kPhaseLecture;
constexpr Cardinal kEtatEcriture = 1u << kPhaseEcriture;
constexpr Cardinal kEtatChargee = 1u << kPhaseChargee;

// --- TNetTransaction

TNetTransaction::TNetTransaction(TNetBaseTrans* ABase, bool ASimulation, TBaseXi* AModele)
    : TTransactionBaseMemoire(ABase, ASimulation, AModele), FBaseNet(ABase) {}

void TNetTransaction::AfterConstruction() {
  TTransactionBaseMemoire::AfterConstruction();
  // A simulation must not reach remote services. FModeLocal remembers that local mode was entered,
  // so that ApresFin leaves it exactly once.
  if (EstSimulation()) {
    FBaseNet->DebutModeLocal();
    FModeLocal = true;
  }
}

void TNetTransaction::AjouterCommandes(const std::vector<TypeCommandeSerialisee>& ACommandes) {
  FCommandes.insert(FCommandes.end(), ACommandes.begin(), ACommandes.end());
}

// An inner transaction holding 2 commands, validated inside one that already holds 3, leaves the
// outer one with 5 in that order and writes nothing yet.
void TNetTransaction::EtapeValider() {
  TTransactionBaseMemoire::EtapeValider();
  if (FCommandes.empty()) return;
  std::vector<TypeCommandeSerialisee> commandes;
  // The swap empties the transaction before the commands are handed on, so an exception or a
  // second call cannot send them twice.
  commandes.swap(FCommandes);
  if (Ref<ITransactionNetBase> parente = Supports<ITransactionNetBase>(GetTransactionParente().get())) {
    parente->AjouterCommandes(commandes);
    return;
  }
  // Allows one reconnection but does not force: on an inactive base these commands are not
  // written.
  FBaseNet->CommitCommandes(commandes, true, false);
}

void TNetTransaction::EtapeAnnuler() {
  TTransactionBaseMemoire::EtapeAnnuler();
  FCommandes.clear();
}

void TNetTransaction::ApresFin() {
  TTransactionBaseMemoire::ApresFin();
  if (FModeLocal) {
    FModeLocal = false;
    FBaseNet->FinModeLocal();
  }
}

// --- TNetBaseTrans

TNetBaseTrans::~TNetBaseTrans() {
  // Transactions still open are forgotten with the base.
  FTransactionCourante = nullptr;
  // Withdraws only itself: the model may have another provider by now, as it does when the object
  // destroyed is a clone sharing it.
  if (GetBaseXi() != nullptr && GetBaseXi()->GetFournisseurTransactions() == static_cast<IBaseTrans*>(this))
    GetBaseXi()->SetFournisseurTransactions(nullptr);
}

void TNetBaseTrans::SetBaseXi(TBaseXi* AModele) {
  const bool fournisseur = (GetOptions() & kEtatClone) == 0;
  // The old model is released before the inherited call replaces it, because GetBaseXi would
  // return the new one afterwards. A clone never registers, since the model keeps its original
  // base as provider.
  if (fournisseur && GetBaseXi() != nullptr && GetBaseXi() != AModele &&
      GetBaseXi()->GetFournisseurTransactions() == static_cast<IBaseTrans*>(this))
    GetBaseXi()->SetFournisseurTransactions(nullptr);
  TNetBase::SetBaseXi(AModele);
  if (fournisseur && AModele != nullptr) AModele->SetFournisseurTransactions(this);
  if (FContexte) FContexte->SetObjet(u"BaseXi", AModele);
}

// The caller's wish is only a minimum: SimulationImposee can turn a real transaction into a
// simulation, but not the reverse.
Ref<ITransactionBase> TNetBaseTrans::CreerTransaction(bool ASimulation) {
  return Ref<ITransactionBase>(static_cast<TTransactionBaseMemoire*>(::Creer<TNetTransaction>(this, SimulationImposee(ASimulation), GetBaseXi())));
}

bool TNetBaseTrans::SimulationImposee(bool ASimulation) {
  // A process whose model calls remote services is a client: its changes are only tried.
  if (ASimulation || GetBaseXi() == nullptr || GetBaseXi()->GetListeProxies().get() == GetListeProxiesLocale().get()) return ASimulation;
  AvertirDeveloppeur(KAvertissementTransactionClient);
  return true;
}

bool TNetBaseTrans::SetTransactionCourante(const Ref<ITransactionBase>& ATransaction) {
  // A null transaction, or one without ITransactionNetBase, leaves no current transaction and
  // gives false.
  FTransactionCourante = Supports<ITransactionNetBase>(ATransaction.get());
  return static_cast<bool>(FTransactionCourante);
}

bool TNetBaseTrans::EstEnSimulation() { return FSimulation || (FTransactionCourante && FTransactionCourante->EstSimulation()); }

Ref<IGestionnaireInvocateursMultiplesCS> TNetBaseTrans::GetGestionnaireInvocateursMultiples() {
  return GetBaseXi() != nullptr ? GetBaseXi()->GestionnaireInvocateursMultiples() : nullptr;
}

void TNetBaseTrans::SetContexteSerialisation(Ref<IContexteSerialisation> AContexte) { FContexte = std::move(AContexte); }

Ref<IContexteSerialisation> TNetBaseTrans::GetContexteSerialisation() {
  // Without a context of its own, the base serves as the serialisation context.
  return FContexte ? FContexte : Ref<IContexteSerialisation>(static_cast<IContexteSerialisation*>(this));
}

// --- local mode

void TNetBaseTrans::DebutModeLocal() {
  // This depth and the forcing count of the proxies move together, so each start needs one end.
  ++FProfondeurModeLocal;
  ForcerListeProxiesLocale(true);
}

void TNetBaseTrans::FinModeLocal() {
  // A surplus call is ignored here; passing it on would take the forcing count below zero and
  // upset later nesting.
  if (FProfondeurModeLocal <= 0) return;
  --FProfondeurModeLocal;
  ForcerListeProxiesLocale(false);
}

// --- recording

bool TNetBaseTrans::PeutEnregistrerCommandes() {
  if (EstEnSimulation()) return false;
  Ref<IModeCommit> mode;
  if (EssayerObtenirIModeCommit(mode) && mode->CommandesDesactivees()) return false;
  const Cardinal etat = GetOptions();
  if ((etat & (kEtatLecture | kEtatEcriture)) != 0) return false;
  return (etat & kEtatChargee) != 0;
}

bool TNetBaseTrans::PeutRecevoirCommandes() {
  return GetEnregistrementCommandes() && GetBaseActive() && PeutEnregistrerCommandes();
}

void TNetBaseTrans::EnregistrerCommandeModification(TCommandeModification* ACommande, bool AForcer) {
  // The base itself is given as context here, even when FContexte holds another one.
  TLectureEcritureCommandesModifications ecrivain(Formateurs()->GetClasseEcriture(),
                                                  Ref<IContexteSerialisation>(static_cast<IContexteSerialisation*>(this)));
  EnregistrerCommandeSerialisee(ecrivain.SerialiserCommande(ACommande), AForcer);
}

void TNetBaseTrans::EnregistrerCommandeSerialisee(TypeCommandeSerialisee ACommande, bool AForcer) {
  std::vector<TypeCommandeSerialisee> commandes;
  commandes.push_back(std::move(ACommande));
  // Inside a transaction the commands only wait, and AForcer is not kept with them; it counts only
  // for the direct commit below.
  if (FTransactionCourante) {
    FTransactionCourante->AjouterCommandes(commandes);
    return;
  }
  CommitCommandes(commandes, true, AForcer);
}

// Does nothing, without an error, when recording is off, when the parameter data is absent or when
// the state forbids it. AForcer replaces only the need for an active base, not the other
// conditions.
void TNetBaseTrans::EnregistrerModificationParametres(const String& ANom, Integer AOperation, bool AForcer,
                                                      const std::vector<ICustomParametre*>& AParametres) {
  if (!GetEnregistrementCommandes()) return;
  auto* donnee = dynamic_cast<TNetDonneeParametresBase*>(GetNetDonneeParNom(kNomNetDonneeParametresBase));
  if (donnee == nullptr) return;
  if (!PeutEnregistrerCommandes() || !(GetBaseActive() || AForcer)) return;
  TCommandeModificationParametreBase commande(donnee, AParametres, AOperation, ANom);
  EnregistrerCommandeModification(&commande, AForcer);
}

// --- commit

void TNetBaseTrans::EcrireCommandesFichier(const std::vector<TypeCommandeSerialisee>& ACommandes) {
  GetFichierNetBase()->EcrireCommandes(ACommandes);
}

// Closes and reopens the file in the same mode. The cause of a failed opening is attached to the
// exception, whose type is the one CommitCommandes uses for file errors.
void TNetBaseTrans::ReconnecterFichier() {
  TFichierNetBase* fichier = GetFichierNetBase();
  fichier->Fermer();
  Ref<IErreur> resultat;
  if (!fichier->Ouvrir(GetModeOuverture(), true, resultat)) {
    Ref<IResultat> r = CreerResultat<TErreur>(Format(NetBaseTrans_RS_ReouvertureImpossible_S.Texte(), {GetNomFichier()}));
    if (resultat) r->AjouterResultat(resultat);
    throw EExceptionEcritureFichier(r);
  }
}

void TNetBaseTrans::JournaliserEchecEcriture(const Exception& AErreur) {
  String detail;
  if (const auto* resultat = dynamic_cast<const EResultat*>(&AErreur)) {
    Ref<IResultat> r = const_cast<EResultat*>(resultat)->GetResultat();
    if (r) detail = r->GetMessage();
  }
  // An exception without a result, or with an empty message, is still logged, under the general
  // text.
  if (detail.empty()) detail = NetBaseTrans_RS_EvtEcritureArticle.Texte();
  JournaliserAnomalieBase(NetBaseTrans_RS_EvtEcritureArticle.Texte(), detail);
}

// Depending on the failure, the caller sees a plain file error or a demand to stop the server. An
// inactive base writes only when forced, and an empty list does nothing at all.
void TNetBaseTrans::CommitCommandes(const std::vector<TypeCommandeSerialisee>& ACommandes, bool AReconnexion, bool AForcer) {
  if (ACommandes.empty()) return;
  if (AForcer || GetBaseActive()) {
    try {
      EcrireCommandesFichier(ACommandes);
    } catch (const EExceptionEcritureCommande&) {
      throw EExceptionArretServeurNecessaire(CreerResultat<TErreur>(NetBaseTrans_RS_EcritureCommande.Texte()));
    } catch (const EExceptionEcritureFichier& e) {
      JournaliserEchecEcriture(e);
      // Reached on the second try: the exception goes back to the first call, which turns it into
      // the failed reconnection error. This limits the retry to one.
      if (!AReconnexion) throw;
      try {
        ReconnecterFichier();
        // The second try broadcasts the commands itself when it succeeds. A forced write stays
        // forced: on a base that is not active the second try would otherwise write nothing and
        // report success.
        CommitCommandes(ACommandes, false, AForcer);
      } catch (const Exception&) {
        throw EExceptionArretServeurNecessaire(CreerResultat<TErreur>(NetBaseTrans_RS_ReconnexionEnEchec.Texte()));
      }
      return;
    } catch (const Exception&) {
      throw EExceptionArretServeurNecessaire(CreerResultat<TErreur>(NetBaseTrans_RS_ExceptionInattendue.Texte()));
    }
  }
  // The broadcast follows a successful write, so receivers do not get commands the file refused. A
  // forced write on an inactive base is stored but not broadcast.
  if (GetBaseActive() && FDiffuseur) FDiffuseur->DiffuserCommandes(ACommandes);
}

void TNetBaseTrans::Flush() {
  while (FTransactionCourante) {
    // This reference keeps the transaction alive while it is cancelled and until the comparison
    // below.
    Ref<ITransactionNetBase> courante = FTransactionCourante;
    courante->Annuler();
    // A transaction that did not end would hold the loop.
    if (FTransactionCourante.get() == courante.get()) FTransactionCourante = nullptr;
  }
  TNetBase::Flush();
}
