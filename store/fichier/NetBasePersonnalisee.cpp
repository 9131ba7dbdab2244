/*
 * Routes the variable steps of a transactional base to a customisation object, and falls back on
 * the inherited behaviour when there is none or when it supplies nothing. The formatter classes
 * are needed during construction, the file object, context and session just after it, and the
 * remaining hooks as the content is read, reset, written or emptied. A clone has no customisation,
 * so it neither publishes nor withdraws anything.
 */
#include "store/fichier/NetBasePersonnalisee.h"

namespace {
// Accepts a null customisation and a null list; both give the standard formatter list.
TListeNetFormatterClass* FormateursDe(IPersonnalisationNetBase* APersonnalisation) {
  TListeNetFormatterClass* liste = APersonnalisation != nullptr ? APersonnalisation->GetListeNetFormatterClass() : nullptr;
  return liste != nullptr ? liste : ListeFormateursNetBase();
}
}  // namespace

// The base class is initialised before the members, so FormateursDe reads the pointer before
// std::move empties it. A clone thus still gets the customised formatters although it keeps no
// customisation.
TNetBasePersonnalisee::TNetBasePersonnalisee(Ref<IPersonnalisationNetBase> APersonnalisation, Cardinal AEtat,
                                             Integer AValeurConstruction)
    : TNetBaseTrans(AEtat, FormateursDe(APersonnalisation.get()), AValeurConstruction),
      FPersonnalisation((AEtat & kEtatClone) ? nullptr : std::move(APersonnalisation)) {}

// These calls pass this to the customisation and rely on virtual methods, so they wait until the
// object is fully built. The inherited part comes first.
void TNetBasePersonnalisee::AfterConstruction() {
  TNetBaseTrans::AfterConstruction();
  if (!FPersonnalisation) return;
  SetContexteSerialisation(FPersonnalisation->CreerContexteSerialisation(this));
  FSession = FPersonnalisation->CreerSessionDeTravail(GetGestionnaireInvocateursMultiples(), this,
                                                     Ref<IControleBase>(static_cast<IControleBase*>(this)));
}

TNetBasePersonnalisee::~TNetBasePersonnalisee() {
  if (!FPersonnalisation) return;
  // An exception leaving a destructor would end the program, hence the catch of everything. The
  // session is released only after the withdrawal.
  try {
    FPersonnalisation->Depublier(this);
  } catch (...) {
    // A base that goes is withdrawn whatever its services say.
  }
  FSession = nullptr;
}

std::unique_ptr<TFichierNetBase> TNetBasePersonnalisee::CreerFichierNetBase() {
  if (FPersonnalisation)
    if (std::unique_ptr<TFichierNetBase> fichier = FPersonnalisation->CreerFichierNetBase(this)) return fichier;
  return TNetBaseTrans::CreerFichierNetBase();
}

TModeOuvertureFichierDynArray TNetBasePersonnalisee::ModesParDefaut() {
  if (!FPersonnalisation) return TNetBaseTrans::ModesParDefaut();
  TModeOuvertureFichierDynArray modes;
  FPersonnalisation->GetModesOuverture(this, modes);
  // An empty answer means no preference, and the inherited modes then apply.
  return modes.empty() ? TNetBaseTrans::ModesParDefaut() : modes;
}

void TNetBasePersonnalisee::EtapeReinitialisationContenu() {
  if (FPersonnalisation) FPersonnalisation->ReinitialiserContenu(this);
}

void TNetBasePersonnalisee::EtapeApresLecture() {
  if (FPersonnalisation) FPersonnalisation->PublierSiPossible(this);
}

void TNetBasePersonnalisee::EtapeAvantVidage() {
  if (!FPersonnalisation) return;
  // The customisation is told first, while the base is still published, and the withdrawal
  // follows.
  FPersonnalisation->AvantVidage(this);
  FPersonnalisation->Depublier(this);
}

void TNetBasePersonnalisee::NotifierControleApresEcriture() {
  if (FSession) FSession->Fermer();
}
