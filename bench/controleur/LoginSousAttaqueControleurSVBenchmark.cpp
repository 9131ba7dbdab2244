// The wait of one peer's login against the built controller while other peers attack it, beside
// the same login with no attack (the baseline, "_Base", in the same run), at 10,000 and 1,000,000
// generated users. The peer is a client of 127.0.0.1 that logged in once before the timing (an
// address the controller knows); each login is a new connection (connection identifier, host
// announcement, identification, authentication, login and logout of SPR). The attacks run on
// threads of the benchmark while the case runs:
// - LoginSousIdentificationsSansReponse: one address, 127.2.0.1, 32 connections each sending the
//   supervisor's identification without awaiting its reply, 18 times a second;
// - LoginSousAdressesNouvelles: 20 new addresses a second (127.3.0.0/16, taken in turn), each
//   announced as a client and identifying again and again for a second with blocks that name
//   nobody (each a whole search of the users' keys);
// - LoginSousMessagesGonfles: a web service logged in with a user who is no administrator (a login
//   that may not import a base; the user made once per controller by a server process), and a
//   client logged in as the supervisor, each on two connections sending 4 times a second a frame
//   under 1 MiB that inflates to 64 MiB: a service call from the web service, a reply nobody asked
//   for from the client (logged in again whenever the controller closes the connection);
// - LoginSousAppelsImportGonfles: a client logged in as the supervisor (a login that may import a
//   whole base) sending 4 times a second a service call of 191 KiB that inflates to the bound of a
//   whole-base import, 192 MiB of zeros after its head (logged in again whenever the controller
//   closes the connection);
// - LoginSousTramesPartielles: three clients logged in as the supervisor (who may send a whole
//   base) each announcing a frame of 150 MiB and sending 96 MiB of it, then again on a new
//   connection;
// - LoginSousPairQuiNeLitPas: a data server logged in as the supervisor asking for the whole base
//   4 times a second and never reading (again on a new connection once dropped);
// - LoginSousDemandesMuettesRepetees: a data server logging in anew 4 times a second, each
//   connection asking for the whole base once and never reading, 64 of them kept open (the
//   oldest closed beyond); once the attack is over and the controller settled, the memory it kept
//   over idle ("garde_Mio") and how long its stop takes ("arret_s", the controller started again
//   after it);
// - LoginSousClientQuiNeLitPas: a client logged in as the supervisor asking for the servers alone
//   (what any logged-in peer may ask) 4 times a second and never reading (again on a new connection
//   once dropped);
// - LoginSousPairQuiLit: a data server logged in as the supervisor asking for the whole base and
//   reading each reply before asking again;
// - LoginSousPairQuiLitPendantDesChangements: the same data server while a server process renames
//   a user of the base (made once per controller) every 10 ms: the base changes between the
//   slices of every export;
// - LoginSousPairRelayeQuiLitPendantDesChangements: the same, the data server a client of a relay
//   (127.5.2.3) with no other client;
// - LoginSousRenommagesLongs: a data server logged in as the supervisor renaming a data server and
//   a user (made once per controller) with texts of 4 MiB, one after the other as fast as their
//   refusals come back (a rename that goes through stops the case in error);
// - LoginSousConnexionsFermees: one thread connecting and closing at once, back to back, from
//   2,000 addresses (127.8.0.0/21, taken in turn) for 60 s;
// - NouveauxPairsSousConnexionsFermees and NouveauxPairsSousConnexionsReinitialisees: the same
//   flood, each connection closed by the end of its stream or by a reset (SO_LINGER 0), beside 50
//   fresh peers instead of the peer of 127.0.0.1: each from an address that never logged in
//   (127.13.0.0/16, new ones for every case), starting 1.1 s apart, logging in as SPR and trying
//   again a second after each failed try (60 at most). The case gives the share logged in at the
//   first try ("premier_essai_pct"), the median and most tries ("essais_med", "essais_max"; one that
//   never got in counts 61), those logged in within 2 s of their first try ("dans_2s") and the
//   flood's connections a second; its time is the whole run's (one iteration). The site's known
//   peer (127.0.0.1, logged in once before) logs in every 500 ms meanwhile ("login_med_ms",
//   "login_max_ms"), and a new connection of 127.17.0.0/16 each second awaits its identifier
//   ("ident_max_s", "ident_2s_pct": the share that got it within 2 s);
// - NouveauxPairsSousTramesVides: beside them, one connection of 127.14.0.1 streaming empty frames
//   (version 1, format 1, length 0) as fast as its socket takes them, again on a new connection when
//   closed ("attaque/s": frames sent a second);
// - NouveauxPairsSousTramesCourtesInachevees: beside them, 300 addresses (127.15.0.0/16) holding 32
//   connections each, each sending a header announcing 65,000 bytes and 64,999 of them, opened
//   again as soon as the controller closes it; the controller's memory at rest, its peak, and once
//   the holders left and it settled ("repos_Mio", "attaque_Mio", "apres_Mio");
// - NouveauxPairsSousTramesDEtrangers: beside them, 300 addresses (127.16.0.0/16) keeping 32
//   connections each sending a whole host announcement, each closed at its answer and opened again:
//   more whole first frames than sources not known share a second, queued for their turn;
// - LoginSousTramesLogueesEntamees: five addresses (127.7.2.1 to .5) keeping 34 connections each
//   logged in as the web service's user (no administrator), each holding 1 MiB of a frame it never
//   finishes (logged in again for each one closed), while a data server logged in as the supervisor
//   asks for the whole base and reads it, again and again ("bases" counts those received whole);
// - LoginSousTramesAvantLogin: four addresses (127.7.0.1 to .4) keeping 30 connections each that
//   never identify, each holding 1 MiB of a frame (a new connection for each one closed), while a
//   data server logged in as the supervisor asks for the whole base and reads it, again and again
//   (a base cut short stops the case in error; "bases" counts those received whole).
// The controller runs without blacklisting (as for the other logins measured): the attacks are not
// shut out by their score, only held by the budgets and bounds. Each case gives the controller's
// resident memory (VmRSS) before the attack ("repos_Mio"), the most seen during it, sampled every
// 20 ms ("attaque_Mio"), and once the attack is over and the controller settled ("apres_Mio"), and
// the attack's acts a second ("attaque/s": identifications, messages, frames, asks or renames); the
// most over the memory before ("pic_sur_repos_Mio"). The
// most is the process's own peak (its VmHWM, reset as the attack begins) beside the samples, so
// that a peak shorter than a sample's period counts. Where a data server reads whole bases, "bases"
// counts those it received, and the case goes on (its logins timed) until it received one. An
// owner's console call runs every 100 ms meanwhile: its median and longest time ("console_med_ms",
// "console_max_ms"), and the median and longest login ("login_med_ms", "login_max_ms"; the time
// column is their mean). The memory is sampled until the controller settled after the attack, so
// that the compression of a reply still being made counts. The cases of whole-base transfers time
// logins for 20 s, over several transfers at 1,000,000 users.
// ChangementConsolePendantTransferts times changes of the base through the owner's console (the
// supervisor's password set again) every 100 ms while a data server asks for the whole base and
// reads it again and again, each ask followed at once by a change ("premier_max_ms"); its
// baseline, the same changes with no transfer.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench/controleur/Mediane.h"
#include "bench/controleur/RacineBanc.h"
#include "tests/comm/SequenceLoginEssai.h"
#include "tests/e2e/AppelControleurEssai.h"
#include "tests/e2e/AppelsConsole.h"
#include "tests/e2e/GroupeServiceWebEssai.h"
#include "tests/e2e/MessagesGonflesEssai.h"
#include "tests/e2e/PairsNouveauxEssai.h"
#include "tests/e2e/TenantsMuets.h"
#include "tests/e2e/RelaisEssai.h"
#include "userbase/services/InterfacesServicesServeurs.h"
#include "userbase/services/InterfacesServicesUTI.h"
#include "userbase/transfert/CommandesBaseUtilisateurs.h"
#include "userbase/transfert/ServiceBasePubliee.h"

