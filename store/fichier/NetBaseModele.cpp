// TNetBase: what it tells and asks the objects around it (object model, events, verification).
#include "store/fichier/NetBase.h"

void TNetBase::Lever(TypeEvenementNetBase AEvenement) { FEvenements->Instance()(this, AEvenement); }

void TNetBase::NotifierOuverture(TypeOperationOuverture AOperation) {
  if (FNotificationsOuverture && FModele != nullptr) FNotificationsOuverture->Instance()(FModele, AOperation);
}

void TNetBase::Observer(IResultat* AResultat) {
  if (FObservateur != nullptr) FObservateur->Resultat(AResultat);
}

// The target is notified only on the change from inactive to active; setting true twice notifies
// once, and setting false notifies nobody.
void TNetBase::SetBaseActive(bool AActive) {
  const bool etait = FBaseActive;
  FBaseActive = AActive;
  if (AActive && !etait && FCibleNotification != nullptr) FCibleNotification->Notifier(this);
}

void TNetBase::SetVerifiable(const Ref<IVerifiable>& AVerifiable) {
  // Compared by identity: setting the same object again must not remove it and register it a
  // second time.
  if (AVerifiable.get() == FVerifiable.get()) return;
  IInscriptionVerifiables* inscription = InscriptionVerifiables();
  if (FVerifiable && inscription != nullptr) inscription->Enlever(FVerifiable.get());
  FVerifiable = AVerifiable;
  if (FVerifiable && inscription != nullptr) inscription->Ajouter(FVerifiable.get());
}

// The single place where a proxy list reaches the model. A clone shares the model of its source,
// so it must return here or it would change the list its source is using.
void TNetBase::AppliquerListeProxies() {
  if (FModele == nullptr || (FEtat & kEtatClone)) return;
  FModele->SetListeProxies(FForcageProxiesLocaux > 0 ? FProxiesLocaux : GetListeProxiesEnCours());
}

void TNetBase::SetListeProxies(const Ref<IListeProxiesServicesInvocables>& AListe) {
  FProxiesLocaux = AListe;
  AppliquerListeProxies();
}

void TNetBase::SetListeProxiesAlternative(const Ref<IListeProxiesServicesInvocables>& AListe) {
  FProxiesAlternatifs = AListe;
  AppliquerListeProxies();
}

// Calls are counted, so they nest: after true, true, false the count is 1 and the local list still
// applies. Each true needs its own false.
void TNetBase::ForcerListeProxiesLocale(bool AForcer) {
  FForcageProxiesLocaux += AForcer ? 1 : -1;
  AppliquerListeProxies();
}

void TNetBase::ReinitialiserContenu() {
  if (FModele != nullptr) {
    // Emptying comes first, since it would otherwise wipe out the initial content.
    FModele->ViderTables();
    FModele->InitialiserContenu();
  }
  if (!GetModeLectureNouveauContenu()) EtapeReinitialisationContenu();
}

void TNetBase::ViderBase() {
  // Runs while the base still has its name and its loaded phase, which derived classes may need to
  // withdraw it.
  EtapeAvantVidage();
  FinirPhase(kPhaseChargee);
  Lever(evt_ChargementBaseChange);
  if (!FNomBase.empty()) {
    FNomBase.clear();
    Lever(evt_NomBaseChange);
  }
  if (FProxiesLocaux) FProxiesLocaux->Vider();
  if (FProxiesAlternatifs) FProxiesAlternatifs->Vider();
}

TNetBase* TNetBase::CreerBaseVide(Cardinal AEtat) { return ::Creer<TNetBase>(AEtat, FFormateurs); }

// Makes the writer for a copy: the clone points at the same model, so writing it saves this base's
// data under another name. FModele is assigned directly rather than through SetBaseXi, and
// kEtatClone keeps the clone from imposing its proxies on that model.
std::unique_ptr<TNetBase> TNetBase::CloneVide() {
  std::unique_ptr<TNetBase> clone(CreerBaseVide(kEtatClone));
  clone->FVersionApplication = FVersionApplication;
  clone->FModele = FModele;
  clone->FNotificationsOuverture = FNotificationsOuverture;
  clone->FIdentifiant = FIdentifiant;
  clone->FFlags = FFlags;
  clone->FEcouteur = FEcouteur;
  // It takes this base's reader product and file extension.
  clone->FProduitClasse = FProduitClasse;
  if (clone->FFichier->GetExtension() != FFichier->GetExtension()) clone->FFichier->SetExtension(FFichier->GetExtension());
  clone->SetVersion(FVersionContenu, false);
  // The same identifier, even when the version moved.
  clone->FIdentifiant = FIdentifiant;
  return clone;
}
