/*
 * Base behaviour of a named piece of data: notice of its deletion, partial sending, and reading or
 * writing in four stages. Stages report failures through a reference parameter, and these are
 * gathered into one aggregate that is thrown at the end.
 */
#include "store/NetDonnee.h"

#include "foundation/ResourceString.h"
#include "store/AgregationErreurs.h"
#include "store/NetException.h"

RESOURCESTRING(NetDonnee_RS_ErreurSerialisation_S, u"Erreur de sérialisation NetDonnee %s");
RESOURCESTRING(NetDonnee_RS_ErreurDeserialisation_S, u"Erreur de désérialisation NetDonnee %s");

TCustomNetDonnee::TCustomNetDonnee(TObject* ABase, String ANom)
    : TObjetSerialisable(false),
      FOnDelete(static_cast<IInvocateurMultiple<TOnDeleteCustomNetDonnee>*>(Creer<TObjInvocateurMultiplePtrMethode<TCustomNetDonnee*>>())),
      FNom(std::move(ANom)),
      FBase(ABase) {
  // A null base, or one that is not a TObjetInterfacable, leaves FInfosBase unset.
  if (auto* b = dynamic_cast<TObjetInterfacable*>(ABase)) FInfosBase = Supports<IInfosNetBase>(b->AsIInterface());
}

TCustomNetDonnee::~TCustomNetDonnee() {
  NotifierSuppression();
  FInfosBase = nullptr;
}

void TCustomNetDonnee::NotifierSuppression() noexcept {
  // The flag is raised before the call, so subscribers are notified at most once, even if this
  // method runs again during destruction.
  if (std::exchange(FSuppressionNotifiee, true) || !FOnDelete) return;
  try {
    FOnDelete->Instance()(this);
  } catch (...) {
    // A subscriber's failure cannot stop a destruction.
  }
}

void TCustomNetDonnee::SetVersion(const TBytes& AVersion) { FVersion.Numeros.assign(AVersion.begin(), AVersion.end()); }

void TCustomNetDonnee::SetEnvoiPartiel(bool AValeur) {
  // Only a real change runs a hook, so setting true twice starts partial sending once; the hook
  // already sees the new value.
  if (AValeur == FEnvoiPartiel) return;
  FEnvoiPartiel = AValeur;
  if (AValeur)
    DebutEnvoiPartiel();
  else
    FinEnvoiPartiel();
}

void TCustomNetDonnee::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  Ref<IErreur> agregat;
  using TEtape = void (TCustomNetDonnee::*)(IFormatter*, Ref<IErreur>&);
  for (TEtape etape : {&TCustomNetDonnee::AvantEcriture, &TCustomNetDonnee::EcrireEntete, &TCustomNetDonnee::EcrireDonnees,
                       &TCustomNetDonnee::ApresEcriture}) {
    // A fresh error for each stage keeps one stage's failure from being counted again for the
    // next. A reported error does not stop the loop: the remaining stages still run.
    Ref<IErreur> erreur;
    (this->*etape)(AFormateur, erreur);
    AgregerErreur(erreur.get(), agregat, NetDonnee_RS_ErreurSerialisation_S.Texte(), {FNom});
  }
  if (agregat) throw EExceptionSerializationNetDonnee(Ref<IResultat>(agregat));
}

void TCustomNetDonnee::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  Ref<IErreur> agregat;
  using TEtape = void (TCustomNetDonnee::*)(IFormatter*, Ref<IErreur>&);
  for (TEtape etape : {&TCustomNetDonnee::AvantLecture, &TCustomNetDonnee::LireEntete, &TCustomNetDonnee::LireDonnees,
                       &TCustomNetDonnee::ApresLecture}) {
    Ref<IErreur> erreur;
    (this->*etape)(AFormateur, erreur);
    AgregerErreur(erreur.get(), agregat, NetDonnee_RS_ErreurDeserialisation_S.Texte(), {FNom});
  }
  // Thrown only after ApresLecture has had its turn, with the errors of all four stages together.
  if (agregat) throw EExceptionDeserializationNetDonnee(Ref<IResultat>(agregat));
}
