/*
 * Wraps libldap so that callers work with strings, lists and exceptions. A connection owns the
 * library handle through a shared state, and each search result shares that state, so a result can
 * still be read after its connection object is gone. Library codes pass through one check that
 * turns a failure into ELdap. Searches hand over a message that the result walks with a cursor:
 * nothing can be read before the first move to an entry. The schema is read as text definitions,
 * parsed by libldap, copied into plain structures and looked up through sorted indexes of
 * lower-case names.
 */
#include "platform/commun/Ascii.h"
#include "platform/ldap/ConnexionLdap.h"

#include <ldap.h>
#include <ldap_schema.h>

#include <algorithm>
#include <cctype>
#include <functional>

struct TEtatLdap {
  LDAP* Ld = nullptr;
  ~TEtatLdap() {
    if (Ld != nullptr) ldap_unbind_ext_s(Ld, nullptr, nullptr);
  }
};

namespace {

// Builds the text from the operation and libldap's wording, then the server's own detail when a
// handle is given and the detail is not empty: code 49 on a bind gives "Liaison : Invalid
// credentials", followed by the detail between parentheses. The detail belongs to the caller of
// ldap_get_option, hence the release before the throw.
[[noreturn]] void Lever(int ACode, const std::string& AOperation, LDAP* ALd = nullptr) {
  std::string texte = AOperation + " : " + ldap_err2string(ACode);
  if (ALd != nullptr) {
    char* detail = nullptr;
    if (ldap_get_option(ALd, LDAP_OPT_DIAGNOSTIC_MESSAGE, &detail) == LDAP_OPT_SUCCESS && detail != nullptr) {
      if (*detail != '\0') texte += std::string(" (") + detail + ")";
      ldap_memfree(detail);
    }
  }
  throw ELdap(ACode, texte);
}

void Verifier(int ACode, const char* AOperation, LDAP* ALd = nullptr) {
  if (ACode != LDAP_SUCCESS && ACode != LDAP_OPT_SUCCESS) Lever(ACode, AOperation, ALd);
}

std::vector<std::string> Liste(char** ANoms) {
  std::vector<std::string> r;
  for (char** n = ANoms; n != nullptr && *n != nullptr; ++n) r.emplace_back(*n);
  return r;
}

// Binary search on the lower-cased name. An absent name gives the largest size_t, which fails the
// "p < size()" test of the callers, so they need no separate flag.
std::size_t Position(const std::vector<std::pair<std::string, std::size_t>>& AIndex, const std::string& ANom) {
  const std::string cle = MinusculesAscii(ANom);
  const auto it = std::lower_bound(AIndex.begin(), AIndex.end(), cle,
                                   [](const auto& e, const std::string& c) { return e.first < c; });
  return it != AIndex.end() && it->first == cle ? it->second : static_cast<std::size_t>(-1);
}

// Enters every name of one definition under the same position. upper_bound places a name after its
// equals and Position takes the first of them, so when two definitions share a name the one added
// first is found.
void Indexer(std::vector<std::pair<std::string, std::size_t>>& AIndex, const std::vector<std::string>& ANoms,
             std::size_t APosition) {
  for (const std::string& n : ANoms) {
    std::pair<std::string, std::size_t> e{MinusculesAscii(n), APosition};
    AIndex.insert(std::upper_bound(AIndex.begin(), AIndex.end(), e,
                                   [](const auto& a, const auto& b) { return a.first < b.first; }),
                  std::move(e));
  }
}

// Keeps the order and the first spelling met: with "cn" in the list, "CN" is dropped. What the
// list held before the call counts too, since nothing clears it.
void AjouterSansDouble(std::vector<std::string>& AListe, const std::vector<std::string>& ANoms) {
  for (const std::string& n : ANoms) {
    const std::string m = MinusculesAscii(n);
    if (std::none_of(AListe.begin(), AListe.end(), [&](const std::string& e) { return MinusculesAscii(e) == m; }))
      AListe.push_back(n);
  }
}

}  // namespace

// -- TResultatLdap ------------------------------------------------------------------------------

struct TResultatLdap::TDonnees {
  // Keeps the handle alive as long as the message. The destructor's body runs before the members
  // are destroyed, so the message is freed before the handle can be unbound.
  std::shared_ptr<TEtatLdap> Etat;
  LDAPMessage* Message = nullptr;
  LDAPMessage* Courante = nullptr;
  // Tells "not started" from "past the last entry", as Courante is null in both cases.
  bool Commence = false;
  ~TDonnees() {
    if (Message != nullptr) ldap_msgfree(Message);
  }
};

