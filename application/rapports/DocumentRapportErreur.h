#pragma once
// The error report: what it describes (product, error, machine, comment) and its XML document,
// UTF-8, elements in a fixed order under "RapportErreur" version "1.0".
#include <string>

#include "foundation/serialisation/Version.h"
#include "foundation/support/Types.h"

struct TypeContenuRapportErreur {
  String NomProduit;     // "SOLVARA"
  String NomComposant;   // "CONTROLEUR"
  String PaysDistrib;    // two lower-case letters
  TypeVersion Version;
  Cardinal AdresseErreur = 0;
  String IdClient;       // empty when none is known
  String IdMachine;      // host name and DNS domain
  String Os;
  String ClassName;      // of the exception
  String CauseTechnique; // its message
  String Commentaire;    // as typed; cleaned when the document is built
  char16_t FormatDecimal = u'.';
  TDateTime DateMachine = 0;  // local time
  String AffichageCourant;
  bool Debug = false;
  bool DisqueDistant = false;
  bool Admin = false;
};

// The document's bytes, with its XML declaration (version 1.0, UTF-8).
std::string ConstruireDocumentRapportErreur(const TypeContenuRapportErreur& AContenu);
// The comment with every "<", ">" and "'" made a space.
String NettoyerCommentaireRapport(const String& ACommentaire);
// "yyyy-mm-ddThh:nn:ss.zzz" followed by "Z" when the local offset from UTC at that moment is
// zero, else by "+hh:mm" or "-hh:mm".
String FormaterDateMachine(TDateTime ADateLocale);
