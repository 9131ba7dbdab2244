#pragma once
// The directory calls of the program over OpenLDAP's libldap; no libldap header leaves this folder.
// A connection to one server (ldap:// or ldaps://), LDAP version 3, no referral followed, with time
// limits on the network and on each operation; TLS (ldaps, or StartTLS) always checks the server's
// certificate against the authorities of a PEM file, or the system's, and the server's name. Bind,
// subtree search with a size limit, and the schema read from the subschema entry. Every failure
// raises ELdap with libldap's code and text. One thread at a time per connection.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// A failure of the directory or of the connection to it.
class ELdap : public std::runtime_error {
 public:
  ELdap(int ACode, const std::string& AMessage) : std::runtime_error(AMessage), FCode(ACode) {}
  // libldap's result code (LDAP_INVALID_CREDENTIALS 49, LDAP_SERVER_DOWN -1, LDAP_CONNECT_ERROR -11...).
  int Code() const { return FCode; }

 private:
  int FCode;
};

// The result codes the callers tell apart.
constexpr int KLdapIdentifiantsInvalides = 49;

struct TypeParametresLdap {
  std::string Url;              // "ldap://host:port" or "ldaps://host:port"
  std::string FichierAutorites; // PEM authorities trusted for the server's certificate; empty: the system's
  int DelaiSecondes = 30;       // connection and operation time limit
};

struct TEtatLdap;

// The entries of one search, read one after the other.
class TResultatLdap {
 public:
  TResultatLdap();
  ~TResultatLdap();
  TResultatLdap(TResultatLdap&&) noexcept;
  TResultatLdap& operator=(TResultatLdap&&) noexcept;
  TResultatLdap(const TResultatLdap&) = delete;
  TResultatLdap& operator=(const TResultatLdap&) = delete;

  int NbEntrees() const;
  // The first entry at the first call, then the next one; false past the last.
  bool Suivante();
  // Back before the first entry.
  void Rembobiner();
  std::string Dn() const;
  // Every value of the attribute of the current entry (names compared ignoring case); empty when
  // it has none.
  std::vector<std::string> Valeurs(const std::string& AAttribut) const;
  // Whether the server stopped at the size limit.
  bool Tronque() const { return FTronque; }

 private:
  friend class TConnexionLdap;
  struct TDonnees;
  std::unique_ptr<TDonnees> FDonnees;
  bool FTronque = false;
};

struct TypeClasseLdap {
  std::vector<std::string> Noms;
  std::vector<std::string> Superieures;
  std::vector<std::string> Obligatoires;
  std::vector<std::string> Facultatifs;
};

struct TypeAttributLdap {
  std::vector<std::string> Noms;
  std::string Superieur;
  std::string Syntaxe;  // the syntax's OID, without length bound; empty when inherited or none
};

// The object classes and attribute types of a server's subschema entry.
class TSchemaLdap {
 public:
  void AjouterClasse(TypeClasseLdap AClasse);
  void AjouterAttribut(TypeAttributLdap AAttribut);
  bool ClasseExiste(const std::string& AClasse) const;
  // The mandatory and the optional attributes of the class, each with those of its superclasses
  // (the class's own first, then each superclass's, depth first; each name once, ignoring case);
  // false for an unknown class.
  bool AttributsDeClasse(const std::string& AClasse, std::vector<std::string>& AObligatoires,
                         std::vector<std::string>& AFacultatifs) const;
  // The syntax OID of the attribute, inherited from its supertype when it names none; empty when
  // unknown.
  std::string SyntaxeAttribut(const std::string& AAttribut) const;

 private:
  const TypeClasseLdap* Classe(const std::string& ANom) const;
  const TypeAttributLdap* Attribut(const std::string& ANom) const;

  std::vector<TypeClasseLdap> FClasses;
  std::vector<TypeAttributLdap> FAttributs;
  std::vector<std::pair<std::string, std::size_t>> FIndexClasses;   // lower-case name -> position
  std::vector<std::pair<std::string, std::size_t>> FIndexAttributs;
};

class TConnexionLdap {
 public:
  // Raises ELdap for a URL libldap does not take; nothing is sent yet.
  explicit TConnexionLdap(const TypeParametresLdap& AParametres);
  ~TConnexionLdap();
  TConnexionLdap(const TConnexionLdap&) = delete;
  TConnexionLdap& operator=(const TConnexionLdap&) = delete;

  // StartTLS with the certificate checked; raises when the server refuses it or the check fails.
  void DemarrerTls();
  // Whether the connection is encrypted (ldaps, or StartTLS done).
  bool Chiffree() const;
  // Simple bind; an empty name and password bind anonymously.
  void Lier(const std::string& ADn, const std::string& AMotDePasse);
  // A subtree search below ABase; AAttributs empty: every user attribute; ALimite <= 0: no limit
  // asked (the server's own applies). Reaching the limit is not an error: Tronque() tells it.
  TResultatLdap Rechercher(const std::string& ABase, const std::string& AFiltre, const std::vector<std::string>& AAttributs,
                           int ALimite);
  // The schema of the subschema entry that the root entry names.
  TSchemaLdap LireSchema();

 private:
  std::shared_ptr<TEtatLdap> FEtat;
  bool FChiffree = false;
};

