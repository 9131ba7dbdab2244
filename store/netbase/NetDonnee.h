#pragma once
// TCustomNetDonnee: one named datum of a network database, a serialisable object that writes
// itself into the base file and reads itself back in four steps each. Errors of the steps are
// gathered and raised once, with every sub-result, at the end of the write or the read.
#include <cstdint>
#include <vector>

#include "foundation/invocation/InvocateurMultiple.h"
#include "foundation/serialisation/ObjetSerialisable.h"
#include "foundation/serialisation/Resultat.h"
#include "foundation/serialisation/Version.h"
#include "store/netbase/InfosNetBase.h"

class TCustomNetDonnee;
struct ICommandeModification;

struct INetEnvoiPartiel : IInterface {
  DECLARE_IID(INetEnvoiPartiel, "{79809FF8-A5A9-47E5-A885-26BF29C359D1}")
  virtual void DebutEnvoiPartiel() = 0;
  virtual void FinEnvoiPartiel() = 0;
  virtual bool GetEnvoiPartiel() = 0;
  virtual void SetEnvoiPartiel(bool AValeur) = 0;
};

// Called when a datum is destroyed.
using TOnDeleteCustomNetDonnee = TEvenement<TCustomNetDonnee*>;

class TCustomNetDonnee : public TObjetSerialisable, public INetEnvoiPartiel {
  DECLARE_CLASS(TCustomNetDonnee, TObjetSerialisable)
  INTERFACES(TCustomNetDonnee, TObjetSerialisable, INetEnvoiPartiel)

 public:
  // ABase: the owning base (not owned), also seen as IInfosNetBase when it answers it.
  TCustomNetDonnee(TObject* ABase, String ANom);
  // Calls every deletion subscriber, then drops the base's info interface.
  ~TCustomNetDonnee() override;

  const String& Nom() const { return FNom; }
  TObject* Base() const { return FBase; }
  const Ref<IInfosNetBase>& InfosBase() const { return FInfosBase; }
  const TypeVersion& Version() const { return FVersion; }
  void SetVersion(const TBytes& AVersion);
  Ref<IInvocateurMultiple<TOnDeleteCustomNetDonnee>> EvenementSuppression() const { return FOnDelete; }

  // AvantEcriture, EcrireEntete, EcrireDonnees, ApresEcriture, all four even after an error; the
  // errors gathered under "Erreur de sérialisation NetDonnee <nom>" raise
  // EExceptionSerializationNetDonnee once.
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  // AvantLecture, LireEntete, LireDonnees, ApresLecture, likewise; EExceptionDeserializationNetDonnee.
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  void DebutEnvoiPartiel() override {}
  void FinEnvoiPartiel() override {}
  bool GetEnvoiPartiel() override { return FEnvoiPartiel; }
  // Nothing when unchanged; otherwise stores it and starts (true) or ends (false) partial sending.
  void SetEnvoiPartiel(bool AValeur) override;

  virtual void LireEntete(IFormatter* AFormateur, Ref<IErreur>& AErreur) = 0;
  virtual void LireDonnees(IFormatter* AFormateur, Ref<IErreur>& AErreur) = 0;
  virtual void AvantLecture(IFormatter* AFormateur, Ref<IErreur>& AErreur) {}
  virtual void ApresLecture(IFormatter* AFormateur, Ref<IErreur>& AErreur) {}
  virtual void EcrireEntete(IFormatter* AFormateur, Ref<IErreur>& AErreur) = 0;
  virtual void EcrireDonnees(IFormatter* AFormateur, Ref<IErreur>& AErreur) = 0;
  virtual void AvantEcriture(IFormatter* AFormateur, Ref<IErreur>& AErreur) {}
  virtual void ApresEcriture(IFormatter* AFormateur, Ref<IErreur>& AErreur) {}
  // A text describing the content; empty by default.
  virtual String GetDescription() { return String(); }
  // Appends to AEtat values that move whenever the image this datum writes may change; false
  // (by default) when it cannot tell, its image then being written each time.
  virtual bool EtatImage(std::vector<std::uint64_t>& AEtat) { return false; }
  // True when the content is the one its last read from a file made, article for article: every
  // article of the file taken in, nothing else there, nothing changed since.
  virtual bool CommeLu() { return false; }
  // Applies a modification command addressed to this datum; nothing by default.
  virtual void AppliquerCommande(ICommandeModification* ACommande, Ref<IErreur>& AErreur) {}

 protected:
  // Calls every deletion subscriber, once: descendants call it first in their destructor, so
  // that subscribers still see their fields.
  void NotifierSuppression() noexcept;

 private:
  Ref<IInvocateurMultiple<TOnDeleteCustomNetDonnee>> FOnDelete;
  bool FSuppressionNotifiee = false;
  bool FEnvoiPartiel = false;
  String FNom;
  TObject* FBase;
  Ref<IInfosNetBase> FInfosBase;
  TypeVersion FVersion;
};

// A datum with no content in the base file: it exists only to receive commands. Its header and
// data operations read and write nothing and report no error.
class TNetDonneeSansContenu : public TCustomNetDonnee {
  DECLARE_CLASS(TNetDonneeSansContenu, TCustomNetDonnee)

 public:
  using TCustomNetDonnee::TCustomNetDonnee;

  void LireEntete(IFormatter*, Ref<IErreur>&) override {}
  void LireDonnees(IFormatter*, Ref<IErreur>&) override {}
  void EcrireEntete(IFormatter*, Ref<IErreur>&) override {}
  void EcrireDonnees(IFormatter*, Ref<IErreur>&) override {}
  // Its image is always the same.
  bool EtatImage(std::vector<std::uint64_t>&) override { return true; }
  bool CommeLu() override { return true; }
};
