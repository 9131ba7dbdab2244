/*
 * Moves the settings of the LDAP import preview between the view object and a property tree.
 * LireOptions and EcrireOptions handle the server, login and password; LireOptionsTable and
 * EcrireOptionsTable handle one table's classes and filter, kept in a sub-tree shared by the
 * tables. Reading a table also sets the chosen columns of the live source, so that source must
 * have learned its columns before.
 */
#include "import/ldap/ViewImportSimulationLDAP.h"

#include "foundation/parametres/Proprietes.h"
#include "foundation/support/Format.h"
#include "import/ldap/SourceImportLDAP.h"
#include "userbase/chiffrement/Brouillage.h"

namespace {

constexpr char16_t KRequetes[] = u"REQUETES";
constexpr Integer KVersionFormat = 2;

// Indexes run from 0: the first class of table T is under "OBJET_T_0", the second under
// "OBJET_T_1".
String CleObjet(const String& ATable, Integer AIndex) { return Format(u"OBJET_%s_%d", {ATable, AIndex}); }
String CleFiltre(const String& ATable) { return Format(u"FILTRE_%s", {ATable}); }

// The type is checked before AsProprietes, so a plain value stored under the name counts as no
// sub-tree. The pointer refers into AProprietes and must not be used after that entry is replaced.
const TProprietes* SousArbre(const TProprietes& AProprietes, const String& ANom) {
  if (!AProprietes.ProprieteExiste(ANom) || AProprietes.GetAvecException(ANom).TypeProp != TProprietes::tvProprietes)
    return nullptr;
  return &AProprietes.GetAvecException(ANom).AsProprietes();
}

}  // namespace

// Null when there is no source or when it is of another kind; callers must test it.
TSourceImportLDAP* TViewSourceImportLDAP::SourceLDAP() const { return dynamic_cast<TSourceImportLDAP*>(FSource); }

TViewImportSimulationLDAP::TViewImportSimulationLDAP() : TViewImportSimulation(tsiLDAP) {
  FViewSource = std::make_unique<TViewSourceImportLDAP>();
}

// The unchecked cast relies on the constructor having put a TViewSourceImportLDAP in FViewSource.
TViewSourceImportLDAP& TViewImportSimulationLDAP::ViewSourceLDAP() const {
  return static_cast<TViewSourceImportLDAP&>(*FViewSource);
}

void TViewImportSimulationLDAP::LireOptions(const TProprietes& AProprietes) {
  TViewImportSimulation::LireOptions(AProprietes);
  TViewSourceImportLDAP& vue = ViewSourceLDAP();
  // A format without a version number is read as version 1, which decides how both login and
  // password are decoded below.
  const Integer version = AProprietes.Get(u"VERSION", Integer(1));
  vue.FURLServeur = AProprietes.Get(u"URL", String());
  vue.FRacine = AProprietes.Get(u"RACINE", String());
  vue.FLogin = TypeLoginChiffre::DepuisTexte(u"");
  if (AProprietes.ProprieteExiste(u"LOGIN")) {
    const String login = AProprietes.Get(u"LOGIN", String());
    try {
      if (version == 1) vue.FLogin.SetValeur(login);
      else vue.FLogin.DepuisHexa(login);
    } catch (const Exception&) {
      vue.FLogin = TypeLoginChiffre::DepuisTexte(u"");  // malformed: no login
    }
  }
  // Set after the last assignment to FLogin, since those above replace the whole object.
  vue.FLogin.FModeComparaison = 0;
  vue.FAnonyme = AProprietes.Get(u"ANONYME", true);
  vue.FMemoPwd = AProprietes.Get(u"MEMORISERMDP", false);
  vue.FPwd = TypeMotDePasseChiffre::DepuisTexte(u"");
  // A stored password is ignored unless the format also says it is remembered.
  if (vue.FMemoPwd && AProprietes.ProprieteExiste(u"PWD")) {
    try {
      if (version == 1) {
        // Version 1 holds the password as a binary value, later versions as hexadecimal text.
        const TBytes ancien = AProprietes.GetBlob(u"PWD");
        vue.FPwd.SetValeur(DechiffrerChaineAncienFormat(ancien.data(), ancien.size()));
      } else {
        vue.FPwd.DepuisHexa(AProprietes.Get(u"PWD", String()));
      }
    } catch (const Exception&) {
      vue.FPwd = TypeMotDePasseChiffre::DepuisTexte(u"");  // malformed: no password
    }
  }
}

