#pragma once
// The client/server security settings as the parameters editor holds them: the address ranges of
// its lists (and the application rules, kept as ranges without addresses) in a small record
// table, and the settings text built from them and from the editor's controls, or read back into
// them. The text keeps the form the connection security reads ("version 1.0;NiveauSecurite:3;
// BOOLEAN:...;IP:...;;"); kinds travel by their names, "Inderdite" as it always was written.
// Main thread only.
#include <array>
#include <vector>

#include "comm/securite/BlackListageClientServeur.h"
#include "foundation/types/TypeInfo.h"
#include "store/tables/IndexXi.h"

// One range of a list: "De", "A", the list's kind, and the interdiction kind (1 for the ranges
// the editor creates); a rule is a record with both addresses empty.
struct TypeEnregistrementParametreSecuriteClientServeur {
  String IP1;
  String IP2;
  Cardinal TypeAdresse;
  Cardinal Interdiction;
};
DECLARE_RECORD(TypeEnregistrementParametreSecuriteClientServeur, IP1, IP2, TypeAdresse, Interdiction)

class TXiEnregistrementParametreSecuriteClientServeur : public TXi<TypeEnregistrementParametreSecuriteClientServeur> {
 public:
  TXiEnregistrementParametreSecuriteClientServeur();
  // Not unique, by TypeAdresse.
  TIndexComparaison_* IndexType() const { return FIndexType; }
  // Unique: IP1, IP2 (ignoring case), TypeAdresse, Interdiction.
  TIndexComparaison_* IndexPlage() const { return FIndexPlage; }
  // Offers a record; false (nothing added) when one equal in its four fields is held.
  bool Ajouter(const TypeEnregistrementParametreSecuriteClientServeur& AEnregistrement);
  // What a list of that kind shows: the records of that kind with Interdiction 1, in the order of
  // the kind index (article numbers).
  std::vector<Cardinal> PlagesDeListe(Cardinal ATypeAdresse);

 private:
  TIndexComparaison_* FIndexType;
  TIndexComparaison_* FIndexPlage;
};

// The application rules in the order the text writes them: the kind of the ranges closed to an
// application kind. The first three are the visible boxes "SV.net", "SVClient", "SVServiceWeb",
// the last two those of the hidden group.
struct TypeRegleApplication {
  TypeParametreSecuriteClientServeur Plage;
  TypeParametreSecuriteClientServeur Application;
};
inline constexpr int KNombreReglesApplications = 5;
inline constexpr TypeRegleApplication KReglesApplications[KNombreReglesApplications] = {
    {ParametreSecuriteClientServeur_AdresseServeur, ParametreSecuriteClientServeur_AdresseServeurHttp},
    {ParametreSecuriteClientServeur_AdresseServeur, ParametreSecuriteClientServeur_AdresseClient},
    {ParametreSecuriteClientServeur_AdresseServeur, ParametreSecuriteClientServeur_AdresseServiceWeb},
    {ParametreSecuriteClientServeur_AdresseServeurHttp, ParametreSecuriteClientServeur_AdresseClient},
    {ParametreSecuriteClientServeur_AdresseServiceWeb, ParametreSecuriteClientServeur_AdresseClient},
};

// What the editor's controls hold besides the ranges.
struct TypeReglagesParametresSecurite {
  Integer Niveau = 3;
  bool GererParInterdiction = true;
  bool FiltrageDesApplications = false;
  std::array<bool, KNombreReglesApplications> Regles{};
};

// The whole text: the version, the level, the two Booleans, every record with both addresses (in
// the order of the kind index), the checked rules in their order, and the final ";".
String ConstruireTexteParametresSecurite(const TypeReglagesParametresSecurite& AReglages,
                                         TXiEnregistrementParametreSecuriteClientServeur& ATable);

// Reads a text into the settings and the table: the rules are unchecked first; a first entry
// other than "version 1.0" reads nothing more (false). Entries are read up to the first empty
// one; an unknown kind name reads as 0; a range equal to a held one is not added. A level that is
// no decimal integer raises EConvertError ("'x' n'est pas une valeur entière correcte"), what was
// read before it staying read.
bool LireTexteParametresSecurite(const String& ATexte, TypeReglagesParametresSecurite& AReglages,
                                 TXiEnregistrementParametreSecuriteClientServeur& ATable);

// The name of a security level, 1 "Désactivé" to 4 "Élevé" (the number for any other).
String NomNiveau(Integer ANiveau);

// What changed from the settings text AAncien to ANouveau, for a person: each setting that
// changed with its old and new value ("niveau de sécurité : Moyen → Élevé"), each range added to
// or removed from a list, joined by "; "; empty when nothing changed. A text that does not read
// (another version, a level that is no integer) counts as the default settings with no range.
String DecrireModificationsParametresSecurite(const String& AAncien, const String& ANouveau);
