#pragma once
// Converters for older bases: while a base written by an older format is read, the readers of old
// table layouts register named converters in one dictionary. The commonest is a number translator
// that maps the article numbers of the old file to the numbers the same articles get in the new
// tables, so that references read later can be translated. Post-table converters run after each
// table is read, post-read converters after the whole base.
#include <map>
#include <vector>

#include "foundation/objets/ObjetInterfacable.h"
#include "foundation/serialisation/Resultat.h"
#include "foundation/conteneurs/TypeListe.h"

struct ITranslateurCardinal : IInterface {
  DECLARE_IID(ITranslateurCardinal, "{358A3FD6-F4DD-4D9A-AE31-524E338B13A7}")
  // Raises EListError when the old value is already mapped.
  virtual void Ajouter(Cardinal AAncienneValeur, Cardinal ANouvelleValeur) = 0;
  // The new value; 0 for 0 and for an unknown old value.
  virtual Cardinal Traduire(Cardinal AAncienneValeur) = 0;
};

struct IConvertisseurPostTable : IInterface {
  DECLARE_IID(IConvertisseurPostTable, "{49DBCA0E-3D3E-442F-8615-5E4E19E2E3C5}")
  virtual void Traiter(TClass AXiClass, Ref<IErreur>& AErreur) = 0;
};

struct IConvertisseurPostLecture : IInterface {
  DECLARE_IID(IConvertisseurPostLecture, "{6A3B7C8F-2DAA-4215-9293-DA0BCF316013}")
  virtual void Traiter(Ref<IErreur>& AErreur) = 0;
};

class TTranslateurCardinal : public TObjetInterfacable, public ITranslateurCardinal {
  DECLARE_CLASS(TTranslateurCardinal, TObjetInterfacable)
  INTERFACES(TTranslateurCardinal, TObjetInterfacable, ITranslateurCardinal)

 public:
  TTranslateurCardinal() : TObjetInterfacable(false) {}
  void Ajouter(Cardinal AAncienneValeur, Cardinal ANouvelleValeur) override;
  Cardinal Traduire(Cardinal AAncienneValeur) override;

 private:
  std::map<Cardinal, Cardinal> FTable;
};

class TDictionnaireConvertisseurs : public TObject {
  DECLARE_CLASS(TDictionnaireConvertisseurs, TObject)

 public:
  TDictionnaireConvertisseurs() = default;
  TDictionnaireConvertisseurs(const TDictionnaireConvertisseurs&) = delete;
  TDictionnaireConvertisseurs& operator=(const TDictionnaireConvertisseurs&) = delete;
  ~TDictionnaireConvertisseurs() override;

  // Takes the converter under the name unless the name is taken (the converter is then freed);
  // a post-read converter is also listed for TraiterPostLecture.
  void AjouterConvertisseur(const String& ANom, TObjetInterfacable* AConvertisseur);
  void AjouterTranslateurCardinal(const String& ANom);
  // Raises EListError ("Elément introuvable") when no converter has the name; nothing when it is
  // no translator.
  void AjouterTranslation(const String& ANom, Cardinal AAncienneValeur, Cardinal ANouvelleValeur);
  // 0 when the converter is no translator, for 0 and for an unknown value; EListError when no
  // converter has the name.
  Cardinal Translater(const String& ANom, Cardinal AAncienneValeur);
  bool ContainsKey(const String& ANom) const { return FDictionnaire.count(ANom) != 0; }
  // Removes and frees the converter of that name, when present.
  void Supprimer(const String& ANom);
  TObjetInterfacable* Convertisseur(const String& ANom) const;

  // Registers a converter to run after the table of that class is read.
  void AjouterConvertisseurPostTable(TClass AXiClass, const Ref<IConvertisseurPostTable>& AConvertisseur);

  void TraiterPostLecture(Ref<IErreur>& AErreur);
  void TraiterPostTable(TClass AXiClass, Ref<IErreur>& AErreur);

 private:
  TObjetInterfacable* ConvertisseurExistant(const String& ANom) const;
  std::map<String, TObjetInterfacable*> FDictionnaire;  // owned
  TypeListeString FListeConvertisseursPostLecture;
  std::map<TClass, std::vector<Ref<IConvertisseurPostTable>>> FConvertisseursPostTable;
};