// Defined here and not in the header because the unique_ptr needs the complete TDonnees to destroy
// or replace it.
TResultatLdap::TResultatLdap() = default;
TResultatLdap::~TResultatLdap() = default;
TResultatLdap::TResultatLdap(TResultatLdap&&) noexcept = default;
TResultatLdap& TResultatLdap::operator=(TResultatLdap&&) noexcept = default;

int TResultatLdap::NbEntrees() const {
  return FDonnees && FDonnees->Message != nullptr ? ldap_count_entries(FDonnees->Etat->Ld, FDonnees->Message) : 0;
}

// Once past the end Courante stays null and further calls keep answering false; only Rembobiner
// allows another pass, over the same message and without a new search.
bool TResultatLdap::Suivante() {
  if (!FDonnees || FDonnees->Message == nullptr) return false;
  LDAP* ld = FDonnees->Etat->Ld;
  if (!FDonnees->Commence) {
    FDonnees->Commence = true;
    FDonnees->Courante = ldap_first_entry(ld, FDonnees->Message);
  } else if (FDonnees->Courante != nullptr) {
    FDonnees->Courante = ldap_next_entry(ld, FDonnees->Courante);
  }
  return FDonnees->Courante != nullptr;
}

void TResultatLdap::Rembobiner() {
  if (!FDonnees) return;
  FDonnees->Commence = false;
  FDonnees->Courante = nullptr;
}

std::string TResultatLdap::Dn() const {
  if (!FDonnees || FDonnees->Courante == nullptr) return {};
  char* dn = ldap_get_dn(FDonnees->Etat->Ld, FDonnees->Courante);
  std::string r = dn != nullptr ? dn : "";
  if (dn != nullptr) ldap_memfree(dn);
  return r;
}

std::vector<std::string> TResultatLdap::Valeurs(const std::string& AAttribut) const {
  std::vector<std::string> r;
  if (!FDonnees || FDonnees->Courante == nullptr) return r;
  berval** valeurs = ldap_get_values_len(FDonnees->Etat->Ld, FDonnees->Courante, AAttribut.c_str());
  if (valeurs == nullptr) return r;
  // Built from pointer and length, so a binary value holding zero bytes comes out whole.
  for (berval** v = valeurs; *v != nullptr; ++v) r.emplace_back((*v)->bv_val, (*v)->bv_len);
  ldap_value_free_len(valeurs);
  return r;
}

// -- TSchemaLdap --------------------------------------------------------------------------------

void TSchemaLdap::AjouterClasse(TypeClasseLdap AClasse) {
  // Indexed before the push_back, while size() is still the position the class will take: the
  // third class is entered under 2.
  Indexer(FIndexClasses, AClasse.Noms, FClasses.size());
  FClasses.push_back(std::move(AClasse));
}

void TSchemaLdap::AjouterAttribut(TypeAttributLdap AAttribut) {
  Indexer(FIndexAttributs, AAttribut.Noms, FAttributs.size());
  FAttributs.push_back(std::move(AAttribut));
}

const TypeClasseLdap* TSchemaLdap::Classe(const std::string& ANom) const {
  const std::size_t p = Position(FIndexClasses, ANom);
  return p < FClasses.size() ? &FClasses[p] : nullptr;
}

const TypeAttributLdap* TSchemaLdap::Attribut(const std::string& ANom) const {
  const std::size_t p = Position(FIndexAttributs, ANom);
  return p < FAttributs.size() ? &FAttributs[p] : nullptr;
}

bool TSchemaLdap::ClasseExiste(const std::string& AClasse) const { return Classe(AClasse) != nullptr; }

bool TSchemaLdap::AttributsDeClasse(const std::string& AClasse, std::vector<std::string>& AObligatoires,
                                    std::vector<std::string>& AFacultatifs) const {
  const TypeClasseLdap* classe = Classe(AClasse);
  if (classe == nullptr) return false;
  // Holds addresses inside FClasses, valid because nothing is added to the schema during the walk.
  // A superclass the schema doesn't know is skipped without failing the call.
  std::vector<const TypeClasseLdap*> vues;
  // A schema that loops through its superclasses visits each class once.
  const std::function<void(const TypeClasseLdap&)> parcourir = [&](const TypeClasseLdap& c) {
    if (std::find(vues.begin(), vues.end(), &c) != vues.end()) return;
    vues.push_back(&c);
    AjouterSansDouble(AObligatoires, c.Obligatoires);
    AjouterSansDouble(AFacultatifs, c.Facultatifs);
    for (const std::string& sup : c.Superieures)
      if (const TypeClasseLdap* s = Classe(sup)) parcourir(*s);
  };
  parcourir(*classe);
  return true;
}

