#pragma once
// Reports handed to a check: a named report (TRapportVerification) that the check fills, and a
// list of article numbers of one table (TRapportVerificationListeNumeros). A list report is
// written with the name of its table's datum and the Idents of its articles, and read back into
// the numbers the same articles have in the base of the reading side.
#include <vector>

#include "foundation/serialisation/ObjetSerialisable.h"

class TNetXi;

class TRapportVerification : public TObjetSerialisable {
  DECLARE_CLASS(TRapportVerification, TObjetSerialisable)

 public:
  TRapportVerification() : TObjetSerialisable(true) {}
  explicit TRapportVerification(String ANom) : TObjetSerialisable(true), FNom(std::move(ANom)) {}

  // The key of the report among the options' reports.
  const String& Nom() const { return FNom; }
  // Nothing here.
  virtual void Nettoyer() {}

  // The name.
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  String FNom;
};

class TRapportVerificationListeNumeros : public TRapportVerification {
  DECLARE_CLASS(TRapportVerificationListeNumeros, TRapportVerification)

 public:
  TRapportVerificationListeNumeros() = default;
  // The numbers are articles of the table held by ADonnee.
  TRapportVerificationListeNumeros(String ANom, TNetXi* ADonnee) : TRapportVerification(std::move(ANom)), FDonnee(ADonnee) {}

  TNetXi* Donnee() const { return FDonnee; }
  std::vector<Cardinal>& Numeros() { return FNumeros; }
  // Keeps only the numbers that are articles of the table, ascending, without duplicates.
  void Nettoyer() override;

  // After the name: the datum's name, int32 count, one uint32 Ident per article. Reading finds
  // the datum through the formatter's serialisation context; an Ident no article holds, or a
  // datum the base lacks, gives no number. A count beyond what the stream holds is refused
  // (EReadError) before anything is reserved.
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  TNetXi* FDonnee = nullptr;
  std::vector<Cardinal> FNumeros;
};
