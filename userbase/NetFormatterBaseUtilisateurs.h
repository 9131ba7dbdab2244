#pragma once
// The file formatter of the user base: signature 341, product PKV_BASEUTILISATEUR; a file whose
// product the base does not accept is refused after its header is read.
#include "store/netbase/NetFormatter.h"

class TNetFormatterBaseUtilisateurs : public TNetDatabaseFormatter {
  DECLARE_CLASS(TNetFormatterBaseUtilisateurs, TNetDatabaseFormatter)

 public:
  using TNetDatabaseFormatter::TNetDatabaseFormatter;
  static constexpr Word kSignature = 341;

  static TNetFormatterClass StaticClasse();
  TNetFormatterClass Classe() const override { return StaticClasse(); }

  // Then the base (as INetBaseUtilisateurs) must accept the product read: "Fichier profils avec
  // mauvais nom de produit" otherwise.
  Ref<IErreur> LireEnteteEtParametres(bool AEnteteSeule = false) override;
};

// The user base's registry: TNetFormatterBaseUtilisateurs writes and alone reads.
class TListeNetFormatterClassBaseUtilisateurs : public TListeNetFormatterClass {
  DECLARE_CLASS(TListeNetFormatterClassBaseUtilisateurs, TListeNetFormatterClass)

 public:
  TListeNetFormatterClassBaseUtilisateurs()
      : TListeNetFormatterClass(TNetFormatterBaseUtilisateurs::StaticClasse(), {TNetFormatterBaseUtilisateurs::StaticClasse()}) {}
};