std::string TSchemaLdap::SyntaxeAttribut(const std::string& AAttribut) const {
  const TypeAttributLdap* a = Attribut(AAttribut);
  // Climbs through the supertypes until one names a syntax. The bound of 32 steps ends the climb
  // when supertypes refer to each other in a loop; the answer is then empty.
  for (int profondeur = 0; a != nullptr && profondeur < 32; ++profondeur) {
    if (!a->Syntaxe.empty()) return a->Syntaxe;
    a = a->Superieur.empty() ? nullptr : Attribut(a->Superieur);
  }
  return {};
}

// -- TConnexionLdap -----------------------------------------------------------------------------

TConnexionLdap::TConnexionLdap(const TypeParametresLdap& AParametres) : FEtat(std::make_shared<TEtatLdap>()) {
  // If this or a later option fails, FEtat is already built and its destructor releases whatever
  // handle was made.
  Verifier(ldap_initialize(&FEtat->Ld, AParametres.Url.c_str()), "Adresse LDAP");
  LDAP* ld = FEtat->Ld;
  const int version = LDAP_VERSION3;
  Verifier(ldap_set_option(ld, LDAP_OPT_PROTOCOL_VERSION, &version), "Version LDAP");
  Verifier(ldap_set_option(ld, LDAP_OPT_REFERRALS, LDAP_OPT_OFF), "Renvois LDAP");
  timeval delai{AParametres.DelaiSecondes, 0};
  Verifier(ldap_set_option(ld, LDAP_OPT_NETWORK_TIMEOUT, &delai), "Délai LDAP");
  Verifier(ldap_set_option(ld, LDAP_OPT_TIMEOUT, &delai), "Délai LDAP");
  // TLS on this connection only: the server's certificate and name are always checked.
  const int exiger = LDAP_OPT_X_TLS_DEMAND;
  Verifier(ldap_set_option(ld, LDAP_OPT_X_TLS_REQUIRE_CERT, &exiger), "TLS LDAP");
  if (!AParametres.FichierAutorites.empty())
    Verifier(ldap_set_option(ld, LDAP_OPT_X_TLS_CACERTFILE, AParametres.FichierAutorites.c_str()), "TLS LDAP");
  const int nouveau = 0;
  // Must come after the other TLS options: the new context is built from the values set so far.
  // Zero asks for a client context.
  Verifier(ldap_set_option(ld, LDAP_OPT_X_TLS_NEWCTX, &nouveau), "TLS LDAP");
  FChiffree = MinusculesAscii(AParametres.Url).rfind("ldaps://", 0) == 0;
}

TConnexionLdap::~TConnexionLdap() = default;

void TConnexionLdap::DemarrerTls() {
  // Nothing to negotiate when TLS is already in place, by ldaps or an earlier call. The flag
  // changes only after success, since Verifier throws otherwise.
  if (FChiffree) return;
  Verifier(ldap_start_tls_s(FEtat->Ld, nullptr, nullptr), "StartTLS", FEtat->Ld);
  FChiffree = true;
}

bool TConnexionLdap::Chiffree() const { return FChiffree; }

void TConnexionLdap::Lier(const std::string& ADn, const std::string& AMotDePasse) {
  // Points into AMotDePasse without copying; the call is synchronous, so the string outlives its
  // use.
  berval secret{static_cast<ber_len_t>(AMotDePasse.size()), const_cast<char*>(AMotDePasse.data())};
  Verifier(ldap_sasl_bind_s(FEtat->Ld, ADn.c_str(), LDAP_SASL_SIMPLE, &secret, nullptr, nullptr, nullptr), "Liaison",
           FEtat->Ld);
}

