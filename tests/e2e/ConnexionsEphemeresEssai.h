#pragma once
// The controller under connections that close as soon as they are made (tests/e2e/ConnexionsEphemeres*):
// fixture ConnexionsEphemeres, the controller started with its console and the supervisor's
// password, a peer logging in as the supervisor or the web service's user, connections accepted or
// reset one after the other, the event journal, the connections the controller holds open.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <optional>

#include "tests/comm/SequenceLoginEssai.h"
#include "tests/e2e/AppelsConsole.h"
#include "tests/e2e/BaseServiceWebEssai.h"
#include "tests/e2e/ControleurSVEssai.h"

namespace e2e {

using namespace essai;
using Horloge = std::chrono::steady_clock;

constexpr const char* kMotDePasse = "Mot de passe SPR";

class ConnexionsEphemeres : public ControleurSV {
 protected:
  void SetUp() override {
    ControleurSV::SetUp();
    DeclarerOrdresLogin();
    PortConsole = PortLibre();
  }
  pid_t Demarrer() {
    PoserParametres(false, SectionConsole(PortConsole));
    const pid_t p = Lancer({"-MotDePasseSuperviseurEntreeStandard"}, FRacine + "/erreurs", std::string(kMotDePasse) + "\n");
    EXPECT_TRUE(AttendreReponse(p)) << Lire(FRacine + "/erreurs");
    EXPECT_TRUE(AttendreConsole(PortConsole)) << Lire(FRacine + "/erreurs");
    return p;
  }
  // A peer of ASource logs in as the supervisor (or as the web service's user, no administrator),
  // then out (on connection *AIdent when given).
  bool Login(const std::string& ASource = "127.0.0.1", bool AServiceWeb = false, Integer* AIdent = nullptr) {
    ClientBloquant c(static_cast<Word>(FPort), std::function<void()>{}, "127.0.0.1", ASource.c_str());
    c.DelaiMs = 60000;
    const auto ident = AnnoncerClient(c, AServiceWeb ? GP_ServiceWeb : GP_Client);
    if (!ident) return false;
    if (AIdent != nullptr) *AIdent = *ident;
    ClientLogin etat;
    const String login = AServiceWeb ? String(kLoginServiceWeb) : String(u"SPR");
    etat.CleIdentifiants = CleIdentifiants(login, AServiceWeb ? String(kMotDePasseServiceWeb) : Utf8Decode(kMotDePasse), u"", u"");
    return LoginComplet(c, *ident, etat, login);
  }
  bool Login(Integer* AIdent) { return Login("127.0.0.1", false, AIdent); }
  // How many of AFois connections from ASource, made one after the other, are accepted (get
  // their identifier).
  int AccepteesDeSuite(const char* ASource, int AFois) {
    int acceptees = 0;
    for (int i = 0; i < AFois; ++i) {
      ClientBloquant c(static_cast<Word>(FPort), std::function<void()>{}, "127.0.0.1", ASource);
      c.DelaiMs = 60000;
      const auto m = c.Recevoir();
      if (m && m->Ordre == OrdreIdentConnexion) ++acceptees;
    }
    return acceptees;
  }
  // A connection from ASource, once accepted, announced and at once reset by the peer (SO_LINGER
  // 0): the controller's answer meets the reset. False when it was not accepted.
  bool ConnecterEtCouper(const char* ASource) {
    ClientBloquant c(static_cast<Word>(FPort), std::function<void()>{}, "127.0.0.1", ASource);
    c.DelaiMs = 60000;
    const auto m = c.Recevoir();
    if (!m || m->Ordre != OrdreIdentConnexion) return false;
    const linger coupure{1, 0};
    ::setsockopt(c.Socket, SOL_SOCKET, SO_LINGER, &coupure, sizeof coupure);
    return c.Envoyer(TrameCompressee(MessageAnnonce(m->Ident, GP_Client)));
  }
  // A peer of ASource identifies with a login the base does not know: its connection's identifier
  // once it is answered "LoginInconnu", none after ASecondes. A connection the controller closes as
  // it accepts it (past the rate of accepts) is made again, as a peer tries again.
  std::optional<Integer> IdentificationRefusee(const std::string& ASource, int ASecondes = 30) {
    ClientLogin etat;
    etat.CleIdentifiants = CleIdentifiants(u"PERSONNE", u"rien", u"", u"");
    for (const auto fin = Horloge::now() + std::chrono::seconds(ASecondes); Horloge::now() < fin;) {
      ClientBloquant c(static_cast<Word>(FPort), std::function<void()>{}, "127.0.0.1", ASource.c_str());
      c.DelaiMs = 20000;
      const auto ident = AnnoncerClient(c, GP_Client);
      if (!ident) continue;
      TDemanderIdentification id;
      const Octets bloc = etat.BlocIdentification(u"PERSONNE");
      id.Bloc = TBytes(bloc.begin(), bloc.end());
      const auto r = c.Demander(*ident, id);
      if (r && LireReponseIdentification(r->Corps).Resultat == LoginInconnu) return ident;
    }
    return std::nullopt;
  }
  // A connection from ASource that, given its identifier, sends one byte no frame begins with
  // ("Version 0 non supportée"), then waits for the controller to close it: true when it was given
  // its identifier and closed within 20 s.
  bool OctetMauvais(const std::string& ASource) {
    ClientBloquant c(static_cast<Word>(FPort), std::function<void()>{}, "127.0.0.1", ASource.c_str());
    c.DelaiMs = 20000;
    const auto m = c.Recevoir();
    if (!m || m->Ordre != OrdreIdentConnexion || !c.Envoyer(Octets{0})) return false;
    for (const auto fin = Horloge::now() + std::chrono::seconds(20); Horloge::now() < fin;) {
      pollfd p{c.Socket, POLLIN, 0};
      if (::poll(&p, 1, 100) != 1) continue;
      char octet = 0;
      const ssize_t n = ::recv(c.Socket, &octet, 1, 0);
      if (n <= 0) return n == 0 || errno == ECONNRESET;
    }
    return false;
  }
  std::string JournalEvenements() const { return Lire(DossierApplication(false) / "JournalEvenements/Journal.log"); }
  // The connections the controller holds open on its TCP port (its own sockets, not the peers').
  int ConnexionsOuvertes(pid_t AControleur) const {
    int n = 0;
    std::error_code erreur;
    for (const auto& f : fs::directory_iterator("/proc/" + std::to_string(AControleur) + "/fd", erreur)) {
      const std::string cible = fs::read_symlink(f.path(), erreur).string();
      if (cible.rfind("socket:", 0) == 0) ++n;
    }
    return n;
  }
  int PortConsole = 0;
};

}  // namespace e2e