namespace {

using banc::ControleurBanc;
using Horloge = std::chrono::steady_clock;

enum class GenreAttaque {
  SansReponse,
  AdressesNouvelles,
  MessagesGonfles,
  AppelsImportGonfles,
  TramesPartielles,
  PairMuet,
  DemandesMuettesRepetees,
  ClientMuet,
  PairQuiLit,
  PairQuiLitPendantDesChangements,
  PairRelayeQuiLitPendantDesChangements,
  RenommagesLongs,
  TramesAvantLogin,
  ConnexionsFermees,
  ConnexionsReinitialisees,
  TramesLogueesEntamees,
  ConnexionsUnOctet,
  ConnexionsMuettes,
  TramesVides,
  TramesCourtesInachevees,
  TramesDEtrangers
};

constexpr const char16_t *KLoginServiceWeb = u"serviceweb-banc";
constexpr const char16_t *KMotDePasseServiceWeb = u"Service web du banc";

// A connection of the controller logged in, and its identifier; none when refused.
struct PairLogue {
  std::unique_ptr<essai::ClientBloquant> Client;
  Integer Ident = 0;
  explicit operator bool() const { return Client != nullptr; }
};

// A peer of ASource logged in as a process AGenre: a client or a web service as ALogin, a server
// process of the suite with the supervisor's extended login ("INV", then "SPR").
PairLogue Loguer(Word APort, const char *ASource, TypeGenreProcess AGenre, const String &ALogin = u"SPR",
                 const String &AMotDePasse = Utf8Decode(banc::MotDePasseSPR)) {
  auto c = std::make_unique<essai::ClientBloquant>(APort, std::function<void()>{}, "127.0.0.1", ASource);
  c->DelaiMs = 60000;
  const auto ident = essai::AnnoncerClient(*c, AGenre);
  if (!ident)
    return {};
  essai::ClientLogin etat;
  const bool serveur = AGenre == GP_Serveur || AGenre == GP_ServeurHttp;
  etat.CleIdentifiants = serveur ? essai::CleIdentifiants(u"INV", u"", u"SPR", Utf8Decode(banc::MotDePasseSPR))
                                 : essai::CleIdentifiants(ALogin, AMotDePasse, u"", u"");
  if (!(serveur ? essai::SeLoguer(*c, *ident, etat, u"INV", u"SPR") : essai::SeLoguer(*c, *ident, etat, ALogin)))
    return {};
  return {std::move(c), *ident};
}

// A server process of ASource logged in as the supervisor, calling the services of the published
// user base (article numbers travel as the Idents the controller answers).
class ServicesDistants {
public:
  ServicesDistants(Word APort, const char *ASource) : FPair(Loguer(APort, ASource, GP_ServeurHttp)) {
    if (!FPair)
      throw Exception(u"the server process was not logged in");
    FBout = Ref<e2e::TAppelControleur>(Creer<e2e::TAppelControleur>(*FPair.Client, FPair.Ident));
    TGUID notifications;
    e2e::ServiceControleur<IServiceBasePubliee>(FBout)->IdentifiantsReseauxBasePubliee(FServices, notifications);
  }
  template <class I> Ref<I> Service() { return e2e::ServiceControleur<I>(FBout, FServices); }

private:
  PairLogue FPair;
  Ref<e2e::TAppelControleur> FBout;
  TGUID FServices{};
};

// What an attack needs in the controller's base, made once per controller by a server process: a
// web-service user who is no administrator, a data server and a user to rename.
struct ArticlesAttaque {
  Cardinal ServeurDonnees = 0, Utilisateur = 0;
};
const ArticlesAttaque &Articles(Word APort) {
  static std::map<Word, ArticlesAttaque> faits;
  if (const auto it = faits.find(APort); it != faits.end())
    return it->second;
  ServicesDistants services(APort, "127.6.0.9");
  ArticlesAttaque a;
  const Cardinal groupe = e2e::CreerGroupeServiceWeb(*services.Service<IServiceGroupeUtilisateurs>(), u"Services web du banc");
  Cardinal serviceWeb = 0, affectation = 0;
  services.Service<IServiceServeurDonnees>()->Creer(u"BANC", a.ServeurDonnees);
  Ref<IServiceUtilisateur> utilisateurs = services.Service<IServiceUtilisateur>();
  utilisateurs->Creer(String(), u"Service web", String(), TypeLoginChiffre::DepuisTexte(KLoginServiceWeb), GU_Standard,
                      serviceWeb);
  utilisateurs->ModifierMotDePasse(serviceWeb, TypeMotDePasseChiffre::DepuisTexte(KMotDePasseServiceWeb));
  services.Service<IServiceAffectationUtilisateur>()->Creer(a.ServeurDonnees, serviceWeb, groupe, affectation);
  utilisateurs->Creer(u"M.", u"Renomme", String(), TypeLoginChiffre::DepuisTexte(u"renomme-banc"), GU_Standard,
                      a.Utilisateur);
  return faits[APort] = a;
}

// The ask of the whole base (or of its servers alone) by the connection AIdent, as its message.
essai::Octets DemandeBase(Integer AIdent, bool AServeursSeulement) {
  TCommandeRecupererBaseUtilisateurs base;
  base.ServeursSeulement = AServeursSeulement;
  return essai::Message(OrdreEnvoyerOrdreReseau, AIdent, GE_Unique,
                        essai::ChargeOrdre(AIdent, GE_Unique, base.NomOrdre(), 0, 8, SerialiserRequeteOrdre(base, nullptr, true), 1));
}

// The compressed message of e2e::AppelGonfle(AIdent, ATaille) for any connection, its zeros
// deflated once: each message's head goes before them in a stored block of the same zlib stream
// (its checksum combined), so that a new connection's message costs no deflate of 192 MiB and the
// attack's own work does not take the two cores from the controller.
class AppelGonflePret {
public:
  explicit AppelGonflePret(std::size_t ATaille) : FTaille(ATaille), FTete(Tete(0).size()) {
    const std::size_t zeros = 15 + TailleTeteOrdreReseau + ATaille - FTete;
    const essai::Octets bloc(1 << 20, 0);
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    Byte sortie[1 << 16];
    FAdlerZeros = adler32(0, nullptr, 0);
    for (std::size_t fait = 0; fait < zeros;) {
      const std::size_t n = std::min(bloc.size(), zeros - fait);
      FAdlerZeros = adler32(FAdlerZeros, bloc.data(), static_cast<uInt>(n));
      fait += n;
      z.next_in = const_cast<Bytef *>(bloc.data());
      z.avail_in = static_cast<uInt>(n);
      const int flush = fait == zeros ? Z_FINISH : Z_NO_FLUSH;
      do {
        z.next_out = sortie;
        z.avail_out = sizeof sortie;
        deflate(&z, flush);
        FZeros.insert(FZeros.end(), sortie, sortie + (sizeof sortie - z.avail_out));
      } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    FLongueurZeros = zeros;
  }
  // The zlib bytes of the message naming AIdent.
  essai::Octets Zlib(Integer AIdent) const {
    const essai::Octets tete = Tete(AIdent);
    essai::Octets z{0x78, 0x9C, 0x00};
    const auto n = static_cast<std::uint16_t>(tete.size());
    for (std::uint16_t v : {n, static_cast<std::uint16_t>(~n)}) {
      z.push_back(static_cast<Byte>(v));
      z.push_back(static_cast<Byte>(v >> 8));
    }
    z.insert(z.end(), tete.begin(), tete.end());
    z.insert(z.end(), FZeros.begin(), FZeros.end());
    const uLong adler = adler32_combine(adler32(adler32(0, nullptr, 0), tete.data(), static_cast<uInt>(tete.size())),
                                        FAdlerZeros, static_cast<z_off_t>(FLongueurZeros));
    for (int i = 3; i >= 0; --i)
      z.push_back(static_cast<Byte>(adler >> (8 * i)));
    return z;
  }

private:
  // The message up to the end of the class name its order bytes start with, its lengths those of
  // the whole message.
  essai::Octets Tete(Integer AIdent) const {
    essai::Octets tete = essai::Message(
        OrdreEnvoyerOrdreReseau, AIdent, GE_Unique,
        essai::ChargeOrdre(AIdent, GE_Unique, u"TOrdreInvocationService", 0, 8, essai::CorpsNommant("TOrdreInvocationService")));
    const auto ecrire = [&tete](std::size_t APosition, std::size_t AValeur) {
      for (int i = 0; i < 4; ++i)
        tete[APosition + i] = static_cast<Byte>(AValeur >> (8 * i));
    };
    ecrire(11, TailleTeteOrdreReseau + FTaille);
    ecrire(15 + 273, FTaille);
    return tete;
  }
  std::size_t FTaille, FTete;
  essai::Octets FZeros;
  uLong FAdlerZeros = 0;
  std::size_t FLongueurZeros = 0;
};

// The reply to an ask of the whole base is the only long frame a data server gets (the others: a
// few hundred bytes).
constexpr std::uint32_t KTrameLongue = 64u << 10;

// AOctets bytes read from ASocket, appended to AGarde when given (else dropped); false when the
// connection closed or AFin was set first.
bool LireOctets(int ASocket, std::size_t AOctets, essai::Octets *AGarde, const std::atomic<bool> &AFin) {
  essai::Octets tampon(1u << 20);
  while (AOctets > 0) {
    const ssize_t n = ::recv(ASocket, tampon.data(), std::min(tampon.size(), AOctets), 0);
    if (n > 0) {
      AOctets -= static_cast<std::size_t>(n);
      if (AGarde != nullptr)
        AGarde->insert(AGarde->end(), tampon.begin(), tampon.begin() + n);
    } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) || AFin) {
      return false;
    }
  }
  return true;
}

// Reads the next frame of AClient whole and drops it: its body's length; none when the connection
// closed or AFin was set.
std::optional<std::uint32_t> PasserTrame(essai::ClientBloquant &AClient, const std::atomic<bool> &AFin) {
  essai::Octets &recu = AClient.Recu;
  if (recu.size() < 6 && !LireOctets(AClient.Socket, 6 - recu.size(), &recu, AFin))
    return std::nullopt;
  const std::uint32_t longueur = essai::LireU32(recu, 2);
  const std::size_t trame = 6 + std::size_t(longueur), present = std::min(trame, recu.size());
  recu.erase(recu.begin(), recu.begin() + static_cast<std::ptrdiff_t>(present));
  if (!LireOctets(AClient.Socket, trame - present, nullptr, AFin))
    return std::nullopt;
  return longueur;
}

