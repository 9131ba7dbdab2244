#pragma once
// Debian's slapd started by a test as a real directory: its own configuration, mdb database and
// certificates in a folder of its own, a free loopback port, a time limit on each step, stopped
// with its process group when the object goes. The entries are loaded before the start (slapadd),
// under the suffix "dc=essai,dc=test", with a test schema (Boolean, generalized time, octet string
// and integer attributes) beside the standard ones. With TLS the server offers StartTLS with a
// certificate for 127.0.0.1 signed by an authority of the test (Autorite()); without, it has none.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "tests/commun/CertificatsEssai.h"
#include "tests/commun/EcouteLoopback.h"
#include "tests/commun/PortLibre.h"
#include "tests/commun/ProgrammeExterne.h"

namespace essai {

class TSlapdEssai {
 public:
  static constexpr const char* kProgramme = "/usr/sbin/slapd";
  static constexpr const char* kSuffixe = "dc=essai,dc=test";
  static constexpr const char* kAdministrateur = "cn=admin,dc=essai,dc=test";
  static constexpr const char* kMotDePasse = "secret-essai";
  static constexpr const char* kPersonnes = "ou=personnes,dc=essai,dc=test";
  static bool Disponible() { return ::access(kProgramme, X_OK) == 0 && ::access("/usr/sbin/slapadd", X_OK) == 0; }

  // ALdif: the entries below ou=personnes (the suffix and that entry are added here).
  TSlapdEssai(const std::filesystem::path& ADossier, const std::string& ALdif, bool AAvecTls = true)
      : FDossier(ADossier) {
    namespace fs = std::filesystem;
    fs::create_directories(ADossier / "mdb");
    std::ofstream(ADossier / "essai.schema") << kSchemaEssai;
    std::string tls;
    if (AAvecTls) {
      FCertificats = std::make_unique<TCertificatsEssai>("Autorite annuaire essai");
      FCertificats->Emettre("annuaire", "IP:127.0.0.1,DNS:localhost");
      tls = "TLSCertificateFile " + FCertificats->Chemin("annuaire.pem") + "\nTLSCertificateKeyFile " +
            FCertificats->Chemin("annuaire.key") + "\nTLSCACertificateFile " + FCertificats->Autorite() + "\n";
    }
    const std::string d = ADossier.string();
    FConfiguration = d + "/slapd.conf";
    std::ofstream(FConfiguration) << "include /etc/ldap/schema/core.schema\ninclude /etc/ldap/schema/cosine.schema\n"
                                  << "include /etc/ldap/schema/inetorgperson.schema\ninclude " << d << "/essai.schema\n"
                                  << "pidfile " << d << "/slapd.pid\nargsfile " << d << "/slapd.args\n"
                                  << "modulepath /usr/lib/ldap\nmoduleload back_mdb\nsizelimit unlimited\n"
                                  << tls << "database mdb\nmaxsize 4294967296\nsuffix \"" << kSuffixe << "\"\n"
                                  << "rootdn \"" << kAdministrateur << "\"\nrootpw " << kMotDePasse << "\n"
                                  << "directory " << d << "/mdb\nindex objectClass eq\n";
    std::ofstream(ADossier / "entrees.ldif") << "dn: " << kSuffixe << "\nobjectClass: dcObject\nobjectClass: organization\n"
                                             << "dc: essai\no: Essai\n\ndn: " << kPersonnes
                                             << "\nobjectClass: organizationalUnit\nou: personnes\n\n"
                                             << ALdif;
    const auto charge = Executer({"/usr/sbin/slapadd", "-q", "-f", FConfiguration, "-l", d + "/entrees.ldif"},
                                 std::chrono::seconds(300), true);
    if (!charge.Reussi()) throw std::runtime_error("slapadd: " + charge.Sortie);
    const int s = EcouterLoopback(FPort);
    ::close(s);
    FProgramme = std::make_unique<TProgrammeEnFond>(
        std::vector<std::string>{kProgramme, "-d", "0", "-h", Url() + "/", "-f", FConfiguration}, d);
    // Ready once it accepts connections.
    for (int i = 0; i < 1500 && !Accepte(); ++i) ::poll(nullptr, 0, 20);
  }

  bool Pret() const { return Accepte(); }
  int Port() const { return FPort; }
  std::string Url() const { return "ldap://127.0.0.1:" + std::to_string(FPort); }
  // The authority that signed the server's certificate (empty without TLS).
  std::string Autorite() const { return FCertificats ? FCertificats->Autorite() : std::string(); }

  // An inetOrgPerson entry below ou=personnes, with more attribute lines (each ending with "\n")
  // and more classes.
  static std::string Personne(const std::string& AUid, const std::string& ANom, const std::string& APrenom,
                              const std::string& AAutres = std::string(), const std::string& AClasses = std::string()) {
    std::string classes;
    for (std::size_t debut = 0; debut < AClasses.size();) {
      const std::size_t fin = std::min(AClasses.find(' ', debut), AClasses.size());
      classes += "objectClass: " + AClasses.substr(debut, fin - debut) + "\n";
      debut = fin + 1;
    }
    return "dn: uid=" + AUid + "," + kPersonnes + "\nobjectClass: inetOrgPerson\n" + classes + "uid: " + AUid + "\ncn: " + APrenom +
           " " + ANom + "\nsn: " + ANom + "\n" + (APrenom.empty() ? std::string() : "givenName: " + APrenom + "\n") +
           AAutres + "\n";
  }

  // Classes of the test schema: essaiCompte (auxiliary, every kind of value) and essaiAgent
  // (structural, below inetOrgPerson, essaiCAS mandatory).
  static constexpr const char* kSchemaEssai =
      "attributetype ( 2.25.953402165432198765.1 NAME 'essaiActif' EQUALITY booleanMatch "
      "SYNTAX 1.3.6.1.4.1.1466.115.121.1.7 SINGLE-VALUE )\n"
      "attributetype ( 2.25.953402165432198765.2 NAME 'essaiExpiration' EQUALITY generalizedTimeMatch "
      "ORDERING generalizedTimeOrderingMatch SYNTAX 1.3.6.1.4.1.1466.115.121.1.24 SINGLE-VALUE )\n"
      "attributetype ( 2.25.953402165432198765.3 NAME 'essaiJeton' EQUALITY octetStringMatch "
      "SYNTAX 1.3.6.1.4.1.1466.115.121.1.40 )\n"
      "attributetype ( 2.25.953402165432198765.4 NAME 'essaiRang' EQUALITY integerMatch "
      "SYNTAX 1.3.6.1.4.1.1466.115.121.1.27 SINGLE-VALUE )\n"
      "attributetype ( 2.25.953402165432198765.5 NAME 'essaiCAS' SUP name )\n"
      "objectclass ( 2.25.953402165432198765.10 NAME 'essaiCompte' SUP top AUXILIARY "
      "MAY ( essaiActif $ essaiExpiration $ essaiJeton $ essaiRang $ essaiCAS ) )\n"
      "objectclass ( 2.25.953402165432198765.11 NAME 'essaiAgent' SUP inetOrgPerson STRUCTURAL MUST essaiCAS )\n";

 private:
  bool Accepte() const { return PortAccepte(FPort); }

  std::filesystem::path FDossier;
  std::string FConfiguration;
  int FPort = 0;
  std::unique_ptr<TCertificatsEssai> FCertificats;
  std::unique_ptr<TProgrammeEnFond> FProgramme;
};

}  // namespace essai
