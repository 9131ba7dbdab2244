/*
 * Drives the life of a datum: it links to its base, runs the four write or read steps in a fixed
 * order, and tells subscribers when it is destroyed. Descendants supply the steps, and each
 * reports failure through its error reference. The step runner merges those errors, and the caller
 * raises a single exception once the last step has run.
 */
#include "store/netbase/NetDonnee.h"

#include "foundation/support/ResourceString.h"
#include "store/tables/AgregationErreurs.h"
#include "store/netbase/NetException.h"

RESOURCESTRING(NetDonnee_RS_ErreurSerialisation_S, u"Erreur de sérialisation NetDonnee %s");
RESOURCESTRING(NetDonnee_RS_ErreurDeserialisation_S, u"Erreur de désérialisation NetDonnee %s");

TCustomNetDonnee::TCustomNetDonnee(TObject* ABase, String ANom)
    : TObjetSerialisable(false),
      FOnDelete(static_cast<IInvocateurMultiple<TOnDeleteCustomNetDonnee>*>(Creer<TObjInvocateurMultiplePtrMethode<TCustomNetDonnee*>>())),
      FNom(std::move(ANom)),
      FBase(ABase) {
  // The base arrives as a plain TObject, so its info interface is looked up at run time;
  // FInfosBase stays empty when the base does not offer it, and users must test for that.
  if (auto* b = dynamic_cast<TObjetInterfacable*>(ABase)) FInfosBase = Supports<IInfosNetBase>(b->AsIInterface());
}

TCustomNetDonnee::~TCustomNetDonnee() {
  NotifierSuppression();
  FInfosBase = nullptr;
}

void TCustomNetDonnee::NotifierSuppression() noexcept {
  // The flag is raised before the call, so the second call made by this class's destructor, or one
  // made by a subscriber during the notification, does nothing.
  if (std::exchange(FSuppressionNotifiee, true) || !FOnDelete) return;
  try {
    FOnDelete->Instance()(this);
  } catch (...) {
    // A subscriber's failure cannot stop a destruction.
  }
}

void TCustomNetDonnee::SetVersion(const TBytes& AVersion) { FVersion.Numeros.assign(AVersion.begin(), AVersion.end()); }

void TCustomNetDonnee::SetEnvoiPartiel(bool AValeur) {
  if (AValeur == FEnvoiPartiel) return;
  // Stored before the hook runs, so an override that calls GetEnvoiPartiel already sees the new
  // value.
  FEnvoiPartiel = AValeur;
  if (AValeur)
    DebutEnvoiPartiel();
  else
    FinEnvoiPartiel();
}

namespace {
using TEtape = void (TCustomNetDonnee::*)(IFormatter*, Ref<IErreur>&);

// Runs every step, even after an error, and gathers the errors under the text.
Ref<IErreur> ExecuterEtapes(TCustomNetDonnee* ADonnee, IFormatter* AFormateur, std::initializer_list<TEtape> AEtapes,
                            const TResourceString& ATexte) {
  Ref<IErreur> agregat;
  for (TEtape etape : AEtapes) {
    // A fresh reference per step keeps one step's error from being counted again for the next. An
    // exception thrown by a step is not caught here: it leaves at once and skips the remaining
    // steps.
    Ref<IErreur> erreur;
    (ADonnee->*etape)(AFormateur, erreur);
    AgregerErreur(erreur.get(), agregat, ATexte.Texte(), {ADonnee->Nom()});
  }
  return agregat;
}
}  // namespace

void TCustomNetDonnee::Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  Ref<IErreur> agregat = ExecuterEtapes(this, AFormateur,
                                        {&TCustomNetDonnee::AvantEcriture, &TCustomNetDonnee::EcrireEntete,
                                         &TCustomNetDonnee::EcrireDonnees, &TCustomNetDonnee::ApresEcriture},
                                        NetDonnee_RS_ErreurSerialisation_S);
  if (agregat) throw EExceptionSerializationNetDonnee(Ref<IResultat>(agregat));
}

void TCustomNetDonnee::Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) {
  Ref<IErreur> agregat = ExecuterEtapes(this, AFormateur,
                                        {&TCustomNetDonnee::AvantLecture, &TCustomNetDonnee::LireEntete,
                                         &TCustomNetDonnee::LireDonnees, &TCustomNetDonnee::ApresLecture},
                                        NetDonnee_RS_ErreurDeserialisation_S);
  if (agregat) throw EExceptionDeserializationNetDonnee(Ref<IResultat>(agregat));
}