// AParSeconde steps a second.
class Cadence {
public:
  explicit Cadence(int AParSeconde) : FPas(1'000'000 / AParSeconde) {}
  void Attendre() {
    FProchaine += FPas;
    std::this_thread::sleep_until(FProchaine);
  }
  void Reprendre() { FProchaine = Horloge::now(); }

private:
  std::chrono::microseconds FPas;
  Horloge::time_point FProchaine = Horloge::now();
};

// An attack on threads of its own, from its construction to its end.
class Attaque {
public:
  Attaque(Word APort, GenreAttaque AGenre) : FPort(APort) {
    FLitDesBases = AGenre == GenreAttaque::PairQuiLit || AGenre == GenreAttaque::PairQuiLitPendantDesChangements ||
                   AGenre == GenreAttaque::PairRelayeQuiLitPendantDesChangements ||
                   AGenre == GenreAttaque::TramesAvantLogin || AGenre == GenreAttaque::TramesLogueesEntamees;
    switch (AGenre) {
    case GenreAttaque::SansReponse:
      Lancer(32, [this] { SansReponse(); });
      break;
    case GenreAttaque::AdressesNouvelles:
      Lancer(20, [this] { AdressesNouvelles(); });
      break;
    case GenreAttaque::MessagesGonfles: {
      Articles(APort);
      // The call's zeros deflated once for every connection of the web service.
      auto appel = std::make_shared<const AppelGonflePret>(KGonfle);
      Lancer(2, [this, appel] {
        RepeterTrames([this] { return Loguer(FPort, "127.4.0.1", GP_ServiceWeb, KLoginServiceWeb, KMotDePasseServiceWeb); },
                      [&appel](const PairLogue &APair) {
                        return essai::Trame(2, essai::Enveloppe(APair.Client->Cle, essai::Trame(1, appel->Zlib(APair.Ident))));
                      });
      });
      Lancer(2, [this] {
        Repeter([this] { return Loguer(FPort, "127.4.0.2", GP_Client); },
                [](Integer AIdent) { return e2e::ReponseGonflee(AIdent, KGonfle); });
      });
      // Each message of 64 MiB is made (the reply's deflated) after its login: the logins are timed
      // once the attack sends, not before (they would end first, the attack having sent nothing).
      AttendreActes(4);
      break;
    }
    case GenreAttaque::AppelsImportGonfles:
      Lancer(1, [this] {
        const AppelGonflePret appel(KImport);
        RepeterTrames([this] { return Loguer(FPort, "127.4.0.3", GP_Client); },
                      [&appel](const PairLogue &APair) {
                        return essai::Trame(2, essai::Enveloppe(APair.Client->Cle, essai::Trame(1, appel.Zlib(APair.Ident))));
                      });
      });
      // Its zeros take a second or so to deflate: the logins are timed once it is sent.
      AttendrePremierActe();
      break;
    case GenreAttaque::TramesPartielles:
      for (const char *source : {"127.5.0.1", "127.5.0.2", "127.5.0.3"})
        Lancer(1, [this, source] { TramesPartielles(source); });
      break;
    case GenreAttaque::PairMuet:
    case GenreAttaque::ClientMuet: {
      const bool serveurs = AGenre == GenreAttaque::ClientMuet;
      Lancer(1, [this, serveurs] {
        Repeter([this, serveurs] { return Loguer(FPort, "127.5.1.1", serveurs ? GP_Client : GP_Serveur); },
                [serveurs](Integer AIdent) { return DemandeBase(AIdent, serveurs); });
      });
      break;
    }
    case GenreAttaque::DemandesMuettesRepetees:
      Lancer(1, [this] { DemandesMuettesRepetees(); });
      break;
    case GenreAttaque::PairQuiLit:
      Lancer(1, [this] { PairQuiLit("127.5.2.1"); });
      break;
    case GenreAttaque::PairQuiLitPendantDesChangements:
    case GenreAttaque::PairRelayeQuiLitPendantDesChangements: {
      const bool relaye = AGenre == GenreAttaque::PairRelayeQuiLitPendantDesChangements;
      Lancer(1, [this, relaye] { PairQuiLit(relaye ? "127.5.2.3" : "127.5.2.2", relaye); });
      Lancer(1, [this, a = Articles(APort)] { Renommages(a); });
      break;
    }
    case GenreAttaque::RenommagesLongs:
      Lancer(1, [this, a = Articles(APort)] { RenommagesLongs(a); });
      break;
    case GenreAttaque::ConnexionsFermees:
    case GenreAttaque::ConnexionsReinitialisees:
      Lancer(1, [this, reinitialiser = AGenre == GenreAttaque::ConnexionsReinitialisees] { ConnexionsFermees(reinitialiser); });
      break;
    case GenreAttaque::TramesLogueesEntamees:
      Articles(APort);
      for (const char *source : {"127.7.2.1", "127.7.2.2", "127.7.2.3", "127.7.2.4", "127.7.2.5"})
        Lancer(1, [this, source] { TramesLogueesEntamees(source); });
      Lancer(1, [this] { BasesEntieres(); });
      // The frames held and the first base asked before the logins begin.
      for (const auto fin = Horloge::now() + std::chrono::seconds(60); FActes < 170 && Horloge::now() < fin;)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      break;
    case GenreAttaque::ConnexionsUnOctet:
      for (unsigned fil = 0; fil < 4; ++fil)
        Lancer(1, [this, fil] { ConnexionsUnOctet(fil, 4); });
      break;
    case GenreAttaque::ConnexionsMuettes: {
      // 300 addresses holding 32 silent connections each, each reopened as soon as it is closed.
      std::vector<std::string> sources;
      for (int i = 0; i < 300; ++i)
        sources.push_back("127.8." + std::to_string(i / 250) + "." + std::to_string(1 + i % 250));
      FTenants = std::make_unique<e2e::TenantsMuets>(APort, std::move(sources), 32, std::chrono::milliseconds(0));
      // The places held before the peers come.
      for (const auto fin = Horloge::now() + std::chrono::seconds(60); FTenants->Ouvertures() < 9600 && Horloge::now() < fin;)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      break;
    }
    case GenreAttaque::TramesVides:
      Lancer(1, [this] { TramesVides(); });
      break;
    case GenreAttaque::TramesCourtesInachevees:
    case GenreAttaque::TramesDEtrangers: {
      const bool courtes = AGenre == GenreAttaque::TramesCourtesInachevees;
      std::vector<std::string> sources;
      for (int i = 0; i < 300; ++i)
        sources.push_back((courtes ? "127.15." : "127.16.") + std::to_string(i / 250) + "." + std::to_string(1 + i % 250));
      essai::Octets coupee{1, 1};
      essai::AjouterU32(coupee, 65000);
      coupee.resize(coupee.size() + 64999, 0x5A);
      // A cut frame, or the host announcement of the connection its identifier names.
      const auto envoi = [courtes, coupee](const unsigned char *AIdentifiant, std::size_t ALongueur) {
        if (courtes)
          return coupee;
        const auto m = essai::DecoderTrame(essai::Octets(AIdentifiant, AIdentifiant + ALongueur));
        return essai::TrameCompressee(essai::MessageAnnonce(m ? m->Ident : 0, GP_Client));
      };
      FTenants = std::make_unique<e2e::TenantsMuets>(APort, std::move(sources), 32, std::chrono::milliseconds(0), envoi, !courtes);
      // The frames held (or queued) before the peers come.
      for (const auto fin = Horloge::now() + std::chrono::seconds(60); FTenants->Ouvertures() < 9600 && Horloge::now() < fin;)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      break;
    }
    case GenreAttaque::TramesAvantLogin: {
      for (const char *source : {"127.7.0.1", "127.7.0.2", "127.7.0.3", "127.7.0.4"})
        Lancer(1, [this, source] { TramesAvantLogin(source); });
      Lancer(1, [this] { BasesEntieres(); });
      // The frames held and the first base asked before the logins begin.
      for (const auto fin = Horloge::now() + std::chrono::seconds(30); FActes < 120 && Horloge::now() < fin;)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      break;
    }
    }
  }
  ~Attaque() { Terminer(); }
  // Ends the attack; what went wrong in it, empty when nothing did.
  std::string Terminer() {
    FFin = true;
    for (std::thread &t : FFils)
      if (t.joinable())
        t.join();
    FTenants.reset();
    return FErreur;
  }
  // The attack's acts so far (answered identifications for the new addresses; the connections
  // opened by the silent holders).
  unsigned Actes() const { return FTenants ? FTenants->Ouvertures() : FActes.load(); }
  // The whole bases the data server received.
  unsigned Bases() const { return FBases; }
  // Whether a data server of the attack reads whole bases.
  bool LitDesBases() const { return FLitDesBases; }

private:
  static constexpr std::size_t KGonfle = 64u << 20;
  // The largest service call a login that may import takes, its head and heads of the order aside.
  static constexpr std::size_t KImport = TailleMaxOrdreBaseUtilisateurs - 64;

