#pragma once
// The directory settings of the preview of the LDAP import and their place in an import format:
// under "GENERAL" the server, root, login (scrambled), whether the password is remembered and
// then the password itself (scrambled; never written otherwise), the anonymous flag; under
// "REQUETES" the classes and filter of each table ("OBJET_<table>_<i>", "FILTRE_<table>").
// Formats of version 1 (login in clear, password in the older scrambled form) are read too.
#include <vector>

#include "import/noyau/ImportSimulation.h"
#include "userbase/chiffrement/LoginChiffre.h"
#include "userbase/chiffrement/MotDePasseChiffre.h"

class TSourceImportLDAP;

class TViewSourceImportLDAP : public TViewImportSource {
 public:
  String FURLServeur;
  String FRacine;
  // Never unset: the empty text scrambled when there is none.
  TypeLoginChiffre FLogin = TypeLoginChiffre::DepuisTexte(u"");
  TypeMotDePasseChiffre FPwd = TypeMotDePasseChiffre::DepuisTexte(u"");
  bool FAnonyme = true;
  std::vector<String> FObjet;  // the chosen object classes, in order
  String FFiltre;
  bool FMemoPwd = false;

  TSourceImportLDAP* SourceLDAP() const;
};

class TViewImportSimulationLDAP : public TViewImportSimulation {
 public:
  TViewImportSimulationLDAP();
  TViewSourceImportLDAP& ViewSourceLDAP() const;

  void LireOptions(const TProprietes& AProprietes) override;
  void EcrireOptions(TProprietes& AProprietes) const override;
  void LireOptionsTable(const TProprietes& AProprietes, const String& ANomTable) override;
  void EcrireOptionsTable(TProprietes& AProprietes, const String& ANomTable) const override;
};
