#pragma once
// Results: the outcome of an operation as a value (a message, an error flag, a cancellation flag
// and a tree of sub-results) instead of an exception. Results are serialisable, so they cross
// processes inside replies, and turn into an exception (EResultat) on request.
#include <memory>
#include <vector>

#include "foundation/support/Exception.h"
#include "foundation/serialisation/ObjetSerialisable.h"

struct IResultat;
using IResultats = std::vector<Ref<IResultat>>;

struct IResultat : IInterface {
  DECLARE_IID(IResultat, "{AC15BF1D-9D54-4066-8558-52E28EF62EC8}")
  virtual String GetMessage() = 0;
  virtual bool EstErreur() = 0;
  virtual bool EstAnnulation() = 0;
  virtual Integer NbResultats() = 0;
  // The direct sub-results (the result's own array).
  virtual const IResultats& GetResultats() = 0;
  // Every descendant, depth first, each before its own sub-results; the result itself excluded.
  virtual IResultats GetTousLesResultats() = 0;
  // A new exception carrying this result (EResultatAnnulation for a cancellation), not raised.
  virtual std::unique_ptr<Exception> CreerException() = 0;
  // Appends a sub-result; none is ignored.
  virtual void AjouterResultat(const Ref<IResultat>& AResultat) = 0;
  // Appends this result to the parent; no parent is ignored.
  virtual void AjouterAuResultatParent(IResultat* AParent) = 0;
};

struct IErreur : IResultat {
  DECLARE_IID(IErreur, "{7EDE7C0D-59E9-48A2-9F86-DB5750D81117}")
  // Adds this error to AResultat, which first becomes a new TErreur with the message when empty.
  virtual void AjouterAuResultat(Ref<IResultat>& AResultat, const String& AMessage) = 0;
};

// A result that always counts references (whatever its factory asks).
class TResultat : public TObjetSerialisable, public IResultat {
  DECLARE_CLASS(TResultat, TObjetSerialisable)
  INTERFACES(TResultat, TObjetSerialisable, IResultat)

 public:
  explicit TResultat(bool ADetruireAZero = true) : TObjetSerialisable(true) {}

  // The count of direct sub-results, then each of them as an object in the format received.
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  // Keeps the sub-results read that are results; the others are dropped.
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  String GetMessage() override { return String(); }
  bool EstErreur() override { return false; }
  bool EstAnnulation() override { return false; }
  Integer NbResultats() override { return static_cast<Integer>(FResultats.size()); }
  const IResultats& GetResultats() override { return FResultats; }
  IResultats GetTousLesResultats() override;
  std::unique_ptr<Exception> CreerException() override;
  void AjouterResultat(const Ref<IResultat>& AResultat) override;
  void AjouterAuResultatParent(IResultat* AParent) override;

 private:
  IResultats FResultats;
};

class TErreur_ : public TResultat, public IErreur {
  DECLARE_CLASS(TErreur_, TResultat)
  INTERFACES(TErreur_, TResultat, IErreur)

 public:
  using TResultat::TResultat;

  String GetMessage() override { return TResultat::GetMessage(); }
  bool EstErreur() override { return true; }
  bool EstAnnulation() override { return TResultat::EstAnnulation(); }
  Integer NbResultats() override { return TResultat::NbResultats(); }
  const IResultats& GetResultats() override { return TResultat::GetResultats(); }
  IResultats GetTousLesResultats() override { return TResultat::GetTousLesResultats(); }
  std::unique_ptr<Exception> CreerException() override { return TResultat::CreerException(); }
  void AjouterResultat(const Ref<IResultat>& AResultat) override { TResultat::AjouterResultat(AResultat); }
  void AjouterAuResultatParent(IResultat* AParent) override { TResultat::AjouterAuResultatParent(AParent); }
  void AjouterAuResultat(Ref<IResultat>& AResultat, const String& AMessage) override;
};

// An error with its message: the result part, then the message.
class TErreur : public TErreur_ {
  DECLARE_CLASS(TErreur, TErreur_)

 public:
  TErreur() = default;
  explicit TErreur(String AMessage) : FMessage(std::move(AMessage)) {}
  explicit TErreur(const char16_t* AMessage) : FMessage(AMessage) {}

  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  String GetMessage() override { return FMessage; }

 private:
  String FMessage;
};

class TErreurAnnulation : public TErreur {
  DECLARE_CLASS(TErreurAnnulation, TErreur)

 public:
  using TErreur::TErreur;
  TErreurAnnulation() = default;
  bool EstAnnulation() override { return true; }
};

// A result's IResultat: the one of its TResultat part, whatever other paths lead to IResultat
// (identity is the pointer of the interface).
inline IResultat* InterfaceResultat(TResultat* AResultat) { return AResultat; }

// A new counted result or error, held by a reference.
template <class T = TResultat, class... A>
Ref<IResultat> CreerResultat(A&&... AArgs) {
  return Ref<IResultat>(InterfaceResultat(Creer<T>(std::forward<A>(AArgs)...)));
}
