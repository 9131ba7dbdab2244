#pragma once
// Record types shared by the store tests.
#include "foundation/ChaineCourte.h"
#include "foundation/TypeInfo.h"

DECLARE_ENUM(TypeDroitTest, A, B, C)

struct TypeAdresseTest {
  Integer Numero;
  String Ville;
};
DECLARE_RECORD(TypeAdresseTest, Numero, Ville)

struct TypeFicheTest {
  TypeChaineCourte60 Nom;
  TDateTime Date;
  bool Actif;
  TypeAdresseTest Adresse;
  TTableauEnum<TypeDroitTest, bool> Droits;
  TTableauPlage<1, 3, Integer> Notes;
  TGUID Guid;
  std::vector<Byte> Blob;
  String Commentaire;
};
DECLARE_RECORD(TypeFicheTest, Nom, Date, Actif, Adresse, Droits, Notes, Guid, Blob, Commentaire)

// A small record with a managed field, for the tables.
struct TypeLigneTest {
  Integer Valeur;
  String Texte;
  friend bool operator==(const TypeLigneTest&, const TypeLigneTest&) = default;
};
DECLARE_RECORD(TypeLigneTest, Valeur, Texte)