  void AttendrePremierActe() const { AttendreActes(1); }
  void AttendreActes(unsigned ANombre) const {
    const auto fin = Horloge::now() + std::chrono::seconds(120);
    while (FActes < ANombre && Horloge::now() < fin)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  void Lancer(int AFils, const std::function<void()> &AFil) {
    for (int i = 0; i < AFils; ++i)
      FFils.emplace_back(AFil);
  }
  void Echouer(const std::string &AErreur) {
    const std::lock_guard<std::mutex> verrou(FVerrou);
    if (FErreur.empty())
      FErreur = AErreur;
  }
  // A connection from ASource announced as a client; none when refused.
  std::unique_ptr<essai::ClientBloquant> Connecter(const char *ASource, Integer &AIdent) const {
    auto c = std::make_unique<essai::ClientBloquant>(FPort, std::function<void()>{}, "127.0.0.1", ASource);
    c->DelaiMs = 10000;
    const auto ident = essai::AnnoncerClient(*c);
    if (!ident)
      return nullptr;
    AIdent = *ident;
    return c;
  }
  // 4 messages a second made by AMessage for the connection's identifier, sent under its session
  // key by a peer that ALoguer logs in and that never reads; a new one when the controller closed
  // the connection.
  void Repeter(const std::function<PairLogue()> &ALoguer, const std::function<essai::Octets(Integer)> &AMessage) {
    RepeterTrames(ALoguer,
                  [&AMessage](const PairLogue &APair) { return essai::TrameChiffree(APair.Client->Cle, AMessage(APair.Ident)); });
  }
  // The same with the frames ATrame makes for each connection.
  void RepeterTrames(const std::function<PairLogue()> &ALoguer, const std::function<essai::Octets(const PairLogue &)> &ATrame) {
    Cadence cadence(4);
    while (!FFin) {
      const PairLogue pair = ALoguer();
      if (!pair) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        continue;
      }
      const essai::Octets trame = ATrame(pair);
      cadence.Reprendre();
      while (!FFin && pair.Client->Envoyer(trame)) {
        ++FActes;
        cadence.Attendre();
      }
    }
  }
  // 18 identifications of SPR a second without awaiting the reply, on one connection of
  // 127.2.0.1 (a new one when it is closed).
  void SansReponse() {
    essai::ClientLogin etat;
    etat.CleIdentifiants = essai::CleIdentifiants(u"SPR", Utf8Decode(banc::MotDePasseSPR), u"", u"");
    const essai::Octets bloc = etat.BlocIdentification(u"SPR");
    TDemanderIdentification id;
    id.Bloc = TBytes(bloc.begin(), bloc.end());
    Cadence cadence(18);
    while (!FFin) {
      Integer ident = 0;
      const auto c = Connecter("127.2.0.1", ident);
      while (!FFin && c && c->Commander(ident, id)) {
        ++FActes;
        cadence.Attendre();
      }
      if (!c)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      cadence.Reprendre();
    }
  }
  // For a second, one new address identifying again and again with blocks that name nobody; then
  // the next address.
  void AdressesNouvelles() {
    std::mt19937 alea(std::random_device{}());
    TDemanderIdentification id;
    id.Bloc.resize(72);
    while (!FFin) {
      const unsigned n = FAdresses++;
      char source[16];
      std::snprintf(source, sizeof source, "127.3.%u.%u", n / 250 % 250, 1 + n % 250);
      const auto fin = Horloge::now() + std::chrono::seconds(1);
      Integer ident = 0;
      const auto c = Connecter(source, ident);
      while (!FFin && c && Horloge::now() < fin) {
        for (Byte &b : id.Bloc)
          b = static_cast<Byte>(alea());
        if (!c->Demander(ident, id))
          break;
        ++FActes;
      }
      std::this_thread::sleep_until(fin);
    }
  }
  // A client of ASource logged in as the supervisor announcing a frame of 150 MiB and sending 96
  // MiB of it, then again on a new connection.
  void TramesPartielles(const char *ASource) {
    const essai::Octets morceau(1 << 20, 7);
    while (!FFin) {
      const PairLogue pair = Loguer(FPort, ASource, GP_Client);
      if (!pair) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        continue;
      }
      // A send the controller does not take within a second is tried again, so that the end
      // of the attack is not held.
      const timeval delai{1, 0};
      ::setsockopt(pair.Client->Socket, SOL_SOCKET, SO_SNDTIMEO, &delai, sizeof delai);
      essai::Octets entete{1, GFD_Cryptees};
      essai::AjouterU32(entete, 150u << 20);
      if (!pair.Client->Envoyer(entete))
        continue;
      for (std::size_t envoye = 0; !FFin && envoye < (96u << 20);) {
        const ssize_t n = ::send(pair.Client->Socket, morceau.data(), std::min(morceau.size(), (96u << 20) - envoye),
                                 MSG_NOSIGNAL);
        if (n > 0)
          envoye += static_cast<std::size_t>(n);
        else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
          break;
      }
      ++FActes;
    }
  }
  // A data server of ASource logged in as the supervisor asking for the whole base and reading each
  // reply before asking again (its frames read off the socket as they come, not opened); again on
  // a new connection once closed.
  // ARelaye: the data server is the only client of a relay of ASource.
  void PairQuiLit(const char *ASource, bool ARelaye = false) {
    while (!FFin) {
      PairLogue pair;
      std::unique_ptr<e2e::RelaisEssai> relais;
      essai::ClientBloquant *lien = nullptr;
      essai::Octets demande;
      if (ARelaye) {
        relais = std::make_unique<e2e::RelaisEssai>(FPort, ASource);
        const int sansDelai = 1;
        ::setsockopt(relais->Lien.Socket, IPPROTO_TCP, TCP_NODELAY, &sansDelai, sizeof sansDelai);
        const Integer client = relais->Ident != 0 ? relais->NouveauClient(1) : 0;
        if (client != 0 && relais->LoguerComme(client, GP_Serveur, Utf8Decode(banc::MotDePasseSPR))) {
          TCommandeRecupererBaseUtilisateurs base;
          demande = e2e::RelaisEssai::TrameDemande(client, base);
          lien = &relais->Lien;
        }
      } else {
        pair = Loguer(FPort, ASource, GP_Serveur);
        if (pair) {
          demande = essai::TrameChiffree(pair.Client->Cle, DemandeBase(pair.Ident, false));
          lien = pair.Client.get();
        }
      }
      if (lien == nullptr) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        continue;
      }
      // A read waits a second at most, so that the end of the attack is not held.
      const timeval delai{1, 0};
      ::setsockopt(lien->Socket, SOL_SOCKET, SO_RCVTIMEO, &delai, sizeof delai);
      bool ouverte = lien->Envoyer(demande);
      while (!FFin && ouverte) {
        // The reply is the only long frame that comes (the others: a few hundred bytes).
        const std::optional<std::uint32_t> longueur = PasserTrame(*lien, FFin);
        if (!longueur) {
          ouverte = false;
        } else if (*longueur >= KTrameLongue) {
          ++FActes;
          ++FBases;
          ouverte = lien->Envoyer(demande);
        }
      }
    }
  }
  // 30 connections of ASource that never identify, each holding 1 MiB of a frame; one closed by
  // the controller is replaced at the next round (every 100 ms).
  void TramesAvantLogin(const char *ASource) {
    essai::Octets trame{1, GFD_Zippees};
    essai::AjouterU32(trame, 1u << 20);
    trame.resize(1u << 20, 7); // 6 bytes short of whole
    std::vector<std::unique_ptr<essai::ClientBloquant>> connexions(30);
    while (!FFin) {
      for (auto &c : connexions) {
        if (FFin)
          break;
        if (c) {
          pollfd p{c->Socket, POLLIN, 0};
          essai::Octets d(4096);
          if (::poll(&p, 1, 0) != 1 || ::recv(c->Socket, d.data(), d.size(), MSG_DONTWAIT) > 0)
            continue;
        }
        c = std::make_unique<essai::ClientBloquant>(FPort, std::function<void()>{}, "127.0.0.1", ASource);
        // A send the controller does not take within a second is left there.
        const timeval delai{1, 0};
        ::setsockopt(c->Socket, SOL_SOCKET, SO_SNDTIMEO, &delai, sizeof delai);
        if (c->Envoyer(trame))
          ++FActes;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  // One connection after the other, each closed as soon as it is made (by a reset with
  // AReinitialiser), from 2,000 addresses (127.8.0.1 to 127.8.7.250) taken in turn.
  void ConnexionsFermees(bool AReinitialiser) {
    for (unsigned n = 0; !FFin; ++n)
      if (e2e::ConnecterEtFermer(FPort, "127.8." + std::to_string(n / 250 % 8) + "." + std::to_string(1 + n % 250), 1,
                                 AReinitialiser))
        ++FActes;
  }
  // One connection after the other from 2,000 addresses (127.8.0.1 to 127.8.7.250), each sending one
  // byte and closing; AFil of AFils threads takes every AFils-th.
  void ConnexionsUnOctet(unsigned AFil, unsigned AFils) {
    for (unsigned n = AFil; !FFin; n += AFils) {
      essai::ClientBloquant c(FPort, std::function<void()>{}, "127.0.0.1",
                              ("127.8." + std::to_string(n / 250 % 8) + "." + std::to_string(1 + n % 250)).c_str());
      if (c.Envoyer(essai::Octets{1}))
        ++FActes;
    }
  }
  // One connection of 127.14.0.1 sending empty frames as fast as its socket takes them, once it got
  // its identifier; again on a new connection when closed.
  void TramesVides() {
    essai::Octets vides;
    for (int i = 0; i < 4096; ++i)
      vides.insert(vides.end(), {1, 1, 0, 0, 0, 0});
    while (!FFin) {
      essai::ClientBloquant c(FPort, std::function<void()>{}, "127.0.0.1", "127.14.0.1");
      c.DelaiMs = 10000;
      const auto m = c.Recevoir();
      if (!m) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        continue;
      }
      const timeval delai{0, 200'000};
      ::setsockopt(c.Socket, SOL_SOCKET, SO_SNDTIMEO, &delai, sizeof delai);
      while (!FFin) {
        const ssize_t n = ::send(c.Socket, vides.data(), vides.size(), MSG_NOSIGNAL);
        if (n > 0)
          FActes += static_cast<unsigned>(n / 6);
        else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
          break;
      }
    }
  }
  // 34 connections of ASource logged in as the web service's user (no administrator), each holding
  // 1 MiB of a frame it never finishes; one closed by the controller is logged in again at the next
  // round (every 100 ms).
  void TramesLogueesEntamees(const char *ASource) {
    essai::Octets trame{1, GFD_Cryptees};
    essai::AjouterU32(trame, 1u << 20);
    trame.resize(1u << 20, 7); // 6 bytes short of whole
    std::vector<PairLogue> connexions(34);
    while (!FFin) {
      for (auto &c : connexions) {
        if (FFin)
          break;
        if (c) {
          pollfd p{c.Client->Socket, POLLIN, 0};
          essai::Octets d(4096);
          if (::poll(&p, 1, 0) != 1 || ::recv(c.Client->Socket, d.data(), d.size(), MSG_DONTWAIT) > 0)
            continue;
        }
        c = Loguer(FPort, ASource, GP_ServiceWeb, KLoginServiceWeb, KMotDePasseServiceWeb);
        if (!c)
          continue;
        // A send the controller does not take within a second is left there.
        const timeval delai{1, 0};
        ::setsockopt(c.Client->Socket, SOL_SOCKET, SO_SNDTIMEO, &delai, sizeof delai);
        if (c.Client->Envoyer(trame))
          ++FActes;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  // 4 times a second a new connection of a data server asking for the whole base once and never
  // reading; the last 64 kept open.
  void DemandesMuettesRepetees() {
    Cadence cadence(4);
    std::deque<PairLogue> ouvertes;
    while (!FFin) {
      PairLogue pair = Loguer(FPort, "127.5.1.2", GP_Serveur);
      if (pair && pair.Client->Envoyer(essai::TrameChiffree(pair.Client->Cle, DemandeBase(pair.Ident, false)))) {
        ++FActes;
        ouvertes.push_back(std::move(pair));
        if (ouvertes.size() > 64)
          ouvertes.pop_front();
      }
      cadence.Attendre();
    }
  }
  // A data server asking for the whole base and reading it, again and again.
  void BasesEntieres() {
    const PairLogue serveur = Loguer(FPort, "127.7.1.1", GP_Serveur);
    if (!serveur) {
      Echouer("the data server was not logged in");
      return;
    }
    serveur.Client->DelaiMs = 300'000;
    while (!FFin) {
      TCommandeRecupererBaseUtilisateurs base;
      const auto m = serveur.Client->Commander(serveur.Ident, base, true) ? serveur.Client->Recevoir() : std::nullopt;
      if (!m || m->Ordre != OrdreRepondreOrdreReseau) {
        Echouer("the data server's whole base was cut");
        return;
      }
      ++FBases;
    }
  }
  // Renames of a data server and a user with texts of 4 MiB, each refused.
  void RenommagesLongs(const ArticlesAttaque &AArticles) {
    const String quatreMio(4 << 20, u'n');
    try {
      ServicesDistants services(FPort, "127.6.0.1");
      Ref<IServiceServeurDonnees> donnees = services.Service<IServiceServeurDonnees>();
      Ref<IServiceUtilisateur> utilisateurs = services.Service<IServiceUtilisateur>();
      const std::function<void()> renommages[] = {
          [&] { donnees->ModifierNomPublie(AArticles.ServeurDonnees, quatreMio); },
          [&] { utilisateurs->ModifierNom(AArticles.Utilisateur, quatreMio); }};
      for (unsigned i = 0; !FFin; ++i) {
        try {
          renommages[i % 2]();
          Echouer("a rename of 4 MiB went through");
          return;
        } catch (const Exception &e) {
          if (Utf8Encode(e.Message()).find("Texte trop long") == std::string::npos) {
            Echouer("a rename of 4 MiB met another refusal: " + Utf8Encode(e.Message()));
            return;
          }
        }
        ++FActes;
      }
    } catch (const Exception &e) {
      Echouer("the renaming server process failed: " + Utf8Encode(e.Message()));
    }
  }

  // A user of the base renamed every 10 ms by a server process, with a short name each time.
  void Renommages(const ArticlesAttaque &AArticles) {
    try {
      ServicesDistants services(FPort, "127.6.0.2");
      Ref<IServiceUtilisateur> utilisateurs = services.Service<IServiceUtilisateur>();
      for (unsigned i = 0; !FFin; ++i) {
        utilisateurs->ModifierNom(AArticles.Utilisateur, u"Renomme " + IntToStr(static_cast<Integer>(i)));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    } catch (const Exception &e) {
      Echouer("the renaming server process failed: " + Utf8Encode(e.Message()));
    }
  }

  Word FPort;
  std::atomic<bool> FFin{false};
  std::atomic<unsigned> FAdresses{0}, FActes{0}, FBases{0};
  std::unique_ptr<e2e::TenantsMuets> FTenants;
  bool FLitDesBases = false;
  std::mutex FVerrou;
  std::string FErreur;
  std::vector<std::thread> FFils;
};

// The most of the controller's resident memory from its construction to its destruction: seen
// every 20 ms, and its own peak (VmHWM, reset at the construction when the system lets it) once
// read.
class ReleveResident {
public:
  explicit ReleveResident(pid_t AProcessus)
      : FProcessus(AProcessus), FPicRemisAZero(RemettrePic(AProcessus)), FFil([this, AProcessus] {
          while (!FFin) {
            FMaxKio = std::max(FMaxKio.load(), e2e::StatutKio(AProcessus, "VmRSS"));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
        }) {}
  ~ReleveResident() {
    FFin = true;
    FFil.join();
  }
  double MaxMio() const {
    const long pic = FPicRemisAZero ? e2e::StatutKio(FProcessus, "VmHWM") : 0;
    return std::max(FMaxKio.load(), pic) / 1024.0;
  }

private:
  static bool RemettrePic(pid_t AProcessus) {
    std::ofstream f("/proc/" + std::to_string(AProcessus) + "/clear_refs");
    f << "5";
    f.flush();
    return static_cast<bool>(f);
  }
  pid_t FProcessus;
  bool FPicRemisAZero;
  std::atomic<bool> FFin{false};
  std::atomic<long> FMaxKio{0};
  std::thread FFil;
};

// The controller's resident memory once it settled (before an attack, and once it is over): sampled every second
// until two samples in a row differ by less than 1 MiB, 30 s at most.
double ResidentApaise(pid_t AProcessus) {
  long avant = e2e::StatutKio(AProcessus, "VmRSS");
  for (int i = 0; i < 30; ++i) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long maintenant = e2e::StatutKio(AProcessus, "VmRSS");
    if (std::labs(maintenant - avant) < 1024)
      return maintenant / 1024.0;
    avant = maintenant;
  }
  return avant / 1024.0;
}

using banc::Mediane;

// The owner's calls of the console (an administration operation, as the suite's tools call it),
// one every 100 ms from its construction to its end, and how long each took.
class AppelsProprietaire {
public:
  explicit AppelsProprietaire(int APortConsole)
      : FFil([this, APortConsole] {
          while (!FFin) {
            const auto debut = Horloge::now();
            const std::string r = e2e::AppelAdmin(APortConsole, "ISWParametresSecurite", "GetModePasDeBlacklistage");
            const double ms = std::chrono::duration<double, std::milli>(Horloge::now() - debut).count();
            {
              const std::lock_guard<std::mutex> verrou(FVerrou);
              FDurees.push_back(ms);
              if (!e2e::Reussi(r))
                ++FEchecs;
            }
            std::this_thread::sleep_until(debut + std::chrono::milliseconds(100));
          }
        }) {}
  ~AppelsProprietaire() { Terminer(); }
  void Terminer() {
    FFin = true;
    if (FFil.joinable())
      FFil.join();
  }
  // The median and the longest, in ms; the calls that failed.
  double Mediane() const { return banc::Mediane(FDurees); }
  double Max() const { return FDurees.empty() ? 0 : *std::max_element(FDurees.begin(), FDurees.end()); }
  unsigned Echecs() const { return FEchecs; }

private:
  std::atomic<bool> FFin{false};
  std::mutex FVerrou;
  std::vector<double> FDurees;
  unsigned FEchecs = 0;
  std::thread FFil;
};

// Logins of the peer of 127.0.0.1, under the attack given or none.
void LoginsPendant(benchmark::State &AEtat, const GenreAttaque *AGenre) {
  // A controller no attack touched since it started: each case measures its own attack (the first
  // exports after a start among them), never what the case before left.
  ControleurBanc *controleur = banc::ControleurIntactDuCas(AEtat);
  if (controleur == nullptr)
    return;
  AccepterCommandesBaseUtilisateurs();
  // The peer's address logs in once before: the controller knows it from then on.
  if (!controleur->PairConnu && !banc::LoginSPR(controleur->Port(), "127.0.0.1")) {
    AEtat.SkipWithError("the first login failed");
    return;
  }
  controleur->PairConnu = true;
  // Settled first: a case run again comes right after its own attack.
  AEtat.counters["repos_Mio"] = ResidentApaise(controleur->Processus());
  std::unique_ptr<Attaque> attaque;
  if (AGenre != nullptr)
    controleur->Entamer();
  try {
    if (AGenre != nullptr)
      attaque = std::make_unique<Attaque>(controleur->Port(), *AGenre);
  } catch (const Exception &e) {
    AEtat.SkipWithError(("the attack did not start: " + Utf8Encode(e.Message())).c_str());
    return;
  }
  std::unique_ptr<ReleveResident> releve = std::make_unique<ReleveResident>(controleur->Processus());
  AppelsProprietaire console(controleur->PortConsole());
  const auto debut = Horloge::now();
  std::vector<double> logins;
  bool refuse = false;
  // One login timed; false, the case stopped in error, when it was refused or not answered.
  const auto loguer = [&] {
    const auto avant = Horloge::now();
    if (!banc::LoginSPR(controleur->Port(), "127.0.0.1")) {
      AEtat.SkipWithError("a login was refused or not answered");
      refuse = true;
      return false;
    }
    logins.push_back(std::chrono::duration<double, std::milli>(Horloge::now() - avant).count());
    return true;
  };
  for (auto _ : AEtat)
    if (!loguer())
      break;
  // A case of whole bases sees one at least: its logins go on being timed until it came.
  for (const auto fin = Horloge::now() + std::chrono::minutes(5);
       !refuse && attaque && attaque->LitDesBases() && attaque->Bases() == 0 && Horloge::now() < fin;)
    loguer();
  if (!logins.empty()) {
    AEtat.counters["login_med_ms"] = Mediane(logins);
    AEtat.counters["login_max_ms"] = *std::max_element(logins.begin(), logins.end());
  }
  if (attaque) {
    const double duree = std::chrono::duration<double>(Horloge::now() - debut).count();
    AEtat.counters["attaque/s"] = attaque->Actes() / duree;
    if (attaque->LitDesBases()) {
      AEtat.counters["bases"] = attaque->Bases();
      if (attaque->Bases() == 0)
        AEtat.SkipWithError("the data server received no whole base");
    }
    if (const std::string erreur = attaque->Terminer(); !erreur.empty())
      AEtat.SkipWithError(erreur.c_str());
  }
  console.Terminer();
  AEtat.counters["console_med_ms"] = console.Mediane();
  AEtat.counters["console_max_ms"] = console.Max();
  if (console.Echecs() != 0)
    AEtat.SkipWithError("an owner's console call failed");
  // Sampled until the controller settled: a reply still being compressed when the attack ends (the
  // peak of a whole-base transfer) is seen.
  if (attaque)
    AEtat.counters["apres_Mio"] = ResidentApaise(controleur->Processus());
  AEtat.counters["attaque_Mio"] = releve->MaxMio();
  if (attaque)
    AEtat.counters["pic_sur_repos_Mio"] = AEtat.counters["attaque_Mio"].value - AEtat.counters["repos_Mio"].value;
  releve.reset();
  // What the repeated asks left: the memory kept over idle once settled, and how long the stop
  // that follows takes (the controller is started again for the next case).
  if (attaque && *AGenre == GenreAttaque::DemandesMuettesRepetees) {
    AEtat.counters["garde_Mio"] = AEtat.counters["apres_Mio"].value - AEtat.counters["repos_Mio"].value;
    AEtat.counters["arret_s"] = controleur->ArreterEtRelancer();
    if (!controleur->Pret())
      AEtat.SkipWithError(("the controller did not start again: " + controleur->Erreurs()).c_str());
  }
  AEtat.SetItemsProcessed(AEtat.iterations());
}

// Beside the fresh peers: the known peer of 127.0.0.1 logging in every 500 ms, and a new connection
// of 127.17.0.0/16 each second awaiting its identifier, from construction to Terminer.
class ConnusEtSondes {
public:
  explicit ConnusEtSondes(Word APort)
      : FLogins([this, APort] {
          while (!FFin) {
            const auto debut = Horloge::now();
            const bool ok = banc::LoginSPR(APort, "127.0.0.1");
            const double ms = std::chrono::duration<double, std::milli>(Horloge::now() - debut).count();
            {
              const std::lock_guard<std::mutex> verrou(FVerrou);
              if (ok)
                FDurees.push_back(ms);
              else
                ++FRefus;
            }
            std::this_thread::sleep_until(debut + std::chrono::milliseconds(500));
          }
        }),
        FSondes([this, APort] {
          for (unsigned n = 0; !FFin; ++n) {
            const auto debut = Horloge::now();
            essai::ClientBloquant c(APort, std::function<void()>{}, "127.0.0.1",
                                    ("127.17." + std::to_string(n / 250 % 250) + "." + std::to_string(1 + n % 250)).c_str());
            c.DelaiMs = 10000;
            const auto m = c.Recevoir();
            const double s = m && m->Ordre == OrdreIdentConnexion ? std::chrono::duration<double>(Horloge::now() - debut).count() : 10;
            {
              const std::lock_guard<std::mutex> verrou(FVerrou);
              FIdent.push_back(s);
            }
            std::this_thread::sleep_until(debut + std::chrono::seconds(1));
          }
        }) {}
  ~ConnusEtSondes() { Terminer(); }
  void Terminer() {
    FFin = true;
    for (std::thread *t : {&FLogins, &FSondes})
      if (t->joinable())
        t->join();
  }
  // Once ended: the logins' times (ms), the refused ones, the longest wait of an identifier (s;
  // 10 when none came) and the share within 2 s.
  const std::vector<double> &Logins() const { return FDurees; }
  unsigned Refus() const { return FRefus; }
  double IdentMax() const { return FIdent.empty() ? 0 : *std::max_element(FIdent.begin(), FIdent.end()); }
  double IdentDans2sPct() const {
    if (FIdent.empty())
      return 0;
    return 100.0 * std::count_if(FIdent.begin(), FIdent.end(), [](double s) { return s <= 2; }) / FIdent.size();
  }

private:
  std::atomic<bool> FFin{false};
  std::mutex FVerrou;
  std::vector<double> FDurees, FIdent;
  unsigned FRefus = 0;
  std::thread FLogins, FSondes;
};

// 50 fresh peers logging in beside the attack given or none, each trying again a second after a
// failed try.
void NouveauxPairsPendant(benchmark::State &AEtat, const GenreAttaque *AGenre) {
  // A controller no attack touched: its memory and peak are the case's own.
  ControleurBanc *controleur = banc::ControleurIntactDuCas(AEtat);
  if (controleur == nullptr)
    return;
  constexpr int KPairs = 50, KEssaisMax = 60;
  // Addresses no peer logged in from, new for every case.
  static int suivant = 0;
  AccepterCommandesBaseUtilisateurs();
  // The site's known peer logs in once before.
  if (!controleur->PairConnu && !banc::LoginSPR(controleur->Port(), "127.0.0.1")) {
    AEtat.SkipWithError("the first login failed");
    return;
  }
  controleur->PairConnu = true;
  AEtat.counters["repos_Mio"] = ResidentApaise(controleur->Processus());
  std::unique_ptr<Attaque> attaque;
  if (AGenre != nullptr) {
    controleur->Entamer();
    attaque = std::make_unique<Attaque>(controleur->Port(), *AGenre);
  }
  std::unique_ptr<ReleveResident> releve = std::make_unique<ReleveResident>(controleur->Processus());
  AppelsProprietaire console(controleur->PortConsole());
  ConnusEtSondes connus(controleur->Port());
  std::vector<e2e::EssaisPair> pairs;
  const auto debut = Horloge::now();
  for (auto _ : AEtat) {
    const int premier = suivant;
    suivant += KPairs;
    pairs = e2e::PairsNouveaux(
        KPairs, [premier](int i) { return "127.13." + std::to_string((premier + i) / 250) + "." + std::to_string(1 + (premier + i) % 250); },
        std::chrono::milliseconds(1100), KEssaisMax,
        [port = controleur->Port()](const std::string &ASource) { return banc::LoginSPR(port, ASource.c_str()); });
  }
  const std::vector<int> essais = e2e::EssaisTries(pairs);
  AEtat.counters["premier_essai_pct"] = 100.0 * e2e::LoguesEn(pairs, 1) / KPairs;
  AEtat.counters["essais_med"] = essais[essais.size() / 2];
  AEtat.counters["essais_max"] = essais.back();
  AEtat.counters["dans_2s"] = static_cast<double>(
      std::count_if(pairs.begin(), pairs.end(), [](const e2e::EssaisPair &p) { return p.Logue && p.Secondes <= 2.0; }));
  connus.Terminer();
  if (!connus.Logins().empty()) {
    AEtat.counters["login_med_ms"] = Mediane(connus.Logins());
    AEtat.counters["login_max_ms"] = *std::max_element(connus.Logins().begin(), connus.Logins().end());
  }
  if (connus.Refus() != 0)
    AEtat.SkipWithError("a login of the known peer was refused or not answered");
  AEtat.counters["ident_max_s"] = connus.IdentMax();
  AEtat.counters["ident_2s_pct"] = connus.IdentDans2sPct();
  if (attaque) {
    AEtat.counters["attaque/s"] = attaque->Actes() / std::chrono::duration<double>(Horloge::now() - debut).count();
    if (const std::string erreur = attaque->Terminer(); !erreur.empty())
      AEtat.SkipWithError(erreur.c_str());
  }
  console.Terminer();
  AEtat.counters["console_med_ms"] = console.Mediane();
  AEtat.counters["console_max_ms"] = console.Max();
  // What the attack left once it is over and the controller settled.
  if (attaque)
    AEtat.counters["apres_Mio"] = ResidentApaise(controleur->Processus());
  AEtat.counters["attaque_Mio"] = releve->MaxMio();
}

// One change of the base through the owner's console (the supervisor's password set again, as the
// suite's tools set it) and how long it took, in ms; a negative time when it failed.
double ChangementConsole(int APortConsole) {
  const auto debut = Horloge::now();
  const std::string r = e2e::AppelAdmin(APortConsole, "ISWGestionUtilisateurs", "SetMotDePasseSPR",
                                        e2e::ParametreTexte("AMotDePasse", banc::MotDePasseSPR));
  const double ms = std::chrono::duration<double, std::milli>(Horloge::now() - debut).count();
  return e2e::Reussi(r) ? ms : -1;
}

// Changes of the base through the owner's console, one an iteration every 100 ms, while a data
// server of 127.5.3.1 asks for the whole base and reads it, again and again (ATransferts), each
// ask followed at once by a change of its own ("premier_max_ms": the longest of those); beside
// the same changes with no transfer (_Base). The time is the changes' mean.
void ChangementsConsolePendant(benchmark::State &AEtat, bool ATransferts) {
  ControleurBanc *controleur = banc::ControleurIntactDuCas(AEtat);
  if (controleur == nullptr)
    return;
  AccepterCommandesBaseUtilisateurs();
  const int console = controleur->PortConsole();
  std::mutex verrou;
  std::vector<double> durees, premiers;
  unsigned echecs = 0;
  const auto noter = [&](double AMs, bool APremier) {
    const std::lock_guard<std::mutex> garde(verrou);
    if (AMs < 0) {
      ++echecs;
      return;
    }
    durees.push_back(AMs);
    if (APremier)
      premiers.push_back(AMs);
  };
  std::atomic<bool> fin{false};
  std::atomic<unsigned> bases{0};
  std::thread transferts;
  if (ATransferts) {
    controleur->Entamer();
    PairLogue serveur = Loguer(controleur->Port(), "127.5.3.1", GP_Serveur);
    if (!serveur) {
      AEtat.SkipWithError("the data server was not logged in");
      return;
    }
    // A read waits a second at most, so that the end of the case is not held.
    const timeval delai{1, 0};
    ::setsockopt(serveur.Client->Socket, SOL_SOCKET, SO_RCVTIMEO, &delai, sizeof delai);
    transferts = std::thread([&, serveur = std::move(serveur)] {
      const essai::Octets demande = essai::TrameChiffree(serveur.Client->Cle, DemandeBase(serveur.Ident, false));
      while (!fin && serveur.Client->Envoyer(demande)) {
        noter(ChangementConsole(console), true);
        std::optional<std::uint32_t> longueur;
        while (!fin && (longueur = PasserTrame(*serveur.Client, fin)) && *longueur < KTrameLongue) {
        }
        if (!longueur)
          break;
        ++bases;
      }
    });
  }
  for (auto _ : AEtat) {
    const auto debut = Horloge::now();
    const double ms = ChangementConsole(console);
    noter(ms, false);
    AEtat.SetIterationTime(std::max(ms, 0.0) / 1000.0);
    std::this_thread::sleep_until(debut + std::chrono::milliseconds(100));
  }
  fin = true;
  if (transferts.joinable())
    transferts.join();
  const std::lock_guard<std::mutex> garde(verrou);
  AEtat.counters["chgt_med_ms"] = Mediane(durees);
  AEtat.counters["chgt_max_ms"] = durees.empty() ? 0 : *std::max_element(durees.begin(), durees.end());
  if (ATransferts) {
    AEtat.counters["premier_max_ms"] = premiers.empty() ? 0 : *std::max_element(premiers.begin(), premiers.end());
    AEtat.counters["bases"] = bases.load();
    if (bases == 0)
      AEtat.SkipWithError("the data server received no whole base");
  }
  if (echecs != 0)
    AEtat.SkipWithError("a change through the console failed");
}

// How long the cases of the whole-base transfers time logins: several transfers at 1,000,000 users.
constexpr double KSecondesTransferts = 20.0;

constexpr GenreAttaque KSansReponse = GenreAttaque::SansReponse, KAdressesNouvelles = GenreAttaque::AdressesNouvelles,
                       KMessagesGonfles = GenreAttaque::MessagesGonfles,
                       KAppelsImportGonfles = GenreAttaque::AppelsImportGonfles,
                       KTramesPartielles = GenreAttaque::TramesPartielles, KPairMuet = GenreAttaque::PairMuet,
                       KClientMuet = GenreAttaque::ClientMuet, KPairQuiLit = GenreAttaque::PairQuiLit,
                       KDemandesMuettesRepetees = GenreAttaque::DemandesMuettesRepetees,
                       KPairQuiLitPendantDesChangements = GenreAttaque::PairQuiLitPendantDesChangements,
                       KPairRelayeQuiLitPendantDesChangements = GenreAttaque::PairRelayeQuiLitPendantDesChangements,
                       KRenommagesLongs = GenreAttaque::RenommagesLongs, KTramesAvantLogin = GenreAttaque::TramesAvantLogin,
                       KConnexionsFermees = GenreAttaque::ConnexionsFermees,
                       KConnexionsReinitialisees = GenreAttaque::ConnexionsReinitialisees,
                       KTramesLogueesEntamees = GenreAttaque::TramesLogueesEntamees,
                       KConnexionsUnOctet = GenreAttaque::ConnexionsUnOctet,
                       KConnexionsMuettes = GenreAttaque::ConnexionsMuettes, KTramesVides = GenreAttaque::TramesVides,
                       KTramesCourtesInachevees = GenreAttaque::TramesCourtesInachevees,
                       KTramesDEtrangers = GenreAttaque::TramesDEtrangers;
void LoginSousIdentificationsSansReponse(benchmark::State &AEtat) { LoginsPendant(AEtat, &KSansReponse); }
void LoginSousIdentificationsSansReponse_Base(benchmark::State &AEtat) { LoginsPendant(AEtat, nullptr); }
void LoginSousAdressesNouvelles(benchmark::State &AEtat) { LoginsPendant(AEtat, &KAdressesNouvelles); }
void LoginSousAdressesNouvelles_Base(benchmark::State &AEtat) { LoginsPendant(AEtat, nullptr); }
void LoginSousMessagesGonfles(benchmark::State &AEtat) { LoginsPendant(AEtat, &KMessagesGonfles); }
void LoginSousMessagesGonfles_Base(benchmark::State &AEtat) { LoginsPendant(AEtat, nullptr); }
void LoginSousAppelsImportGonfles(benchmark::State &AEtat) { LoginsPendant(AEtat, &KAppelsImportGonfles); }
void LoginSousAppelsImportGonfles_Base(benchmark::State &AEtat) { LoginsPendant(AEtat, nullptr); }
void LoginSousTramesPartielles(benchmark::State &AEtat) { LoginsPendant(AEtat, &KTramesPartielles); }
void LoginSousTramesPartielles_Base(benchmark::State &AEtat) { LoginsPendant(AEtat, nullptr); }
void LoginSousPairQuiNeLitPas(benchmark::State &AEtat) { LoginsPendant(AEtat, &KPairMuet); }
void LoginSousPairQuiNeLitPas_Base(benchmark::State &AEtat) { LoginsPendant(AEtat, nullptr); }
void LoginSousDemandesMuettesRepetees(benchmark::State &AEtat) { LoginsPendant(AEtat, &KDemandesMuettesRepetees); }
void LoginSousDemandesMuettesRepetees_Base(benchmark::State &AEtat) { LoginsPendant(AEtat, nullptr); }
void LoginSousClientQuiNeLitPas(benchmark::State &AEtat) { LoginsPendant(AEtat, &KClientMuet); }
void LoginSousClientQuiNeLitPas_Base(benchmark::State &AEtat) { LoginsPendant(AEtat, nullptr); }
void LoginSousPairQuiLit(benchmark::State &AEtat) { LoginsPendant(AEtat, &KPairQuiLit); }
void LoginSousPairQuiLit_Base(benchmark::State &AEtat) { LoginsPendant(AEtat, nullptr); }
void LoginSousPairQuiLitPendantDesChangements(benchmark::State &AEtat) {
  LoginsPendant(AEtat, &KPairQuiLitPendantDesChangements);
}
void LoginSousPairQuiLitPendantDesChangements_Base(benchmark::State &AEtat) { LoginsPendant(AEtat, nullptr); }
void LoginSousPairRelayeQuiLitPendantDesChangements(benchmark::State &AEtat) {
  LoginsPendant(AEtat, &KPairRelayeQuiLitPendantDesChangements);
}
void LoginSousPairRelayeQuiLitPendantDesChangements_Base(benchmark::State &AEtat) { LoginsPendant(AEtat, nullptr); }
void LoginSousRenommagesLongs(benchmark::State &AEtat) { LoginsPendant(AEtat, &KRenommagesLongs); }
void LoginSousRenommagesLongs_Base(benchmark::State &AEtat) { LoginsPendant(AEtat, nullptr); }
void LoginSousTramesAvantLogin(benchmark::State &AEtat) { LoginsPendant(AEtat, &KTramesAvantLogin); }
void LoginSousTramesAvantLogin_Base(benchmark::State &AEtat) { LoginsPendant(AEtat, nullptr); }
void LoginSousConnexionsFermees(benchmark::State &AEtat) { LoginsPendant(AEtat, &KConnexionsFermees); }
void LoginSousConnexionsFermees_Base(benchmark::State &AEtat) { LoginsPendant(AEtat, nullptr); }
void NouveauxPairsSousConnexionsFermees(benchmark::State &AEtat) { NouveauxPairsPendant(AEtat, &KConnexionsFermees); }
void NouveauxPairsSousConnexionsFermees_Base(benchmark::State &AEtat) { NouveauxPairsPendant(AEtat, nullptr); }
void NouveauxPairsSousConnexionsReinitialisees(benchmark::State &AEtat) {
  NouveauxPairsPendant(AEtat, &KConnexionsReinitialisees);
}
void NouveauxPairsSousConnexionsReinitialisees_Base(benchmark::State &AEtat) { NouveauxPairsPendant(AEtat, nullptr); }
void NouveauxPairsSousConnexionsUnOctet(benchmark::State &AEtat) { NouveauxPairsPendant(AEtat, &KConnexionsUnOctet); }
void NouveauxPairsSousConnexionsUnOctet_Base(benchmark::State &AEtat) { NouveauxPairsPendant(AEtat, nullptr); }
void NouveauxPairsSousConnexionsMuettes(benchmark::State &AEtat) { NouveauxPairsPendant(AEtat, &KConnexionsMuettes); }
void NouveauxPairsSousConnexionsMuettes_Base(benchmark::State &AEtat) { NouveauxPairsPendant(AEtat, nullptr); }
void NouveauxPairsSousTramesVides(benchmark::State &AEtat) { NouveauxPairsPendant(AEtat, &KTramesVides); }
void NouveauxPairsSousTramesVides_Base(benchmark::State &AEtat) { NouveauxPairsPendant(AEtat, nullptr); }
void NouveauxPairsSousTramesCourtesInachevees(benchmark::State &AEtat) {
  NouveauxPairsPendant(AEtat, &KTramesCourtesInachevees);
}
void NouveauxPairsSousTramesCourtesInachevees_Base(benchmark::State &AEtat) { NouveauxPairsPendant(AEtat, nullptr); }
void NouveauxPairsSousTramesDEtrangers(benchmark::State &AEtat) { NouveauxPairsPendant(AEtat, &KTramesDEtrangers); }
void NouveauxPairsSousTramesDEtrangers_Base(benchmark::State &AEtat) { NouveauxPairsPendant(AEtat, nullptr); }
void LoginSousTramesLogueesEntamees(benchmark::State &AEtat) { LoginsPendant(AEtat, &KTramesLogueesEntamees); }
void LoginSousTramesLogueesEntamees_Base(benchmark::State &AEtat) { LoginsPendant(AEtat, nullptr); }
void ChangementConsolePendantTransferts(benchmark::State &AEtat) { ChangementsConsolePendant(AEtat, true); }
void ChangementConsolePendantTransferts_Base(benchmark::State &AEtat) { ChangementsConsolePendant(AEtat, false); }

} // namespace

BENCHMARK(LoginSousIdentificationsSansReponse) SV_TAILLES;
BENCHMARK(LoginSousIdentificationsSansReponse_Base) SV_TAILLES;
BENCHMARK(LoginSousAdressesNouvelles) SV_TAILLES;
BENCHMARK(LoginSousAdressesNouvelles_Base) SV_TAILLES;
BENCHMARK(LoginSousMessagesGonfles) SV_TAILLES;
BENCHMARK(LoginSousMessagesGonfles_Base) SV_TAILLES;
BENCHMARK(LoginSousAppelsImportGonfles) SV_TAILLES;
BENCHMARK(LoginSousAppelsImportGonfles_Base) SV_TAILLES;
BENCHMARK(LoginSousTramesPartielles) SV_TAILLES;
BENCHMARK(LoginSousTramesPartielles_Base) SV_TAILLES;
// The whole-base transfers: logins timed over several of them (one takes seconds at 1,000,000 users).
#define SV_TAILLES_TRANSFERTS SV_TAILLES->MinTime(KSecondesTransferts)
BENCHMARK(LoginSousPairQuiNeLitPas) SV_TAILLES_TRANSFERTS;
BENCHMARK(LoginSousPairQuiNeLitPas_Base) SV_TAILLES_TRANSFERTS;
BENCHMARK(LoginSousDemandesMuettesRepetees) SV_TAILLES->MinTime(60);
BENCHMARK(LoginSousDemandesMuettesRepetees_Base) SV_TAILLES->MinTime(60);
BENCHMARK(LoginSousClientQuiNeLitPas) SV_TAILLES_TRANSFERTS;
BENCHMARK(LoginSousClientQuiNeLitPas_Base) SV_TAILLES_TRANSFERTS;
BENCHMARK(LoginSousPairQuiLit) SV_TAILLES_TRANSFERTS;
BENCHMARK(LoginSousPairQuiLit_Base) SV_TAILLES_TRANSFERTS;
BENCHMARK(LoginSousPairQuiLitPendantDesChangements) SV_TAILLES_TRANSFERTS;
BENCHMARK(LoginSousPairQuiLitPendantDesChangements_Base) SV_TAILLES_TRANSFERTS;
BENCHMARK(LoginSousPairRelayeQuiLitPendantDesChangements) SV_TAILLES_TRANSFERTS;
BENCHMARK(LoginSousPairRelayeQuiLitPendantDesChangements_Base) SV_TAILLES_TRANSFERTS;
BENCHMARK(LoginSousRenommagesLongs) SV_TAILLES;
BENCHMARK(LoginSousRenommagesLongs_Base) SV_TAILLES;
BENCHMARK(LoginSousTramesAvantLogin) SV_TAILLES;
BENCHMARK(LoginSousTramesAvantLogin_Base) SV_TAILLES;
// 60 s of connections closed at once, at the rate one thread reaches.
BENCHMARK(LoginSousConnexionsFermees) SV_TAILLES->MinTime(60);
BENCHMARK(LoginSousConnexionsFermees_Base) SV_TAILLES->MinTime(60);
// One run of 50 fresh peers, started 1.1 s apart, beside the flood.
#define SV_TAILLES_PAIRS_NOUVEAUX ->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()
BENCHMARK(NouveauxPairsSousConnexionsFermees) SV_TAILLES_PAIRS_NOUVEAUX;
BENCHMARK(NouveauxPairsSousConnexionsFermees_Base) SV_TAILLES_PAIRS_NOUVEAUX;
BENCHMARK(NouveauxPairsSousConnexionsReinitialisees) SV_TAILLES_PAIRS_NOUVEAUX;
BENCHMARK(NouveauxPairsSousConnexionsReinitialisees_Base) SV_TAILLES_PAIRS_NOUVEAUX;
// The same beside 4 threads connecting, sending one byte and closing from 2,000 addresses; beside
// 300 addresses holding 32 silent connections each, reopened as soon as closed.
BENCHMARK(NouveauxPairsSousConnexionsUnOctet) SV_TAILLES_PAIRS_NOUVEAUX;
BENCHMARK(NouveauxPairsSousConnexionsUnOctet_Base) SV_TAILLES_PAIRS_NOUVEAUX;
BENCHMARK(NouveauxPairsSousConnexionsMuettes) SV_TAILLES_PAIRS_NOUVEAUX;
BENCHMARK(NouveauxPairsSousConnexionsMuettes_Base) SV_TAILLES_PAIRS_NOUVEAUX;
BENCHMARK(NouveauxPairsSousTramesVides) SV_TAILLES_PAIRS_NOUVEAUX;
BENCHMARK(NouveauxPairsSousTramesVides_Base) SV_TAILLES_PAIRS_NOUVEAUX;
BENCHMARK(NouveauxPairsSousTramesCourtesInachevees) SV_TAILLES_PAIRS_NOUVEAUX;
BENCHMARK(NouveauxPairsSousTramesCourtesInachevees_Base) SV_TAILLES_PAIRS_NOUVEAUX;
BENCHMARK(NouveauxPairsSousTramesDEtrangers) SV_TAILLES_PAIRS_NOUVEAUX;
BENCHMARK(NouveauxPairsSousTramesDEtrangers_Base) SV_TAILLES_PAIRS_NOUVEAUX;
BENCHMARK(LoginSousTramesLogueesEntamees) SV_TAILLES_TRANSFERTS;
BENCHMARK(LoginSousTramesLogueesEntamees_Base) SV_TAILLES_TRANSFERTS;
// 300 changes, 100 ms apart (some 30 s: several transfers at 1,000,000 users).
#define SV_TAILLES_CHANGEMENTS ->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(300)->UseManualTime()
BENCHMARK(ChangementConsolePendantTransferts) SV_TAILLES_CHANGEMENTS;
BENCHMARK(ChangementConsolePendantTransferts_Base) SV_TAILLES_CHANGEMENTS;