// The attribute array borrows the caller's strings and ends with the null libldap requires. An
// empty filter goes as null, which libldap takes as "(objectClass=*)", and a negative limit
// becomes 0, no limit.
TResultatLdap TConnexionLdap::Rechercher(const std::string& ABase, const std::string& AFiltre,
                                         const std::vector<std::string>& AAttributs, int ALimite) {
  std::vector<char*> attributs;
  for (const std::string& a : AAttributs) attributs.push_back(const_cast<char*>(a.c_str()));
  attributs.push_back(nullptr);
  LDAPMessage* message = nullptr;
  const int code = ldap_search_ext_s(FEtat->Ld, ABase.c_str(), LDAP_SCOPE_SUBTREE, AFiltre.empty() ? nullptr : AFiltre.c_str(),
                                     AAttributs.empty() ? nullptr : attributs.data(), 0, nullptr, nullptr, nullptr,
                                     ALimite > 0 ? ALimite : 0, &message);
  TResultatLdap r;
  r.FDonnees = std::make_unique<TResultatLdap::TDonnees>();
  r.FDonnees->Etat = FEtat;
  // Stored before the code is checked, so that a throw frees the message along with r. At the size
  // limit the entries already received stay readable.
  r.FDonnees->Message = message;
  if (code == LDAP_SIZELIMIT_EXCEEDED) r.FTronque = true;
  else Verifier(code, "Recherche", FEtat->Ld);
  return r;
}

TSchemaLdap TConnexionLdap::LireSchema() {
  LDAP* ld = FEtat->Ld;
  // Reads a single entry by its DN. The attribute list is taken by value because the closing null
  // is appended to it.
  const auto lireBase = [&](const std::string& ADn, const char* AFiltre, std::vector<const char*> AAttributs) {
    AAttributs.push_back(nullptr);
    LDAPMessage* message = nullptr;
    const int code = ldap_search_ext_s(ld, ADn.c_str(), LDAP_SCOPE_BASE, AFiltre, const_cast<char**>(AAttributs.data()),
                                       0, nullptr, nullptr, nullptr, 0, &message);
    TResultatLdap r;
    r.FDonnees = std::make_unique<TResultatLdap::TDonnees>();
    r.FDonnees->Etat = FEtat;
    r.FDonnees->Message = message;
    Verifier(code, "Lecture du schéma", ld);
    return r;
  };
  // The empty DN is the server's root entry. Its subschemaSubentry is an operational attribute,
  // returned only when asked for by name; "cn=Subschema" serves when the root gives none.
  TResultatLdap racine = lireBase("", "(objectClass=*)", {"subschemaSubentry"});
  std::string dnSchema = "cn=Subschema";
  if (racine.Suivante())
    if (const auto v = racine.Valeurs("subschemaSubentry"); !v.empty()) dnSchema = v.front();
  TResultatLdap entree = lireBase(dnSchema, "(objectClass=subschema)", {"objectClasses", "attributeTypes"});
  TSchemaLdap schema;
  // Without a subschema entry the caller gets an empty schema, not an exception.
  if (!entree.Suivante()) return schema;
  for (const std::string& texte : entree.Valeurs("attributeTypes")) {
    int code = 0;
    const char* erreur = nullptr;
    LDAPAttributeType* at = ldap_str2attributetype(texte.c_str(), &code, &erreur, LDAP_SCHEMA_ALLOW_ALL);
    // A definition libldap can't parse is left out and the reading goes on with the next.
    if (at == nullptr) continue;
    TypeAttributLdap a;
    a.Noms = Liste(at->at_names);
    // A type without a name is entered under its OID, so that references by OID still find it.
    if (a.Noms.empty() && at->at_oid != nullptr) a.Noms.emplace_back(at->at_oid);
    if (at->at_sup_oid != nullptr) a.Superieur = at->at_sup_oid;
    if (at->at_syntax_oid != nullptr) a.Syntaxe = at->at_syntax_oid;
    ldap_attributetype_free(at);
    schema.AjouterAttribut(std::move(a));
  }
  for (const std::string& texte : entree.Valeurs("objectClasses")) {
    int code = 0;
    const char* erreur = nullptr;
    LDAPObjectClass* oc = ldap_str2objectclass(texte.c_str(), &code, &erreur, LDAP_SCHEMA_ALLOW_ALL);
    if (oc == nullptr) continue;
    TypeClasseLdap c;
    c.Noms = Liste(oc->oc_names);
    if (c.Noms.empty() && oc->oc_oid != nullptr) c.Noms.emplace_back(oc->oc_oid);
    c.Superieures = Liste(oc->oc_sup_oids);
    c.Obligatoires = Liste(oc->oc_at_oids_must);
    c.Facultatifs = Liste(oc->oc_at_oids_may);
    // The lists above are copies, so the parsed structure can go before the class is stored.
    ldap_objectclass_free(oc);
    schema.AjouterClasse(std::move(c));
  }
  return schema;
}
