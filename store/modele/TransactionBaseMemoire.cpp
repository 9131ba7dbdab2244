#include "store/modele/TransactionBaseMemoire.h"

#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"

RESOURCESTRING(TransactionBase_RS_OubliFin, u"GestionOubliFinTransaction");
RESOURCESTRING(TransactionBase_RS_DejaTerminee, u"La transaction est déjà terminée");

TTransactionBaseMemoire::TTransactionBaseMemoire(IBaseTrans* ABase, bool ASimulation, TBaseXi* AModele)
    : TObjetInterfacable(true), FBase(ABase), FModele(AModele), FSimulation(ASimulation) {}

void TTransactionBaseMemoire::AfterConstruction() {
  // The provider keeps its current transaction by reference; the object is marked constructed
  // last, so that no release during these steps frees it before its creator holds it.
  FParente = FBase->GetTransactionCourante();
  FNiveau = FParente ? FParente->GetNiveau() + 1 : 0;
  FSimulation = FSimulation || (FParente && FParente->EstSimulation());
  FBase->SetTransactionCourante(Ref<ITransactionBase>(this));
  if (FModele != nullptr) FInstantane.Demarrer(FModele);
  Signaler(evtTransactionDebut);
  TObjetInterfacable::AfterConstruction();
}

TTransactionBaseMemoire::~TTransactionBaseMemoire() { FInstantane.Oublier(); }

Ref<ITransactionBase> TTransactionBaseMemoire::CreerTransaction() { return FBase->CreerTransaction(FSimulation); }

void TTransactionBaseMemoire::AjouterInfosSupplementaires(const std::vector<TInfosTransactionSupplementaire*>& AInfos) {
  for (TInfosTransactionSupplementaire* info : AInfos)
    if (info != nullptr) FInfos.emplace_back(info);
}

TInfosTransactionSupplementaire* TTransactionBaseMemoire::GetInfoSupplementaire(const String& ANom) {
  for (const auto& info : FInfos)
    if (info->Nom() == ANom) return info.get();
  return nullptr;
}

void TTransactionBaseMemoire::Signaler(TypeEvenementTransaction AEvenement) {
  Ref<IGestionnaireInvocateursMultiplesCS> gestionnaire = FBase->GetGestionnaireInvocateursMultiples();
  if (gestionnaire) gestionnaire->GetInvocateur<TEvenementTransaction>()->Instance()(this, AEvenement);
}

void TTransactionBaseMemoire::EtapeValider() {
  FInstantane.Valider();
  Signaler(evtTransactionCommit);
  for (const auto& info : FInfos) info->Valider();
}

void TTransactionBaseMemoire::EtapeAnnuler() {
  FInstantane.Annuler();
  Signaler(evtTransactionRollback);
  for (const auto& info : FInfos) info->Annuler(FSimulation);
}

void TTransactionBaseMemoire::ApresFin() { FBase->SetTransactionCourante(FParente); }

void TTransactionBaseMemoire::Terminer(bool AValider) {
  if (FTerminee) throw EInvalidOperation(TransactionBase_RS_DejaTerminee);
  Ref<ITransactionBase> garde(this);
  Ref<ITransactionBase> courante = FBase->GetTransactionCourante();
  if (!courante || courante->GetNiveau() != FNiveau) {
    // A transaction opened inside this one was left open: every one of them is rolled back,
    // then this one, and the caller learns of it.
    while (courante && courante.get() != static_cast<ITransactionBase*>(this) && courante->GetNiveau() > FNiveau) {
      courante->Annuler();
      courante = FBase->GetTransactionCourante();
    }
    FTerminee = true;
    try {
      EtapeAnnuler();
    } catch (...) {
    }
    ApresFin();
    throw Exception(TransactionBase_RS_OubliFin);
  }
  FTerminee = true;
  try {
    if (AValider) {
      try {
        EtapePreparer();
      } catch (...) {
        // Not saved: nothing of the transaction stays, and the caller learns why.
        try {
          EtapeAnnuler();
        } catch (...) {
        }
        throw;
      }
      EtapeValider();
    } else {
      EtapeAnnuler();
    }
  } catch (...) {
    ApresFin();
    throw;
  }
  ApresFin();
}