void TViewImportSimulationLDAP::EcrireOptions(TProprietes& AProprietes) const {
  const TViewSourceImportLDAP& vue = ViewSourceLDAP();
  AProprietes.Affecter(u"VERSION", KVersionFormat);
  AProprietes.Affecter(u"URL", vue.FURLServeur);
  AProprietes.Affecter(u"RACINE", vue.FRacine);
  AProprietes.Affecter(u"LOGIN", vue.FLogin.EnHexa());
  AProprietes.Affecter(u"MEMORISERMDP", vue.FMemoPwd);
  // Removed first, so that a password saved earlier does not stay in the format once it is no
  // longer to be remembered.
  AProprietes.Supprimer(u"PWD", false);
  if (vue.FMemoPwd) AProprietes.Affecter(u"PWD", vue.FPwd.EnHexa());
  AProprietes.Affecter(u"ANONYME", vue.FAnonyme);
  TViewImportSimulation::EcrireOptions(AProprietes);
}

void TViewImportSimulationLDAP::LireOptionsTable(const TProprietes& AProprietes, const String& ANomTable) {
  TViewSourceImportLDAP& vue = ViewSourceLDAP();
  vue.FObjet.clear();
  vue.FFiltre.clear();
  if (const TProprietes* requetes = SousArbre(AProprietes, KRequetes)) {
    // Reading stops at the first missing index: with 0, 1 and 3 present, only 0 and 1 are taken.
    for (Integer i = 0; requetes->ProprieteExiste(CleObjet(ANomTable, i)); ++i)
      vue.FObjet.push_back(requetes->Get(CleObjet(ANomTable, i), String()));
    vue.FFiltre = requetes->Get(CleFiltre(ANomTable), String());
  }
  TSourceImportLDAP* source = vue.SourceLDAP();
  const TProprietes* table = SousArbre(AProprietes, ANomTable);
  // Without an LDAP source or a sub-tree for the table, the classes and filter are read but the
  // chosen columns stay as they are.
  if (source == nullptr || table == nullptr) return;
  std::vector<String> choisis;
  // A column is chosen when the table's sub-tree has an entry of its name. Walking the source's
  // list gives the order learned, and drops names the source no longer offers.
  for (const TypeChampSelection& c : source->FTousChampsSource)
    if (table->ProprieteExiste(c.Champs)) choisis.push_back(c.Champs);
  // When no saved name matches, the first learned column is chosen so that the selection is not
  // empty.
  if (choisis.empty() && !source->FTousChampsSource.empty()) choisis.push_back(source->FTousChampsSource.front().Champs);
  source->SetListeChamps(choisis);
}

void TViewImportSimulationLDAP::EcrireOptionsTable(TProprietes& AProprietes, const String& ANomTable) const {
  const TViewSourceImportLDAP& vue = ViewSourceLDAP();
  // The other tables' queries stay; this table's are replaced as a whole.
  const String prefixe = u"OBJET_" + ANomTable + u"_";
  // Built apart, because the old sub-tree is still being read and is only replaced at the end.
  // Starting anew also drops surplus indexes: going from three classes to one must not leave
  // indexes 1 and 2, which would be read back.
  auto requetes = std::make_unique<TProprietes>();
  if (const TProprietes* avant = SousArbre(AProprietes, KRequetes))
    for (Integer i = 0; i < avant->NbProprietes(); ++i) {
      String nom;
      const TProprietes::TypeValeurProp* valeur = nullptr;
      avant->GetPropNumero(i, nom, valeur);
      if (valeur == nullptr || valeur->TypeProp == TProprietes::tvProprietes || nom.rfind(prefixe, 0) == 0 ||
          nom == CleFiltre(ANomTable))
        continue;
      requetes->Affecter(nom, *valeur);
    }
  for (std::size_t i = 0; i < vue.FObjet.size(); ++i)
    requetes->Affecter(CleObjet(ANomTable, static_cast<Integer>(i)), vue.FObjet[i]);
  requetes->Affecter(CleFiltre(ANomTable), vue.FFiltre);
  AProprietes.Affecter(KRequetes, std::move(requetes));
}
