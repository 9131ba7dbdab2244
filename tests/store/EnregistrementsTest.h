#pragma once
// Record types shared by the store tests.
#include "foundation/types/ChaineCourte.h"
#include "foundation/types/TypeInfo.h"

DECLARE_ENUM(TypeDroitTest, A, B, C)

struct TypeAdresseTest {
  Integer Numero;
  String Ville;
};
DECLARE_RECORD(TypeAdresseTest, Numero, Ville)

struct TypeFicheTest {
  TypeChaineCourte60Ansi Nom;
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

// A record for indexes: two keys, a Boolean filter field and a name.
struct TypeCleTest {
  Integer Cle;
  Integer Cle2;
  bool Actif;
  String Nom;
  friend bool operator==(const TypeCleTest&, const TypeCleTest&) = default;
};
DECLARE_RECORD(TypeCleTest, Cle, Cle2, Actif, Nom)

// Records of persistent tables: an Ident, references to another table and to the same table.
struct TypeGroupeTest {
  Cardinal Ident;
  Integer Code;
  String Nom;
};
DECLARE_RECORD(TypeGroupeTest, Ident, Code, Nom)

struct TypeMembreTest {
  Cardinal Ident;
  Integer Code;
  Cardinal Groupe;
  Cardinal Parrain;
  TTableauPlage<1, 3, Cardinal> Autres;
};
DECLARE_RECORD(TypeMembreTest, Ident, Code, Groupe, Parrain, Autres)

// An Ident of a signed type does not count.
struct TypeSansIdentTest {
  Integer Ident;
  Integer Code;
};
DECLARE_RECORD(TypeSansIdentTest, Ident, Code)

// Rows of a list screen: a rank, a parent, a computed Boolean.
struct TypeRangeeTest {
  String Nom;
  Integer Rang;
  Cardinal Parent;
  bool Visible;
};
DECLARE_RECORD(TypeRangeeTest, Nom, Rang, Parent, Visible)
