#include "comm/ip/CommunicationTcpServeur.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "comm/fil/RestitutionMemoire.h"
#include "comm/fil/UtilitairesReseau.h"
#include "comm/ip/AccueilTcp.h"
#include "comm/ip/FilTravaux.h"
#include "comm/ip/ScoreClient.h"
#include "comm/securite/BlackListageClientServeur.h"
#include "comm/securite/JournalSecurite.h"
#include "foundation/support/Format.h"
#include "foundation/support/DateTime.h"
#include "foundation/support/String.h"
#include "platform/net/Socket.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Timer.h"

namespace {

constexpr Integer CompteurActiviteTcp = 18;
// How long a connection closed after a notice may take to let its last bytes leave.
constexpr Integer DelaiFermetureSecondes = 5;

// A frame's header: its format bytes, then the length of its body.
constexpr std::size_t kTailleEnteteTrame = 6;

UInt64 LongueurAnnoncee(const Byte (&AEntete)[kTailleEnteteTrame]) {
  return static_cast<UInt64>(AEntete[2]) | static_cast<UInt64>(AEntete[3]) << 8 | static_cast<UInt64>(AEntete[4]) << 16 |
         static_cast<UInt64>(AEntete[5]) << 24;
}

// The header of the frame begun in ABuffer, and how many bytes of its body came; false when its
// header is not whole yet. The buffer is left as it was.
bool EnteteEntame(TBufferDynamique& ABuffer, Byte (&AEntete)[kTailleEnteteTrame], Integer& ARecus) {
  ABuffer.Sauver();
  const bool lu = ABuffer.Get(AEntete, kTailleEnteteTrame);
  ARecus = ABuffer.GetSize();
  ABuffer.Restaurer();
  return lu;
}

// The descriptors this process may open (its soft limit).
Cardinal LimiteDescripteurs() {
  rlimit limite{};
  if (getrlimit(RLIMIT_NOFILE, &limite) != 0) return 1024;
  if (limite.rlim_cur == RLIM_INFINITY) return 1u << 20;
  return static_cast<Cardinal>(std::min<rlim_t>(limite.rlim_cur, 1u << 20));
}

// The one a message speaks for, set for a scope: the one before is put back however it ends.
class TParlantPourLaPortee {
 public:
  TParlantPourLaPortee(Integer& AParlant, Integer AValeur) : FParlant(AParlant), FPrecedent(std::exchange(AParlant, AValeur)) {}
  TParlantPourLaPortee(const TParlantPourLaPortee&) = delete;
  TParlantPourLaPortee& operator=(const TParlantPourLaPortee&) = delete;
  ~TParlantPourLaPortee() { FParlant = FPrecedent; }

 private:
  Integer& FParlant;
  const Integer FPrecedent;
};

}  // namespace

TCommunicationTcpServeur::TCommunicationTcpServeur(TClassBlackListageClientServeur* ABlackList, Integer APremierIdent)
    : TCommunicationIpOrdres(ABlackList),
      Horloge(&Now),
      FIdentConnexion(APremierIdent),
      FTimerControle(std::make_unique<TTimer>()),
      FTimerKeepAlive(std::make_unique<TTimer>()),
      FTimerFermetures(std::make_unique<TTimer>()),
      FTimerSuspendues(std::make_unique<TTimer>()) {
  FProtocole = TCP;
  FTimerFermetures->SetEnabled(false);
  FTimerFermetures->SetInterval(1000);
  FTimerFermetures->SetOnTimer([this] {
    const TDateTime maintenant = Horloge();
    std::vector<Integer> echues;
    for (const auto& [ident, fermeture] : FFermetures)
      if (maintenant >= fermeture.Limite) echues.push_back(ident);
    for (Integer ident : echues) LibererFermeture(ident);
  });
  FTimerSuspendues->SetEnabled(false);
  FTimerSuspendues->SetOnTimer([this] { ControlerSuspendues(); });
  FTimerControle->SetEnabled(false);
  FTimerControle->SetInterval(10000);
  FTimerControle->SetOnTimer([this] { ControlerActiviteClients(); });
  FTimerKeepAlive->SetEnabled(false);
  FTimerKeepAlive->SetInterval(60000);
  FTimerKeepAlive->SetOnTimer([this] { TopKeepAlive(); });
  DefinirOrdresServeur();
}

bool TCommunicationTcpServeur::KeepAliveArme() const { return FTimerKeepAlive->Enabled(); }

// A long message inflated elsewhere, and what came of it.
struct TCommunicationTcpServeur::TInflationAilleurs {
  Integer Connexion = 0;
  sockaddr_in Adresse{};
  std::unique_ptr<TInflation> Inflation;
  TMessageRecu Message;
  bool Lu = false;
  // The message's bytes, held for its connection in the budget until it has been handled.
  std::size_t Retenus = 0;
};

TCommunicationTcpServeur::~TCommunicationTcpServeur() {
  FInflations.reset();
  Desactiver(MDA_Aucun, true);
  ToutDeconnecter();
}

Word TCommunicationTcpServeur::PortNum() const { return FEcoute ? FEcoute->Port() : 0; }

TypeInfosConnexion TCommunicationTcpServeur::Infos(const TypeClientIP& AClient) {
  return {AClient.IdentConnexion, AClient.GenreClient, AClient.IdentServeurDonnees, AClient.IdentServeurSecondaire};
}

void TCommunicationTcpServeur::NotifierChangementsClientsConnectes(Cardinal AIdentServeurDonnees,
                                                                   TypeGenreChangementTableCommunication AChangement,
                                                                   const TypeTableauInfosConnexions& AInfos) {
  RecalculerTraitementLong();
  if (SurChangementsClientsConnectes) SurChangementsClientsConnectes(AIdentServeurDonnees, AChangement, AInfos);
}

namespace {
// The payload of 0x110002: the four identifiers, little-endian.
void TrameIdentConnexion(Integer AIdentLocal, Integer AIdentFinal, Cardinal AIdentSrvDonnees, Integer AIdentControleur,
                         Byte (&AOctets)[16]) {
  const Cardinal valeurs[4] = {static_cast<Cardinal>(AIdentLocal), static_cast<Cardinal>(AIdentFinal), AIdentSrvDonnees,
                               static_cast<Cardinal>(AIdentControleur)};
  for (int i = 0; i < 4; ++i)
    for (int o = 0; o < 4; ++o) AOctets[i * 4 + o] = static_cast<Byte>(valeurs[i] >> (8 * o));
}

// Listens on the address of the settings: an IPv4 address on it, an IPv6 one (between brackets or
// not) on it alone, the wildcard ("0.0.0.0", "::", empty, or a text that is no address) on every
// IPv6 and IPv4 address, IPv4 alone where the system has no IPv6. 0 or the errno value.
int Ecouter(TSocketEcoute& AEcoute, const String& AAdresse, Word APort) {
  std::string texte = Utf8Encode(AAdresse);
  if (texte.size() >= 2 && texte.front() == '[' && texte.back() == ']') texte = texte.substr(1, texte.size() - 2);
  in_addr v4{};
  unsigned char v6[16] = {};
  if (inet_pton(AF_INET, texte.c_str(), &v4) == 1 && v4.s_addr != htonl(INADDR_ANY))
    return AEcoute.Ecouter(v4.s_addr, APort);
  if (inet_pton(AF_INET6, texte.c_str(), v6) == 1 && !IN6_IS_ADDR_UNSPECIFIED(reinterpret_cast<const in6_addr*>(v6)))
    return AEcoute.Ecouter6(v6, APort, false);
  const unsigned char partout[16] = {};
  const int erreur = AEcoute.Ecouter6(partout, APort, true);
  if (erreur == EAFNOSUPPORT || erreur == EADDRNOTAVAIL) return AEcoute.Ecouter(htonl(INADDR_ANY), APort);
  return erreur;
}
}  // namespace

Word TCommunicationTcpServeur::PortAEcouter() const {
  Integer port = 0;
  bool decimal = !PortLocal.empty() && PortLocal.size() <= 5 &&
                 std::all_of(PortLocal.begin(), PortLocal.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
  if (decimal) {
    for (char16_t c : PortLocal) port = port * 10 + (c - u'0');
    decimal = port <= 65535;
  }
  if (!decimal && (ConvertirPort(PortLocal, PP_TCP, port) == RCP_ServiceInconnu || port <= 0 || port > 65535))
    throw EConversionPortImpossible(PortLocal);
  return static_cast<Word>(port);
}

std::unique_ptr<TSocketEcoute> TCommunicationTcpServeur::EcouteSurPort() const {
  const Word port = PortAEcouter();
  auto ecoute = std::make_unique<TSocketEcoute>();
  if (Ecouter(*ecoute, AdresseLocal, port) != 0) throw EActivationImpossible(TCP, port);
  return ecoute;
}

void TCommunicationTcpServeur::VerifierPortLibre() const {
  // Listening already, the port is ours.
  if (!FEcoute) EcouteSurPort();
}

bool TCommunicationTcpServeur::ActiverCommunication() {
  ToutDeconnecter();
  NotifierChangementsClientsConnectes(0, GCTC_Finalisation, {TypeInfosConnexion{}});
  NotifierChangementsClientsConnectes(0, GCTC_Initialisation, {TypeInfosConnexion{}});
  std::unique_ptr<TSocketEcoute> ecoute = EcouteSurPort();
  ecoute->SetOnFiltre([this](const sockaddr_storage& APair) { return FLimiteAcceptations.Accepter(APair); });
  ecoute->SetOnAcceptation([this](std::unique_ptr<TSocketConnexion> s) { ConnexionSocket(std::move(s)); });
  ecoute->SetOnManque([this](int AErreur) { JournaliserManque(AErreur); });
  ecoute->SetOnRefus([this](const std::string& AAdresse) { JournaliserRefusIpv6(AAdresse); });
  FAccueil.reset();
  FEcoute = std::move(ecoute);
  const Cardinal limite = LimiteDescripteurs();
  FMaxConnexionsAvantLogin = std::max<Cardinal>(16, limite > ReserveDescripteurs ? (limite - ReserveDescripteurs) / 2 : 0);
  if (AccueilSepare) DemarrerAccueil();
  TCommunicationIpOrdres::ActiverCommunication();
  FTimerControle->SetEnabled(true);
  return true;
}

bool TCommunicationTcpServeur::DesactiverCommunication(TypeModeDeconnexionApplicatif AMode) {
  // No reply follows now: what waits behind one leaves before the notice of the deactivation.
  while (!FEnvoisRetenus.empty()) LacherToutesRetenues(FEnvoisRetenus.begin()->first);
  TCommunicationIpOrdres::DesactiverCommunication(AMode);
  FTimerKeepAlive->SetEnabled(false);
  FTraitementLongEnCours = false;
  FTimerControle->SetEnabled(false);
  FTimerSuspendues->SetEnabled(false);
  ToutDeconnecter(AMode != MDA_Aucun);
  NotifierChangementsClientsConnectes(0, GCTC_Finalisation, {TypeInfosConnexion{}});
  FAccueil.reset();
  FEcoute.reset();
  return true;
}

void TCommunicationTcpServeur::DemarrerAccueil() {
  TAccueilTcp::TReglages r;
  r.Ecoute = FEcoute->Descripteur();
  r.RafaleParSource = FLimiteAcceptations.RafaleParSource;
  r.ParSecondeParSource = FLimiteAcceptations.ParSecondeParSource;
  r.Rafale = FLimiteAcceptations.Rafale;
  r.ParSeconde = FLimiteAcceptations.ParSeconde;
  r.Secondes = FLimiteAcceptations.Secondes;
  r.SourcesRetenues = FLimiteAcceptations.SourcesRetenues;
  r.ParAdresse = MaxConnexionsAvantLoginParAdresse;
  // The places before login are shared with the records (PlaceAvantLogin counts both).
  r.MaxAvantLogin = FMaxConnexionsAvantLogin;
  r.GardeesPourConnues = std::max<Cardinal>(1, FMaxConnexionsAvantLogin / 4);
  r.DelaiSilenceSecondes = std::max(DelaiIdentificationSecondes, 1);
  // A first frame is one a connection not logged in may send, as the loop bounds it.
  r.TailleMaxTrame = TailleMaxCorps(TailleMaxAvantLogin);
  r.PauseManqueMs = FEcoute->PauseManqueMs;
  r.Identifier = [this] { return FIdentConnexion.Prendre(); };
  r.Trame = [frame = std::make_shared<TTrameCourte>()](Integer AIdent, TBytes& ATrame) {
    Byte p[16];
    TrameIdentConnexion(0, AIdent, 0, AIdent, p);
    return frame->Faire(TypeInfosEchange{AIdent, GE_Unique}, OrdreIdentConnexion, p, sizeof p, ATrame);
  };
  r.OnArrivees = [this] { PrendreArrivees(); };
  r.OnCharges = [this] { PrendreCharges(); };
  r.OnManque = [this](int AErreur) { JournaliserManque(AErreur); };
  r.OnRefus = [this](const std::string& AAdresse) { JournaliserRefusIpv6(AAdresse); };
  FEcoute->AccepterAilleurs();
  FAccueil = std::make_unique<TAccueilTcp>(std::move(r));
  FLimiteAcceptations.Connues.Pour([this](UInt64 ASource, UInt64 ACompte) { FAccueil->NoterConnue(ASource, true, ACompte); });
  FLimiteAcceptations.Connues.SurChangement = [this](UInt64 ASource, bool AConnue, UInt64 ACompte) {
    if (FAccueil) FAccueil->NoterConnue(ASource, AConnue, ACompte);
  };
  FAccueil->NoterPlacesPrises(FPlacesAvantLogin.Total());
  // The intake keeps a copy of the addresses the blacklist shuts out.
  if (TClassBlackListageClientServeur* b = BlackList()) {
    for (const auto& [adresse, reste] : b->AdressesExclues()) FAccueil->NoterExclue(htonl(adresse), reste * SecondesParJour);
    b->SurExclusionAdresse = [this, vivant = std::weak_ptr<bool>(FVivant)](Cardinal AAdresse, TDateTime ADelai) {
      if (!vivant.expired() && FAccueil) FAccueil->NoterExclue(htonl(AAdresse), ADelai * SecondesParJour);
    };
  }
}

void TCommunicationTcpServeur::PrendreCharges() {
  if (!FAccueil) return;
  for (const TAccueilTcp::TCharge& c : FAccueil->PrendreCharges()) {
    FSourcesMuettes.Ajouter(c.Adresse.sin_addr.s_addr, c.Connexions);
    // A source a connection logged in from lately is not shut out by connections that never sent
    // a valid first frame (a local account's bad bytes from 127.0.0.1): the intake closed and
    // counted them; its failed identifications and authentications still count.
    if (SourceLogueeRecemment(c.Adresse.sin_addr.s_addr)) continue;
    if (TClassBlackListageClientServeur* b = BlackList())
      for (Cardinal i = 0; i < c.Connexions; ++i)
        b->EnregistrerResultatEvenement(u"Connexion", TexteAdresse(c.Adresse), u"", true, u"Connexion Client");
    // The reasons the loop gives the same faults.
    String raison;
    switch (c.Faute) {
      case TAccueilTcp::TFaute::Aucune:
        continue;
      case TAccueilTcp::TFaute::Version:
        raison = Format(u"Version %d non supportée", {static_cast<Integer>(c.Valeur)});
        break;
      case TAccueilTcp::TFaute::Format:
        raison = Format(u"Format %d inconnu", {static_cast<Integer>(c.Valeur)});
        break;
      case TAccueilTcp::TFaute::Longueur:
        raison = Format(u"Exception (%s) pendant le décodége de l'ordre", {u"Taille erronée !"});
        break;
    }
    TCommunicationIpOrdres::SignalerMauvaisFormat(c.Adresse, u"", raison);
  }
}

void TCommunicationTcpServeur::JournaliserRefusIpv6(const std::string& AAdresse) {
  Journaliser(u"ConnexionIpv6Refusee",
              Format(u"Connexion refusée : l'adresse IPv6 %s n'a pas d'adresse IPv4 pour le serveur", {Utf8Decode(AAdresse)}));
}

void TCommunicationTcpServeur::PrendreArrivees() {
  // A batch, then the rest after what else waits in the loop.
  for (int i = 0; i < 64; ++i) {
    if (!FAccueil) return;
    std::optional<TAccueilTcp::TArrivee> a = FAccueil->Prendre();
    if (!a) return;
    // The rate in all was weighed there, once its first frame was whole.
    auto socket = std::make_unique<TSocketConnexion>(a->Descripteur, a->Adresse);
    ConnexionSocket(std::move(socket), a->Ident, a->AttenteSecondes, a->ConnexionsACharger, std::move(a->Trame));
  }
  TApplication::PosterAppel([this, vivant = std::weak_ptr<bool>(FVivant)] {
    if (!vivant.expired()) PrendreArrivees();
  });
}

void TCommunicationTcpServeur::ToutDeconnecter(bool AApresEnvoi) {
  for (Integer ident : FTable.Idents()) {
    const TypeClientIP* c = FTable.TrouverDIdent(ident);
    if (!c || c->IdentConnexion != c->IdentConnexionParent) continue;
    // What waits to leave (the notice of the deactivation) leaves before the close.
    if (AApresEnvoi && FSockets.count(ident) && !c->BuffersCommunication[0]->EstVide()) {
      FermerApresEnvoi(ident);
      DeconnexionSocket(ident);
    } else {
      DeconnecterClient(ident, MDA_Aucun);
    }
  }
  for (Integer ident : FTable.Idents()) ClientNumeroDeconnecte(ident);
}

void TCommunicationTcpServeur::ConnexionSocket(std::unique_ptr<TSocketConnexion> ASocket, Integer AIdent, double AAttente,
                                               Cardinal ACharger, TBytes ATrame) {
  FCodeErreur = 0;
  const sockaddr_in adresse = ASocket->AdresseDistante();
  TDateTime delai = 0;
  if (BlackList() && !BlackList()->AutoriserEvenement(TexteAdresse(adresse), u"", delai)) return;
  if (SurDemandeCreationInfosDistant && !SurDemandeCreationInfosDistant(adresse)) return;
  if (!PlaceAvantLogin(adresse.sin_addr.s_addr, AIdent != 0)) return;
  TypeClientIP client;
  client.Adresse = adresse;
  client.SocketClient = ASocket.get();
  client.ConnexionPrete = true;
  client.IdentConnexion = client.IdentConnexionParent = AIdent != 0 ? AIdent : FIdentConnexion.Prendre();
  client.BuffersCommunication[0] = TBufferDynamique::Creer().release();
  client.BuffersCommunication[1] = TBufferDynamique::Creer().release();
  for (TBufferDynamique* buffer : client.BuffersCommunication) {
    buffer->Compter(FOctetsTenus);
    buffer->CompterPart(FOctetsAvantLogin);
  }
  // Its delays run from its accept, its wait in the intake included.
  client.HeureConnexion = Horloge() - AAttente / SecondesParJour;
  client.Proto = TCP;
  client.Statut = NonAutorise;
  client.CompteurActivite = CompteurActiviteTcp;
  const Integer ident = client.IdentConnexion;
  ASocket->SetOnLecture([this, ident] { LectureSocket(ident); });
  ASocket->SetOnEcriture([this, ident] {
    if (!ViderQueue(ident, true)) DeconnecterClient(ident, MDA_Aucun);
  });
  ASocket->SetOnFermeture([this, ident](int AErreur) {
    if (AErreur != 0) SignalerErreurSocket(ident, eeReceive, AErreur);
    DeconnexionSocket(ident);
  });
  FSockets[ident] = std::move(ASocket);
  FIdentConnexion.Tenir(ident);
  FTable.Ajouter(client);
  PrendrePlaceAvantLogin(ident, adresse.sin_addr.s_addr);
  FAvantLogin.insert(ident);
  if (TraceActive()) {
    const auto* o = reinterpret_cast<const Byte*>(&adresse.sin_addr.s_addr);
    Tracer(Format(u"Connexion tcp acceptée (cnx #%d, adresse:%d.%d.%d.%d)", {ident, o[0], o[1], o[2], o[3]}));
  }
  if (BlackList()) {
    if (!BlackList()->AutoriserEvenement(TexteAdresse(adresse), u"", delai)) {
      DeconnecterClient(ident, MDA_AdresseIpInterdite, 0);
      return;
    }
    // A known source is charged this connection alone, not those of its address the intake held
    // that never sent a valid first frame.
    const Cardinal aCharger = SourceLogueeRecemment(adresse.sin_addr.s_addr) ? std::min<Cardinal>(ACharger, 1) : ACharger;
    for (Cardinal i = 0; i < aCharger; ++i)
      BlackList()->EnregistrerResultatEvenement(u"Connexion", TexteAdresse(adresse), u"", true, u"Connexion Client");
    FTable.TrouverDIdent(ident)->PointsBlackListageConnexionARecuperer = true;
  }
  if (SurConnexion) SurConnexion(*this, ident, 0);
  if (SurCommunicationPrete && FTable.TrouverDIdent(ident)) {
    FIdentDejaDonne = AIdent;
    try {
      SurCommunicationPrete(0, ident, 0, 0);
    } catch (...) {
      FIdentDejaDonne = 0;
      throw;
    }
    FIdentDejaDonne = 0;
  }
  if (const TypeClientIP* c = FTable.TrouverDIdent(ident))
    NotifierChangementsClientsConnectes(0, GCTC_Creation, {Infos(*c)});
  // The first frame read by the intake is handled as a read of it would be; what follows it is
  // still in the socket.
  if (ATrame.empty()) return;
  if (const TypeClientIP* c = FTable.TrouverDIdent(ident)) {
    c->BuffersCommunication[1]->Ajouter(std::move(ATrame));
    LectureSocket(ident, false);
  }
}

bool TCommunicationTcpServeur::PlaceAvantLogin(in_addr_t AAdresse, bool ADeLAccueil) {
  // Connections that never logged in: a few per address, and never the descriptors kept for
  // the logged-in peers and the console. (The clients behind a relay hold no descriptor: their
  // places are shared among them, FPlacesRelayees.)
  // The last quarter of the total waits for the addresses that logged in lately.
  const Cardinal gardees =
      FLimiteAcceptations.Connues.Connue(CleSourceIpv4(AAdresse)) ? 0 : std::max<Cardinal>(1, FMaxConnexionsAvantLogin / 4);
  // The intake's silent connections hold descriptors too.
  const std::size_t accueil = FAccueil ? FAccueil->Silencieuses() : 0;
  // One the intake hands over held its place in the total there (it may have taken another's).
  return FPlacesAvantLogin.DeLAdresse(AAdresse) < MaxConnexionsAvantLoginParAdresse &&
         (ADeLAccueil || FPlacesAvantLogin.Total() + accueil + gardees < FMaxConnexionsAvantLogin);
}

void TCommunicationTcpServeur::PrendrePlaceAvantLogin(Integer AIdent, in_addr_t AAdresse) {
  FPlacesAvantLogin.Compter(AIdent, AAdresse);
  if (FAccueil) FAccueil->NoterPlacesPrises(FPlacesAvantLogin.Total());
}

void TCommunicationTcpServeur::RendrePlaceAvantLogin(Integer AIdent) {
  FPlacesAvantLogin.Liberer(AIdent);
  if (FAccueil) FAccueil->NoterPlacesPrises(FPlacesAvantLogin.Total());
}

bool TCommunicationTcpServeur::SourceLogueeRecemment(in_addr_t AAdresse) const {
  return FLimiteAcceptations.Connues.Connue(CleSourceIpv4(AAdresse));
}

void TCommunicationTcpServeur::NoterAdresseLoguee(in_addr_t AAdresse, const TypeClientIP& AClient) {
  TSourcesConnues& connues = FLimiteAcceptations.Connues;
  connues.Retenues = AdressesLogueesRetenues;
  connues.ParCompte = std::max<Cardinal>(1, AdressesLogueesRetenues / 16);
  connues.Noter(CleSourceIpv4(AAdresse), CompteSource(AClient.GenreUtilisateur, AClient.IdentUtilisateur));
}

bool TCommunicationTcpServeur::PourDesLogues(const TypeClientIP& AClient) {
  if (AClient.EstLogue()) return true;
  if (!EstRelais(AClient)) return false;
  return FTable.UnClientRelaye(AClient.IdentConnexion, [this](Integer AEnfant) {
    const TypeClientIP* c = FTable.TrouverDIdent(AEnfant);
    return c && c->EstLogue();
  });
}

Integer TCommunicationTcpServeur::Parlant(Integer ANomme) {
  const Integer lue = FPassage.Connexion;
  if (lue == 0 || ANomme == 0 || ANomme == lue) return lue;
  const TypeClientIP* relais = FTable.TrouverDIdent(lue);
  const TypeClientIP* enfant = FTable.TrouverDIdent(ANomme);
  return relais && enfant && EstRelais(*relais) && enfant->IdentConnexionParent == lue ? ANomme : lue;
}

void TCommunicationTcpServeur::LectureSocket(Integer AIdent, bool ALire) {
  TypeClientIP* client = FTable.TrouverDIdent(AIdent);
  const auto it = FSockets.find(AIdent);
  if (!client || it == FSockets.end()) return;
  try {
    if (ALire) {
      client->CompteurActivite = CompteurActiviteTcp;
      TDateTime delai = 0;
      if (BlackList() && !BlackList()->AutoriserEvenement(TexteAdresse(client->Adresse), client->Host, delai)) {
        DeconnecterClient(AIdent, MDA_AdresseIpBlacklistee, delai);
        return;
      }
      TBufferDynamique& lus = *client->BuffersCommunication[1];
      if (AttendrePlace(AIdent, lus, *it->second)) return;
      lus.LireSocket(it->second->Descripteur(), std::max<Cardinal>(OctetsParLecture, 1));
      // A frame longer than the cap is refused from its header: more than two whole frames
      // waiting unread is a peer that does not wait for its answers.
      const UInt64 plafond = 2 * static_cast<UInt64>(TailleMaxCorps(TailleMaxClient(*client)));
      if (static_cast<UInt64>(lus.GetSize()) > plafond) {
        RefuserEnAttente(AIdent, plafond);
        return;
      }
      if (RespecterPartCompte(AIdent)) return;
      RespecterBudget();
      client = FTable.TrouverDIdent(AIdent);
      if (!client || FSockets.find(AIdent) == FSockets.end()) return;
    }
    // Copies: a handler may remove the record.
    TBufferDynamique* buffer = client->BuffersCommunication[1];
    buffer->AddRef();
    const TBufferDynamique::Ptr garde(buffer);
    const sockaddr_in adresse = client->Adresse;
    const TypeFormatFluxDonnees reception = client->InfosFluxDonnees.Format[1];
    const String host = client->Host;
    const Cardinal cap = TailleMaxClient(*client);
    FArretParTraitement = false;
    const TPassage precedent = FPassage;
    FPassage = TPassage{AIdent, 0, false};
    const Integer avant = buffer->GetSize();
    try {
      // The messages held for its clients that are suspended no longer come first.
      RendreRetenus();
      if (!FPassage.Interrompu && FTable.TrouverDIdent(AIdent)) TraiterBufferReception(*buffer, adresse, reception, host, cap);
    } catch (...) {
      FPassage = precedent;
      throw;
    }
    const bool interrompu = FArretParTraitement || FPassage.Interrompu;
    FPassage = precedent;
    NoterTrameEntamee(AIdent, *buffer, avant);
    // The frames left wait for the next loop pass, not for another read.
    if (interrompu && (!buffer->EstVide() || RetenusARendre(AIdent))) PrevoirPassage(AIdent);
    ReprendreAttentePlace();
  } catch (const Exception& e) {
    GererExceptionSocket(AIdent, e.ClassName(), e.Message());
  } catch (const std::exception& e) {
    GererExceptionSocket(AIdent, u"Exception", Utf8Decode(e.what()));
  }
}

UInt64 TCommunicationTcpServeur::PlaceOctetsAvantLogin() const {
  const auto reste = [](UInt64 ABudget, const std::shared_ptr<Int64>& ATenus) {
    const UInt64 tenus = static_cast<UInt64>(std::max<Int64>(*ATenus, 0));
    return ABudget > tenus ? ABudget - tenus : 0;
  };
  return std::min(reste(BudgetAvantLoginOctets(), FOctetsAvantLogin), reste(BudgetOctets + FAdmis.Octets, FOctetsTenus));
}

bool TCommunicationTcpServeur::AttendrePlace(Integer AIdent, TBufferDynamique& ALus, TSocketConnexion& ASocket) {
  const UInt64 lecture = std::max<Cardinal>(OctetsParLecture, 1), place = PlaceOctetsAvantLogin();
  if (FAvantLogin.count(AIdent) == 0 || place >= lecture) return false;
  // The frame the read would add to: the one begun in its buffer, else the one its socket holds.
  Byte entete[kTailleEnteteTrame];
  Integer recus = 0;
  if (ALus.EstVide()) {
    if (::recv(ASocket.Descripteur(), entete, sizeof entete, MSG_PEEK | MSG_DONTWAIT) != static_cast<ssize_t>(sizeof entete))
      return false;
  } else if (!EnteteEntame(ALus, entete, recus)) {
    return false;
  }
  const UInt64 longueur = LongueurAnnoncee(entete);
  // A short frame is read as ever, and so is a long one the share has room for (a read of it).
  if (longueur <= TrameCourteAvantLogin || static_cast<UInt64>(recus) >= longueur ||
      place >= std::min(lecture, longueur - static_cast<UInt64>(recus)))
    return false;
  ASocket.LectureAttendue(false);
  if (std::find(FAttentePlace.begin(), FAttentePlace.end(), AIdent) == FAttentePlace.end()) FAttentePlace.push_back(AIdent);
  // Its frame is begun, on the wire if not here: it must be whole within the delay all the same.
  if (FTrameEntameeDepuis.count(AIdent) == 0) FTrameEntameeDepuis[AIdent] = Horloge();
  if (TraceActive()) Tracer(Format(u"Client #%d non lu : la part des connexions avant login est pleine", {AIdent}));
  return true;
}

void TCommunicationTcpServeur::ReprendreAttentePlace() {
  if (FAttentePlace.empty()) return;
  UInt64 place = PlaceOctetsAvantLogin();
  std::vector<Integer> restent;
  const UInt64 lecture = std::max<Cardinal>(OctetsParLecture, 1);
  for (const Integer ident : FAttentePlace) {
    const auto it = FSockets.find(ident);
    if (it == FSockets.end() || !FTable.TrouverDIdent(ident)) continue;
    const bool avantLogin = FAvantLogin.count(ident) != 0;
    if (avantLogin && place < lecture) {
      restent.push_back(ident);
      continue;
    }
    if (avantLogin) place -= lecture;
    if (FSuspendues.count(ident) == 0 && FInflationsEnCours.count(ident) == 0) it->second->LectureAttendue(true);
  }
  FAttentePlace.swap(restent);
}

void TCommunicationTcpServeur::PrevoirPassage(Integer AIdent) {
  if (!FTable.TrouverDIdent(AIdent) ||
      std::find(FRelecturesPrevues.begin(), FRelecturesPrevues.end(), AIdent) != FRelecturesPrevues.end())
    return;
  FRelecturesPrevues.push_back(AIdent);
  TApplication::PosterAppel([this, AIdent, vivant = std::weak_ptr<bool>(FVivant)] {
    if (vivant.expired()) return;
    std::erase(FRelecturesPrevues, AIdent);
    if (Actif()) LectureSocket(AIdent, false);
  });
}

void TCommunicationTcpServeur::Suspendre(Integer AIdent) {
  if (!FTable.TrouverDIdent(AIdent)) return;
  FSuspendues.insert(AIdent);
  if (const auto it = FSockets.find(AIdent); it != FSockets.end()) it->second->LectureAttendue(false);
  if (!FTimerSuspendues->Enabled()) {
    FTimerSuspendues->SetInterval(std::max(ControleSuspenduesMs, 1));
    FTimerSuspendues->SetEnabled(true);
  }
}

namespace {
// The peer ended its stream or the connection failed: asked without reading, what it sent before
// stays where it is.
bool PairParti(const TSocketConnexion& ASocket) {
  pollfd p{ASocket.Descripteur(), POLLRDHUP, 0};
  return ::poll(&p, 1, 0) == 1 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}
}  // namespace

void TCommunicationTcpServeur::ControlerSuspendues() {
  std::vector<Integer> parties;
  for (const Integer ident : FSuspendues)
    if (const auto it = FSockets.find(ident); it != FSockets.end() && PairParti(*it->second)) parties.push_back(ident);
  for (const Integer ident : parties) {
    if (TraceActive()) Tracer(Format(u"Client #%d suspendu : son pair est parti", {ident}));
    DeconnexionSocket(ident);
  }
  if (FSuspendues.empty()) FTimerSuspendues->SetEnabled(false);
}

bool TCommunicationTcpServeur::ConnexionPartie(Integer AIdentConnexion) {
  const Integer haut = TrouverParentClientConnecte(AIdentConnexion);
  if (haut == 0) return true;
  const auto it = FSockets.find(haut);
  if (FSuspendues.count(haut) == 0 || it == FSockets.end() || !PairParti(*it->second)) return false;
  if (TraceActive()) Tracer(Format(u"Client #%d suspendu : son pair est parti", {haut}));
  DeconnexionSocket(haut);
  return true;
}

Integer TCommunicationTcpServeur::SuspendreConnexionDe(Integer AIdentConnexion) {
  const Integer ident = TrouverParentClientConnecte(AIdentConnexion);
  if (ident != 0) Suspendre(ident);
  return ident;
}

Integer TCommunicationTcpServeur::SuspendreClient(Integer AIdentConnexion) {
  const TypeClientIP* client = FTable.TrouverDIdent(AIdentConnexion);
  if (!client) return 0;
  const TypeClientIP* relais =
      client->IdentConnexion != client->IdentConnexionParent ? FTable.TrouverDIdent(client->IdentConnexionParent) : nullptr;
  // Only a relay's messages are told apart by the client they name.
  if (!relais || !EstRelais(*relais)) return SuspendreConnexionDe(AIdentConnexion);
  TRetenus& retenus = FRetenus[AIdentConnexion];
  retenus.Suspendu = true;
  retenus.Relais = relais->IdentConnexion;
  return AIdentConnexion;
}

bool TCommunicationTcpServeur::Retenir(Integer AClient, const sockaddr_in& AAdresse, TMessageRecu& AMessage) {
  const auto it = FRetenus.find(AClient);
  if (it == FRetenus.end()) return false;
  TRetenus& retenus = it->second;
  const TypeClientIP* relais = FTable.TrouverDIdent(FPassage.Connexion);
  // As much as its relay may hold unread: two messages of its largest.
  const UInt64 plafond = relais ? 2 * static_cast<UInt64>(TailleMaxClient(*relais)) : 0;
  const std::size_t octets = AMessage.Parametre.size() + sizeof(TMessageRecu);
  if (!relais || retenus.Octets + octets > plafond) {
    LacherRetenus(AClient, retenus.Octets + octets, plafond);
    return true;
  }
  // Held on its relay's receive buffer: what the budget weighs, and lets go.
  retenus.Octets += octets;
  relais->BuffersCommunication[1]->Retenir(octets);
  retenus.Messages.emplace_back(AAdresse, std::move(AMessage));
  RespecterBudget();
  return true;
}

void TCommunicationTcpServeur::LacherRetenus(Integer AClient, UInt64 ATotal, UInt64 APlafond) {
  // The client's own fault: scored on its entry, and it goes alone.
  FauteClientRelaye(AClient, Format(u"Trop d'octets en attente (%d, au plus %d)", {ATotal, APlafond}));
  ClientNumeroDeconnecte(AClient);
}

void TCommunicationTcpServeur::RendreOctetsRetenus(TRetenus& ARetenus, std::size_t AOctets) {
  ARetenus.Octets -= AOctets;
  const TypeClientIP* relais = FTable.TrouverDIdent(ARetenus.Relais);
  if (relais && relais->BuffersCommunication[1]) relais->BuffersCommunication[1]->Rendre(AOctets);
}

bool TCommunicationTcpServeur::RetenusARendre(Integer ARelais) {
  for (const auto& [client, retenus] : FRetenus) {
    if (retenus.Suspendu || retenus.Messages.empty()) continue;
    const TypeClientIP* c = FTable.TrouverDIdent(client);
    if (c && c->IdentConnexionParent == ARelais) return true;
  }
  return false;
}

void TCommunicationTcpServeur::RendreRetenus() {
  const Integer relais = FPassage.Connexion;
  if (FRetenus.empty() || FSuspendues.count(relais) != 0 || FInflationsEnCours.count(relais) != 0) return;
  std::vector<Integer> clients;
  for (const auto& [client, retenus] : FRetenus) {
    const TypeClientIP* c = FTable.TrouverDIdent(client);
    if (!retenus.Suspendu && c && c->IdentConnexionParent == relais) clients.push_back(client);
  }
  for (Integer client : clients) {
    // A handler may suspend the client again, or remove it or its relay.
    for (auto it = FRetenus.find(client); it != FRetenus.end() && !it->second.Suspendu; it = FRetenus.find(client)) {
      if (it->second.Messages.empty()) {
        FRetenus.erase(it);
        break;
      }
      auto [adresse, message] = std::move(it->second.Messages.front());
      it->second.Messages.pop_front();
      RendreOctetsRetenus(it->second, message.Parametre.size() + sizeof(TMessageRecu));
      if (!Actif() || !FTable.TrouverDIdent(relais)) return;
      // It speaks for its client: a fault reported meanwhile is the client's.
      bool suite = false;
      {
        const TParlantPourLaPortee pourLeClient(FPassage.Parlant, client);
        suite = TCommunicationIpOrdres::TraiterOrdreReseau(adresse, message);
      }
      if (!suite) {
        FPassage.Interrompu = true;
        return;
      }
    }
  }
}

void TCommunicationTcpServeur::OublierRetenus(Integer AClient) {
  const auto it = FRetenus.find(AClient);
  if (it == FRetenus.end()) return;
  RendreOctetsRetenus(it->second, it->second.Octets);
  FRetenus.erase(it);
}

void TCommunicationTcpServeur::Reprendre(Integer AIdent) {
  if (const auto it = FRetenus.find(AIdent); it != FRetenus.end()) {
    it->second.Suspendu = false;
    // What came meanwhile is handed on in a pass of its relay.
    if (it->second.Messages.empty())
      FRetenus.erase(it);
    else if (const Integer relais = TrouverParentClientConnecte(AIdent))
      PrevoirPassage(relais);
    return;
  }
  if (FSuspendues.erase(AIdent) == 0) return;
  if (const auto it = FSockets.find(AIdent); it != FSockets.end()) it->second->LectureAttendue(true);
  PrevoirPassage(AIdent);
}

bool TCommunicationTcpServeur::AvantTrame(TBufferDynamique& ABuffer, TypeFormatFluxDonnees& AReception,
                                          Cardinal& ATailleMax) {
  const Integer ident = FPassage.Connexion;
  if (ident == 0) return true;
  const TypeClientIP* client = FTable.TrouverDIdent(ident);
  if (!client) return false;  // removed by a handler: its frames go with it
  // Its frames wait for the end of what runs for it elsewhere (Reprendre starts a pass), and
  // behind its message being inflated.
  if (FSuspendues.count(ident) != 0 || FInflationsEnCours.count(ident) != 0) return false;
  TDateTime delai = 0;
  if (BlackList() && !BlackList()->AutoriserEvenement(TexteAdresse(client->Adresse), client->Host, delai)) {
    ABuffer.Clear();
    DeconnecterClient(ident, MDA_AdresseIpBlacklistee, delai);
    return false;
  }
  // A login between two frames changes what the next one is read under.
  AReception = client->InfosFluxDonnees.Format[1];
  ATailleMax = TailleMaxClient(*client);
  if (client->EstLogue() || FPassage.Messages < MessagesParPassageAvantLogin) return true;
  FPassage.Interrompu = true;
  return false;
}

bool TCommunicationTcpServeur::ImportPermis(const TypeClientIP& AClient) {
  return PourDesLogues(AClient) && TailleMaxApresLogin > TailleMaxApresLoginOrdinaire &&
         (!GrandsMessagesPermis || GrandsMessagesPermis(AClient));
}

Cardinal TCommunicationTcpServeur::TailleMaxClient(const TypeClientIP& AClient) {
  // A relay carries the messages of its logged-in clients; it never logs in itself, so its
  // messages keep to the ordinary bound.
  if (!PourDesLogues(AClient)) return TailleMaxAvantLogin;
  if (GrandsMessagesPermis && !GrandsMessagesPermis(AClient)) return std::min(TailleMaxApresLoginOrdinaire, TailleMaxApresLogin);
  return TailleMaxApresLogin;
}

Cardinal TCommunicationTcpServeur::TailleMaxMessage(Cardinal AOrdreID, const Byte* ADebut, std::size_t ATaille,
                                                    Cardinal ATailleMax) const {
  const Cardinal borne = TCommunicationIpOrdres::TailleMaxMessage(AOrdreID, ADebut, ATaille, ATailleMax);
  if (AOrdreID != OrdreRepondreOrdreReseau || !BorneReponse || FPassage.Connexion == 0) return borne;
  // A reply is as long as what was asked of its connection.
  const UInt64 demandee = 15ull + TailleTeteReponseOrdreReseau + BorneReponse(FPassage.Connexion);
  return static_cast<Cardinal>(std::min<UInt64>(borne, demandee));
}

bool TCommunicationTcpServeur::InflerAilleurs(std::unique_ptr<TInflation>& AInflation, const sockaddr_in& AAdresse) {
  const Integer ident = FPassage.Connexion;
  auto socket = FSockets.find(ident);
  TypeClientIP* client = ident ? FTable.TrouverDIdent(ident) : nullptr;
  if (ident == 0 || !client || socket == FSockets.end()) return false;
  // The message is held for its connection from now until it has been handled: it counts in the
  // budget of held bytes as what the connection sent, and one the budget cannot take closes its
  // connection (reported) before anything is inflated.
  const std::size_t retenus = 15 + static_cast<std::size_t>(AInflation->Longueur());
  client->BuffersCommunication[1]->Retenir(retenus);
  // The bound of a whole-base import is above the budget: one message of a login that may import
  // one is admitted on top of the budget when the budget cannot take it, one at a time; other
  // peers hold no more for it.
  if (FAdmis.Connexion == 0 && ImportPermis(*client) && static_cast<UInt64>(std::max<Int64>(*FOctetsTenus, 0)) > BudgetOctets)
    FAdmis = TAdmis{ident, retenus};
  RespecterBudget();
  socket = FSockets.find(ident);
  if (!FTable.TrouverDIdent(ident) || socket == FSockets.end()) return true;
  auto inflation = std::make_shared<TInflationAilleurs>();
  inflation->Connexion = ident;
  inflation->Adresse = AAdresse;
  inflation->Retenus = retenus;
  inflation->Inflation = std::move(AInflation);
  FInflationsEnCours.insert(ident);
  // What it sends meanwhile waits in the system's buffers.
  socket->second->LectureAttendue(false);
  if (!FInflations) FInflations = std::make_unique<TFilTravaux>();
  FInflations->Ajouter(
      [inflation] {
        try {
          inflation->Lu = inflation->Inflation->Finir(inflation->Message);
        } catch (...) {
          inflation->Lu = false;
        }
        inflation->Inflation.reset();
        if (!inflation->Lu) inflation->Message = TMessageRecu();
      },
      // The server frees the thread before it goes: this runs only while it lives.
      [this, inflation] { InflationFinie(*inflation); });
  return true;
}

void TCommunicationTcpServeur::InflationFinie(TInflationAilleurs& AInflation) {
  const Integer ident = AInflation.Connexion;
  FInflationsEnCours.erase(ident);
  // A connection gone took what it held with its queue.
  if (!FTable.TrouverDIdent(ident)) return;
  const auto rendre = [this, ident, &AInflation] {
    AInflation.Message = TMessageRecu();
    if (TypeClientIP* c = FTable.TrouverDIdent(ident)) c->BuffersCommunication[1]->Rendre(AInflation.Retenus);
    if (FAdmis.Connexion == ident) FAdmis = TAdmis{};
    // Megabytes inflated on another thread's arena: given back to the system.
    TRestitutionMemoire::Processus().Demander();
  };
  if (const auto it = FSockets.find(ident); it != FSockets.end() && FSuspendues.count(ident) == 0)
    it->second->LectureAttendue(true);
  if (!AInflation.Lu) {
    // Bytes that do not inflate to the message their header announced: scored as any malformed
    // frame, the frames behind it read as usual.
    const TypeClientIP* c = FTable.TrouverDIdent(ident);
    SignalerMauvaisFormat(AInflation.Adresse, c ? c->Host : String(),
                          Format(u"Exception (%s) pendant le décodége de l'ordre",
                                 {Format(u"Message de %d octets mal compressé", {AInflation.Retenus})}));
  } else if (Actif()) {
    const TPassage precedent = FPassage;
    FPassage = TPassage{ident, 0, false};
    FArretParTraitement = false;
    try {
      TraiterOrdreReseau(AInflation.Adresse, AInflation.Message);
    } catch (const Exception& e) {
      FPassage = precedent;
      rendre();
      GererExceptionSocket(ident, e.ClassName(), e.Message());
      return;
    } catch (const std::exception& e) {
      FPassage = precedent;
      rendre();
      GererExceptionSocket(ident, u"Exception", Utf8Decode(e.what()));
      return;
    }
    FPassage = precedent;
  }
  rendre();
  // The frames that came behind it.
  if (FTable.TrouverDIdent(ident)) PrevoirPassage(ident);
}

void TCommunicationTcpServeur::RepondreOrdreReseauAilleurs(Integer AIdentConnexion, const TypeChaineCourte128& ANomOrdre,
                                                           TBytes AReponse, std::function<void()> AFin) {
  // Its own bytes are counted from here, in place of what was set aside for it; the next of its
  // kind is expected to take as much.
  if (const auto r = FReponsesReservees.find(AIdentConnexion); r != FReponsesReservees.end())
    FTaillesReponsesLongues[r->second.Genre] = AReponse.size();
  LibererReponseLongue(AIdentConnexion);
  const Integer destinataire = TrouverParentClientConnecte(AIdentConnexion);
  const TypeClientIP* client = destinataire ? FTable.TrouverDIdent(destinataire) : nullptr;
  if (!client) {
    if (AFin) AFin();
    return;
  }
  if (TraceActive())
    Tracer(Format(u"TCommunicationIp(%x, %s/#%d).RepondreOrdreReseau (OrdreReseau : %s), préparée à part",
                  {reinterpret_cast<UInt64>(this), NomProtocole(), AIdentConnexion, ANomOrdre.Texte()}));
  struct TPreparation {
    TypeInfosEchange Infos;
    TypeChaineCourte128 Nom;
    TypeFormatFluxDonnees Format;
    TBytes Reponse, Trame;
    bool Faite = false;
  };
  auto preparation = std::make_shared<TPreparation>();
  preparation->Infos = AuClient(AIdentConnexion);
  preparation->Nom = ANomOrdre;
  preparation->Format = client->InfosFluxDonnees.Format[0];
  preparation->Reponse = std::move(AReponse);
  const auto tenus = static_cast<Int64>(preparation->Reponse.size());
  *FOctetsTenus += tenus;
  FOctetsReponsesEnCours += tenus;
  // What is sent to that connection or client meanwhile waits behind the reply (a relay's other
  // clients get theirs).
  const Integer pour = AIdentConnexion;
  ++FEnvoisRetenus[pour].Reponses;
  // Set when it goes first: the reply is dropped unmade.
  auto abandon = std::make_shared<std::atomic<bool>>(false);
  FAbandonsReponses.emplace(pour, abandon);
  if (!FReponsesLongues) FReponsesLongues = std::make_unique<TFilTravaux>();
  FReponsesLongues->Ajouter(
      [preparation, abandon] {
        if (abandon->load()) {
          TBytes().swap(preparation->Reponse);
          return;
        }
        TBytes trame;
        const bool faite =
            TrameReponseOrdreReseau(preparation->Infos, preparation->Nom, std::move(preparation->Reponse), trame, abandon.get());
        if (abandon->load()) return;
        if (faite && preparation->Format.Genre == GFD_Zippees) {
          preparation->Trame = std::move(trame);
          preparation->Faite = true;
        } else {
          preparation->Faite = faite && ChiffrerTrame(trame, preparation->Format, preparation->Trame);
        }
      },
      [this, preparation, destinataire, pour, tenus, abandon, fin = std::move(AFin)] {
        for (auto [a, b] = FAbandonsReponses.equal_range(pour); a != b; ++a)
          if (a->second == abandon) {
            FAbandonsReponses.erase(a);
            break;
          }
        *FOctetsTenus -= tenus;
        FOctetsReponsesEnCours -= tenus;
        // What waited behind the reply leaves after it, once no other hold lasts.
        const std::vector<TBytes> retenues = FinRetenue(pour);
        const TypeClientIP* c = FTable.TrouverDIdent(destinataire);
        // Enveloped under the key it had: a connection that logged in again meanwhile gets nothing,
        // nor a relay whose client is gone.
        if (preparation->Faite && !abandon->load() && c && Actif() && TrouverParentClientConnecte(pour) == destinataire &&
            c->InfosFluxDonnees.Format[0].Genre == preparation->Format.Genre &&
            c->InfosFluxDonnees.Format[0].Cle.Vue() == preparation->Format.Cle.Vue()) {
          FReponsesEnQueue.try_emplace(destinataire, std::chrono::steady_clock::now());
          MettreEnQueue(destinataire, std::move(preparation->Trame));
        }
        TBytes().swap(preparation->Trame);
        Remettre(pour, retenues);
        TRestitutionMemoire::Processus().Demander();
        if (fin) fin();
      });
}

bool TCommunicationTcpServeur::ReserverReponseLongue(Integer AIdentConnexion, Integer AGenre) {
  if (FReponsesReservees.count(AIdentConnexion)) return true;
  const auto taille = FTaillesReponsesLongues.find(AGenre);
  const auto octets = static_cast<Int64>(taille == FTaillesReponsesLongues.end() ? 0 : taille->second);
  const auto tenus = [this] { return static_cast<UInt64>(std::max<Int64>(*FOctetsTenus, 0)); };
  const UInt64 budget = BudgetOctets + FAdmis.Octets;
  // Not counted in what others hold: past the budget with it, only queues that do not leave go,
  // never a peer that reads or sends. Bounded: each turn lets one queue go or ends.
  for (std::size_t tour = 0; tour <= FTable.Count() + FFermetures.size(); ++tour) {
    if (tenus() + static_cast<UInt64>(octets) <= budget) break;
    const Integer figee = QueueFigee();
    if (figee == 0) break;
    if (FFermetures.count(figee)) {
      LibererFermeture(figee);
    } else {
      AbandonnerQueue(figee, Format(u"sa queue ne part pas, et une réponse longue de %d octets va être faite pour la connexion #%d "
                                    u"(%d octets tenus, au plus %d)",
                                    {octets, AIdentConnexion, tenus(), budget}));
    }
  }
  // Queues being read hold the budget: the reply waits for them to leave, so that it rides on top
  // of the budget alone, never on top of other replies still being read.
  if (tenus() > budget) return false;
  // Nor is it made beside another long reply whose peer has not shown yet whether it reads: that
  // one is waited for until its peer reads (it then leaves) or its queue stands still (it then
  // goes above, when the two would pass the budget).
  if (ReponseEnSuspens(AIdentConnexion)) return false;
  FReponsesReservees[AIdentConnexion] = TReponseReservee{AGenre, octets};
  return true;
}

bool TCommunicationTcpServeur::ReponseEnSuspens(Integer AIdentConnexion) {
  const Integer sortie = TrouverParentClientConnecte(AIdentConnexion);
  // Long enough for a peer reading at the least rate waited for to show it reads; a peer that
  // takes a few bytes now and then holds no turn longer.
  const auto delai = std::chrono::milliseconds(QueueFigeeMs) +
                     std::chrono::milliseconds(UInt64{FEcoulements.SeuilLecture} * 1000 / std::max<Cardinal>(OctetsParSecondeLecture, 1));
  const auto maintenant = std::chrono::steady_clock::now();
  for (const auto& [ident, depuis] : FReponsesEnQueue) {
    const TypeClientIP* c = ident == sortie ? nullptr : FTable.TrouverDIdent(ident);
    if (c && c->BuffersCommunication[0] && c->BuffersCommunication[0]->OctetsTenus() > 0 && maintenant - depuis < delai &&
        !FEcoulements.DerniereLecture(ident) && QueueQuiPart(ident))
      return true;
  }
  return false;
}

bool TCommunicationTcpServeur::QueueQuiPart(Integer AIdent) {
  const auto socket = FSockets.find(AIdent);
  return socket != FSockets.end() &&
         FEcoulements.Part(AIdent, socket->second->Descripteur(), std::chrono::milliseconds(QueueFigeeMs), OctetsParSecondeLecture);
}

Integer TCommunicationTcpServeur::QueueFigee() {
  for (const auto& [ident, fermeture] : FFermetures)
    if (fermeture.Queue->OctetsTenus() > 0) return ident;
  const auto [plusLongue, octets] = PlusGrosDesConnexions([&](Integer AIdent, const TypeClientIP& AClient) -> std::size_t {
    if (!AClient.BuffersCommunication[0] || AClient.BuffersCommunication[0]->OctetsTenus() == 0 || PourReponseReservee(AIdent) ||
        QueueQuiPart(AIdent))
      return 0;
    return AClient.BuffersCommunication[0]->OctetsTenus();
  });
  return octets > 0 ? plusLongue : 0;
}

void TCommunicationTcpServeur::LibererReponseLongue(Integer AIdentConnexion) {
  FReponsesReservees.erase(AIdentConnexion);
}

bool TCommunicationTcpServeur::PourReponseReservee(Integer AIdent) {
  for (const auto& [pour, octets] : FReponsesReservees)
    if (pour == AIdent || TrouverParentClientConnecte(pour) == AIdent) return true;
  return false;
}

bool TCommunicationTcpServeur::RetenirEnvois(Integer AIdent) {
  const Integer sortie = TrouverParentClientConnecte(AIdent);
  if (sortie == 0 || !FSockets.count(sortie)) return false;
  ++FEnvoisRetenus[AIdent].Reponses;
  return true;
}

void TCommunicationTcpServeur::EnvoyerRetenus(Integer AIdent) { Remettre(AIdent, PrendreRetenues(AIdent)); }

void TCommunicationTcpServeur::LacherEnvois(Integer AIdent) { Remettre(AIdent, FinRetenue(AIdent)); }

void TCommunicationTcpServeur::Remettre(Integer AIdent, const std::vector<TBytes>& ATrames) {
  if (ATrames.empty()) return;
  const Integer sortie = TrouverParentClientConnecte(AIdent);
  for (const TBytes& t : ATrames) {
    // A relay's own frames wait only behind its own holds.
    if (sortie == AIdent)
      MettreEnQueue(sortie, t);
    else if (sortie != 0)
      EnvoyerDonnees(sortie, t);
  }
}

void TCommunicationTcpServeur::LacherToutesRetenues(Integer AIdent) {
  const auto r = FEnvoisRetenus.find(AIdent);
  if (r == FEnvoisRetenus.end()) return;
  std::vector<TBytes> retenues = PrendreRetenues(AIdent);
  FEnvoisRetenus.erase(r);
  Remettre(AIdent, retenues);
}

void TCommunicationTcpServeur::RetenirTrame(TEnvoisRetenus& ARetenus, const TBytes& ATrame, bool APourLeRelais) {
  ARetenus.Trames.push_back(ATrame);
  ARetenus.PourLeRelais.push_back(APourLeRelais);
  *FOctetsTenus += static_cast<Int64>(ATrame.size());
  RespecterBudget();
}

void TCommunicationTcpServeur::EnvoyerAuClientRelaye(Integer AClient, const TBytes& ATrame) {
  const Integer relais = TrouverParentClientConnecte(AClient);
  const TypeClientIP* r = relais != 0 ? FTable.TrouverDIdent(relais) : nullptr;
  TBytes trame;
  if (!r || !FSockets.count(relais) || !ChiffrerTrame(ATrame, r->InfosFluxDonnees.Format[0], trame)) return;
  if (const auto it = FEnvoisRetenus.find(AClient); it != FEnvoisRetenus.end())
    RetenirTrame(it->second, trame);
  else if (TEnvoisRetenus* retenue = RetenuePourLeRelais(relais))
    RetenirTrame(*retenue, trame, true);
  else
    EnvoyerDonnees(relais, trame);
}

TCommunicationTcpServeur::TEnvoisRetenus* TCommunicationTcpServeur::RetenuePourLeRelais(Integer ARelais) {
  if (!ChangementDeBase) return nullptr;
  // The hold of the one client of the relay held; none when none is, or several are.
  TEnvoisRetenus* retenue = nullptr;
  for (auto& [ident, retenus] : FEnvoisRetenus) {
    const TypeClientIP* c = ident != ARelais ? FTable.TrouverDIdent(ident) : nullptr;
    if (!c || c->IdentConnexionParent != ARelais) continue;
    if (retenue) return nullptr;
    retenue = &retenus;
  }
  return retenue;
}

std::vector<TBytes> TCommunicationTcpServeur::PrendreRetenues(Integer AIdent) {
  std::vector<TBytes> retenues;
  if (const auto r = FEnvoisRetenus.find(AIdent); r != FEnvoisRetenus.end()) {
    retenues.swap(r->second.Trames);
    r->second.PourLeRelais.clear();
  }
  for (const TBytes& t : retenues) *FOctetsTenus -= static_cast<Int64>(t.size());
  return retenues;
}

std::vector<TBytes> TCommunicationTcpServeur::FinRetenue(Integer AIdent) {
  const auto r = FEnvoisRetenus.find(AIdent);
  if (r == FEnvoisRetenus.end() || --r->second.Reponses > 0) return {};
  std::vector<TBytes> retenues = PrendreRetenues(AIdent);
  FEnvoisRetenus.erase(r);
  return retenues;
}

std::size_t TCommunicationTcpServeur::OctetsEnQueue(Integer AIdent) {
  const TypeClientIP* c = FTable.TrouverDIdent(TrouverParentClientConnecte(AIdent));
  return c && c->BuffersCommunication[0] ? static_cast<std::size_t>(c->BuffersCommunication[0]->GetSize()) : 0;
}

void TCommunicationTcpServeur::RefuserEnAttente(Integer AIdent, UInt64 APlafond) {
  TypeClientIP* client = FTable.TrouverDIdent(AIdent);
  if (!client) return;
  const sockaddr_in adresse = client->Adresse;
  const String host = client->Host;
  TBufferDynamique& lus = *client->BuffersCommunication[1];
  const UInt64 enAttente = static_cast<UInt64>(lus.GetSize());
  lus.Clear();
  DeconnecterClient(AIdent, MDA_Aucun);
  TCommunicationIpOrdres::SignalerMauvaisFormat(adresse, host,
                                                Format(u"Trop d'octets en attente (%d, au plus %d)", {enAttente, APlafond}));
}

void TCommunicationTcpServeur::AbandonnerQueue(Integer AIdent, const String& APourquoi) {
  TypeClientIP* client = FTable.TrouverDIdent(AIdent);
  if (!client) return;
  // Peers that never logged in are let go in numbers under a flood: the journal keeps to the others.
  if (!JamaisLogue(*client))
    JournaliserLachee(AIdent, u"QueueAbandonnee", Format(u"%d octets en queue", {client->BuffersCommunication[0]->GetSize()}),
                    APourquoi);
  client->BuffersCommunication[0]->AbandonnerSaufEntame();
  // The rest of a frame begun is what leaves before the notice: not a queue past its bound.
  FPlusLongueTrame[AIdent] = static_cast<std::size_t>(client->BuffersCommunication[0]->GetSize());
  if (TraceActive()) Tracer(Format(u"Queue abandonnée du client #%d : il ne lit pas", {AIdent}));
  // Told to come back: what it missed comes with the base it loads again then.
  DeconnecterClient(AIdent, MDA_DeconnexionParAdministrateurAvantRedemarrage);
}

void TCommunicationTcpServeur::JournaliserLachee(Integer AIdent, const String& AInfos, const String& ACe,
                                                 const String& APourquoi) {
  const TypeClientIP* client = FTable.TrouverDIdent(AIdent);
  if (!client) return;
  char adresse[INET_ADDRSTRLEN] = "?";
  ::inet_ntop(AF_INET, &client->Adresse.sin_addr, adresse, sizeof adresse);
  Journaliser(AInfos, Format(u"Connexion #%d (%s) congédiée, %s : %s", {AIdent, Utf8Decode(adresse), ACe, APourquoi}));
}

void TCommunicationTcpServeur::RespecterBudget() {
  const auto passe = [](const std::shared_ptr<Int64>& ATenus, UInt64 ABudget) {
    return static_cast<UInt64>(std::max<Int64>(*ATenus, 0)) > ABudget;
  };
  // Bounded: each turn closes one connection or ends.
  for (std::size_t tour = 0; tour <= FTable.Count() + FFermetures.size(); ++tour) {
    // The long message admitted comes on top of the budget.
    const UInt64 budget = BudgetOctets + FAdmis.Octets;
    const bool tout = passe(FOctetsTenus, budget);
    const UInt64 part = BudgetAvantLoginOctets();
    const bool partPassee = passe(FOctetsAvantLogin, part);
    if (!tout && !partPassee) return;
    // Those not logged in go first, whichever is passed; a logged-in one only for the whole
    // budget, once they hold nothing. What rides on top of the budget (the long replies being
    // made, the queues being read) lets none of those not logged in go, nor a peer holding a short
    // frame (a login, an ordinary call): past the whole budget with it alone, their share holds
    // those not logged in, and only long frames received go.
    const bool dessusSeul =
        tout && static_cast<UInt64>(std::max<Int64>(*FOctetsTenus - DessusDuBudget(), 0)) <= budget;
    if (!((partPassee || (tout && !dessusSeul)) && LacherPlusGros(true, tout ? budget : part)) &&
        !(tout && LacherPlusGros(false, budget, dessusSeul)))
      return;
  }
}

Int64 TCommunicationTcpServeur::DessusDuBudget() {
  Int64 dessus = FOctetsReponsesEnCours;
  for (const auto& [ident, socket] : FSockets)
    if (const TypeClientIP* c = FTable.TrouverDIdent(ident);
        c && c->BuffersCommunication[0] && c->BuffersCommunication[0]->OctetsTenus() > 0 && QueueQuiPart(ident))
      dessus += static_cast<Int64>(c->BuffersCommunication[0]->OctetsTenus());
  return dessus;
}

bool TCommunicationTcpServeur::LacherPlusGros(bool AAvantLogin, UInt64 APlafond, bool ATramesLonguesSeulement) {
  auto fermeture = FFermetures.end();
  for (auto it = FFermetures.begin(); it != FFermetures.end(); ++it)
    if ((!AAvantLogin || it->second.AvantLogin) && it->second.Queue->OctetsTenus() > 0 &&
        (fermeture == FFermetures.end() || it->second.Queue->OctetsTenus() > fermeture->second.Queue->OctetsTenus()))
      fermeture = it;
  if (fermeture != FFermetures.end()) {
    LibererFermeture(fermeture->first);
    return true;
  }
  Integer plusGros = 0;
  std::size_t recus = 0, queue = 0;
  if (AAvantLogin) {
    for (Integer ident : FAvantLogin) {
      const TypeClientIP* c = FTable.TrouverDIdent(ident);
      if (!c || c->IdentConnexion != c->IdentConnexionParent || !c->BuffersCommunication[0] || !c->BuffersCommunication[1])
        continue;
      const std::size_t r = RecusTenus(ident, *c), q = c->BuffersCommunication[0]->OctetsTenus();
      if (r + q > recus + queue) {
        plusGros = ident;
        recus = r;
        queue = q;
      }
    }
  } else {
    // What peers sent and that waits is theirs to lose first: a reply being sent was asked for.
    // Then the longest queue, those carrying the long reply their peer asked for last.
    // The connection a long reply is being made for keeps what it holds: the reply is what
    // passed the budget.
    std::tie(plusGros, recus) = PlusGrosDesConnexions([this, ATramesLonguesSeulement](Integer AIdent, const TypeClientIP& AClient) {
      const std::size_t r =
          AClient.BuffersCommunication[1] && !PourReponseReservee(AIdent) ? RecusTenus(AIdent, AClient) : 0;
      return ATramesLonguesSeulement && r < TrameCourteAvantLogin ? 0 : r;
    });
    for (const bool demandees : {false, true})
      if (plusGros == 0)
        std::tie(plusGros, queue) = PlusGrosDesConnexions([this, demandees](Integer AIdent, const TypeClientIP& AClient) {
          // A queue being read, however slowly, is never let go: it leaves.
          const bool demandee = FReponsesEnQueue.count(AIdent) != 0;
          return AClient.BuffersCommunication[0] && AClient.BuffersCommunication[0]->OctetsTenus() > 0 &&
                         demandee == demandees && !PourReponseReservee(AIdent) && !QueueQuiPart(AIdent)
                     ? AClient.BuffersCommunication[0]->OctetsTenus()
                     : 0;
        });
  }
  if (plusGros == 0) return false;
  const String pourquoi = Format(u"budget des octets tenus dépassé (%d, au plus %d)", {std::max<Int64>(*FOctetsTenus, 0), APlafond});
  if (recus < queue) {
    AbandonnerQueue(plusGros, pourquoi);
    return true;
  }
  // What a relay holds for its suspended clients is theirs: when that is most of what it
  // received, the client holding the most goes alone.
  Integer client = 0;
  std::size_t retenus = 0, plusRetenus = 0;
  for (const auto& [ident, r] : FRetenus) {
    if (r.Relais != plusGros) continue;
    retenus += r.Octets;
    if (r.Octets > plusRetenus) {
      plusRetenus = r.Octets;
      client = ident;
    }
  }
  if (!AAvantLogin)
    JournaliserLachee(client != 0 && 2 * retenus >= recus ? client : plusGros, u"OctetsTenusDepasses",
                      Format(u"%d octets reçus non traités", {recus}), pourquoi);
  if (client != 0 && 2 * retenus >= recus)
    LacherRetenus(client, plusRetenus, APlafond);
  else
    RefuserEnAttente(plusGros, APlafond);
  return true;
}

std::size_t TCommunicationTcpServeur::RecusTenus(Integer AIdent, const TypeClientIP& AClient) const {
  std::size_t r = AClient.BuffersCommunication[1]->OctetsTenus();
  // The long message admitted beyond the budget does not weigh on its connection.
  if (AIdent == FAdmis.Connexion) r -= std::min(r, FAdmis.Octets);
  return r;
}

std::pair<Integer, std::size_t> TCommunicationTcpServeur::PlusGrosDesConnexions(
    const std::function<std::size_t(Integer, const TypeClientIP&)>& AOctets) {
  std::pair<Integer, std::size_t> plusGros{0, 0};
  for (const auto& [ident, socket] : FSockets)
    if (const TypeClientIP* c = FTable.TrouverDIdent(ident))
      if (const std::size_t n = AOctets(ident, *c); n > plusGros.second) plusGros = {ident, n};
  return plusGros;
}

void TCommunicationTcpServeur::RangerSousCompte(Integer AIdent) {
  const TypeClientIP* c = FTable.TrouverDIdent(AIdent);
  if (!c || c->IdentConnexion != c->IdentConnexionParent || !c->EstLogue() || ImportPermis(*c) ||
      !c->BuffersCommunication[1]) {
    OublierCompte(AIdent);
    return;
  }
  const TCleCompte cle{c->GenreUtilisateur, c->IdentUtilisateur};
  if (const auto it = FCompteDe.find(AIdent); it != FCompteDe.end() && it->second == cle) return;
  OublierCompte(AIdent);
  TCompteOctets& compte = FComptes[cle];
  compte.Connexions.insert(AIdent);
  c->BuffersCommunication[1]->CompterCompte(compte.Octets);
  FCompteDe[AIdent] = cle;
}

void TCommunicationTcpServeur::OublierCompte(Integer AIdent) {
  const auto it = FCompteDe.find(AIdent);
  if (it == FCompteDe.end()) return;
  if (const auto compte = FComptes.find(it->second); compte != FComptes.end()) {
    compte->second.Connexions.erase(AIdent);
    if (compte->second.Connexions.empty()) FComptes.erase(compte);
  }
  if (const TypeClientIP* c = FTable.TrouverDIdent(AIdent); c && c->BuffersCommunication[1])
    c->BuffersCommunication[1]->CompterCompte(nullptr);
  FCompteDe.erase(it);
}

bool TCommunicationTcpServeur::RespecterPartCompte(Integer AIdent) {
  const auto de = FCompteDe.find(AIdent);
  if (de == FCompteDe.end()) return false;
  const TCleCompte cle = de->second;
  const UInt64 part = BudgetCompteOctets();
  bool parti = false;
  // Bounded: each turn closes one of its connections or ends.
  for (;;) {
    const auto compte = FComptes.find(cle);
    if (compte == FComptes.end() || static_cast<UInt64>(std::max<Int64>(*compte->second.Octets, 0)) <= part) break;
    Integer plusGros = 0;
    std::size_t plus = 0;
    for (Integer ident : compte->second.Connexions) {
      const TypeClientIP* c = FTable.TrouverDIdent(ident);
      const std::size_t r = c && c->BuffersCommunication[1] ? c->BuffersCommunication[1]->OctetsTenus() : 0;
      if (r > plus) {
        plus = r;
        plusGros = ident;
      }
    }
    if (plusGros == 0) break;
    parti = parti || plusGros == AIdent;
    RefuserEnAttente(plusGros, part);
    // Gone or not, it holds nothing more under the account.
    OublierCompte(plusGros);
  }
  return parti;
}

void TCommunicationTcpServeur::Classer(Integer AIdent, bool APourDesLogues) {
  TypeClientIP* c = FTable.TrouverDIdent(AIdent);
  if (!c || c->IdentConnexion != c->IdentConnexionParent || APourDesLogues == (FAvantLogin.count(AIdent) == 0)) return;
  for (TBufferDynamique* buffer : c->BuffersCommunication)
    if (buffer) buffer->CompterPart(APourDesLogues ? nullptr : FOctetsAvantLogin);
  if (APourDesLogues) {
    FAvantLogin.erase(AIdent);
    ReprendreAttentePlace();
    return;
  }
  FAvantLogin.insert(AIdent);
  if (EstRelais(*c)) FRelaisSansLogueDepuis[AIdent] = Horloge();
}

std::set<Integer> TCommunicationTcpServeur::RelaisAvec(const std::function<bool(const TypeClientIP&)>& APredicat) {
  std::set<Integer> relais;
  for (Integer ident : FTable.Idents()) {
    const TypeClientIP* c = FTable.TrouverDIdent(ident);
    if (c && c->IdentConnexionParent != ident && APredicat(*c)) relais.insert(c->IdentConnexionParent);
  }
  return relais;
}

void TCommunicationTcpServeur::ClasserTout() {
  const std::set<Integer> avecLogue = RelaisAvec([](const TypeClientIP& AClient) { return AClient.EstLogue(); });
  for (Integer ident : FTable.Idents()) {
    const TypeClientIP* c = FTable.TrouverDIdent(ident);
    if (c && c->IdentConnexionParent == ident) Classer(ident, c->EstLogue() || (EstRelais(*c) && avecLogue.count(ident) != 0));
  }
}

void TCommunicationTcpServeur::NoterTrameEntamee(Integer AIdent, const TBufferDynamique& ABuffer, Integer AAvant) {
  if (!FTable.TrouverDIdent(AIdent) || ABuffer.EstVide()) {
    FTrameEntameeDepuis.erase(AIdent);
  } else if (ABuffer.GetSize() < AAvant || FTrameEntameeDepuis.count(AIdent) == 0) {
    FTrameEntameeDepuis[AIdent] = Horloge();
  }
}

bool TCommunicationTcpServeur::TrameEntameeEchue(const TypeClientIP& AClient, TDateTime AMaintenant) {
  const Integer ident = AClient.IdentConnexion;
  const auto it = FTrameEntameeDepuis.find(ident);
  if (DelaiIdentificationSecondes <= 0 || it == FTrameEntameeDepuis.end()) return false;
  const double age = (AMaintenant - it->second) * SecondesParJour;
  if (age < DelaiIdentificationSecondes) return false;
  // Whole frames waiting their turn (the connection suspended, or behind a message being
  // inflated) are not a frame left unfinished.
  TBufferDynamique* buffer = AClient.BuffersCommunication[1];
  if (!buffer || FSuspendues.count(ident) != 0 || FInflationsEnCours.count(ident) != 0) return false;
  Byte entete[kTailleEnteteTrame];
  Integer recus = 0;
  if (!EnteteEntame(*buffer, entete, recus)) return true;
  const UInt64 longueur = LongueurAnnoncee(entete);
  if (static_cast<UInt64>(recus) >= longueur) return false;
  // A logged-in peer may send a long frame (a whole base): one second more per step of its length.
  if (FAvantLogin.count(ident) != 0) return true;
  return age >= DelaiIdentificationSecondes + static_cast<double>(longueur) / std::max<Cardinal>(OctetsParSecondeTrame, 1);
}

bool TCommunicationTcpServeur::CompterAvantLogin(Integer AParlant) {
  const Integer ident = AParlant != 0 ? AParlant : FPassage.Connexion;
  const TypeClientIP* client = ident ? FTable.TrouverDIdent(ident) : nullptr;
  if (!client || client->EstLogue()) return true;
  ++FPassage.Messages;
  const Int64 seconde = static_cast<Int64>(std::floor(Horloge() * 86400.0));
  TCompteSeconde& compte = FComptesAvantLogin[ident];
  if (compte.Seconde != seconde) compte = TCompteSeconde{seconde, 0};
  if (++compte.Nombre <= MessagesParSecondeAvantLogin) return true;
  const String raison = Format(u"Trop de messages avant login (plus de %d par seconde)", {MessagesParSecondeAvantLogin});
  if (client->IdentConnexion != client->IdentConnexionParent) {
    // A relayed client over its budget goes alone, scored on its own entry.
    FauteClientRelaye(ident, raison);
    ClientNumeroDeconnecte(ident);
    return false;
  }
  const sockaddr_in adresse = client->Adresse;
  const String host = client->Host;
  if (TBufferDynamique* buffer = client->BuffersCommunication[1]) buffer->Clear();
  DeconnecterClient(ident, MDA_Aucun);
  TCommunicationIpOrdres::SignalerMauvaisFormat(adresse, host, raison);
  return false;
}

void TCommunicationTcpServeur::SignalerMauvaisFormat(const sockaddr_in& AAdresse, const String& AMachine,
                                                     const String& ARaison) {
  // The fault of a message a relay carries for one of its clients is that client's.
  const Integer parlant = FPassage.Parlant;
  if (parlant != 0 && parlant != FPassage.Connexion) {
    FauteClientRelaye(parlant, ARaison);
    if (FTable.TrouverDIdent(parlant)) CompterAvantLogin(parlant);
    return;
  }
  TCommunicationIpOrdres::SignalerMauvaisFormat(AAdresse, AMachine, ARaison);
  CompterAvantLogin();
}

void TCommunicationTcpServeur::GererExceptionSocket(Integer AIdent, const String& AClasse, const String& AMessage) {
  DeconnecterClient(AIdent, MDA_Aucun);
  Journaliser(u"GestionExceptionErreurCommunication", Format(u"Exception %s : %s", {AClasse, AMessage}));
}

void TCommunicationTcpServeur::JournaliserManque(int AErreur) {
  Journaliser(u"AcceptationSuspendue",
              Format(u"Connexions en attente : plus de descripteur disponible (%s), acceptation suspendue %d ms à chaque essai",
                     {Utf8Decode(std::strerror(AErreur)), FEcoute ? FEcoute->PauseManqueMs : 0}));
}

void TCommunicationTcpServeur::Journaliser(const String& AInfos, const String& ADetail) {
  Ref<IEcritureJournalEvenements> journal = FJournal;
  if (journal || EssayerObtenirIEcritureJournalEvenements(journal)) journal->Ecrire(u"Base", u"Anomalie", AInfos, ADetail, 1);
}

bool TCommunicationTcpServeur::TraiterOrdreReseau(const sockaddr_in& AAdresse, TMessageRecu& AMessage) {
  // A message names its own connection (0: not known yet) or, from a relay, one of the clients
  // relayed through it; others are dropped. It counts in the budget of the one it speaks for.
  const Integer lue = FPassage.Connexion;
  const Integer nomme = AMessage.InfosEchange.IdentConnexion;
  const Integer parlant = Parlant(nomme);
  // A relay's requests for identifiers keep to a rate of their own (its handler counts those beyond).
  const TypeClientIP* lueClient = lue != 0 ? FTable.TrouverDIdent(lue) : nullptr;
  const bool demandeDeRelais =
      AMessage.OrdreID == OrdreDemanderIdentConnexion && parlant == lue && lueClient && EstRelais(*lueClient);
  if (!demandeDeRelais && !CompterAvantLogin(parlant)) return parlant != lue && FTable.TrouverDIdent(lue) != nullptr;
  if (lue != 0 && nomme != 0 && parlant != nomme) return true;
  // What follows speaks for `parlant`: a fault reported meanwhile is its own.
  const TParlantPourLaPortee pourLeParlant(FPassage.Parlant, parlant);
  if (parlant == lue) return TCommunicationIpOrdres::TraiterOrdreReseau(AAdresse, AMessage);
  // A relay carries its logged-in clients' larger messages: one that is not logged in keeps to
  // the size before login. A client whose own entry is shut out goes, its relay stays.
  const TypeClientIP* client = FTable.TrouverDIdent(parlant);
  if (ExclureSiRefuse(parlant)) return true;
  if (client && !client->EstLogue() && AMessage.Parametre.size() > TailleMaxAvantLogin) {
    SignalerMauvaisFormat(AAdresse, String(),
                          Format(u"Message trop long avant login (%d, au plus %d)",
                                 {Integer(AMessage.Parametre.size()), TailleMaxAvantLogin}));
    return true;
  }
  // A client suspended alone: its messages wait, in order, while the relay's others go on. Its
  // relay saying it left does not: the reply being made for it goes with it, and what waits for
  // the relay behind that reply leaves now, not after a reply no one reads.
  if (AMessage.OrdreID != OrdreDeconnexion && Retenir(parlant, AAdresse, AMessage)) return true;
  return TCommunicationIpOrdres::TraiterOrdreReseau(AAdresse, AMessage);
}

void TCommunicationTcpServeur::DeconnexionSocket(Integer AIdent) {
  const TypeClientIP* client = FTable.TrouverDIdent(AIdent);
  if (!client) return;
  const Integer serveur = client->IdentConnexionServeur;
  if (client->ConnexionPrete) {
    ClientNumeroDeconnecte(AIdent);
  } else {
    FTable.TrouverDIdent(AIdent)->SocketClient = nullptr;
    FSockets.erase(AIdent);
    NotifierChangementsClientsConnectes(client->IdentServeurDonnees, GCTC_Modification, {Infos(*client)});
  }
  if (SurDeconnexion) SurDeconnexion(*this, AIdent, serveur);
}

void TCommunicationTcpServeur::DeconnecterClient(Integer AIdent, TypeModeDeconnexionApplicatif ASignal, TDateTime AParam) {
  const TypeClientIP* client = FTable.TrouverDIdent(AIdent);
  if (!client) return;
  // The notice is queued, never waited for: the socket closes once it has left.
  bool notice = false;
  if (ASignal != MDA_Aucun && (!JamaisLogue(*client) || PourDesLogues(*client)) && NoticePermise(client->Adresse)) {
    LacherToutesRetenues(AIdent);
    SignalerArretImminent(AuClient(AIdent), ASignal, AParam);
    notice = true;
  }
  client = FTable.TrouverDIdent(AIdent);
  if (!client || client->IdentConnexion != client->IdentConnexionParent) return;
  if (notice && FSockets.count(AIdent) != 0) {
    FermerApresEnvoi(AIdent);
  } else if (const auto it = FSockets.find(AIdent); it != FSockets.end()) {
    it->second->Fermer();
  }
  DeconnexionSocket(AIdent);
}

bool TCommunicationTcpServeur::NoticePermise(const sockaddr_in& AAdresse) {
  const TDateTime maintenant = Horloge();
  TDateTime& derniere = FNoticesParAdresse[AAdresse.sin_addr.s_addr];
  if (derniere != 0 && (maintenant - derniere) * SecondesParJour < DelaiNoticesParAdresseSecondes) return false;
  derniere = maintenant;
  return true;
}

void TCommunicationTcpServeur::FermerApresEnvoi(Integer AIdent) {
  const auto it = FSockets.find(AIdent);
  TypeClientIP* c = FTable.TrouverDIdent(AIdent);
  if (it == FSockets.end() || !c) return;
  TFermeture fermeture;
  fermeture.Socket = std::move(it->second);
  FSockets.erase(it);
  c->BuffersCommunication[0]->AddRef();
  fermeture.Queue.reset(c->BuffersCommunication[0]);
  fermeture.Limite = Horloge() + static_cast<double>(DelaiFermetureSecondes) / SecondesParJour;
  fermeture.AvantLogin = FAvantLogin.count(AIdent) != 0;
  TSocketConnexion& socket = *fermeture.Socket;
  // What the peer still sends is read and dropped: unread bytes would make the close a reset.
  socket.SetOnLecture([descripteur = socket.Descripteur()] {
    Byte poubelle[4096];
    for (int i = 0; i < 16 && recv(descripteur, poubelle, sizeof poubelle, MSG_DONTWAIT) > 0; ++i) {
    }
  });
  socket.SetOnEcriture([this, AIdent] { ViderFermeture(AIdent); });
  socket.SetOnFermeture([this, AIdent](int) {
    TApplication::PosterAppel([this, AIdent, vivant = std::weak_ptr<bool>(FVivant)] {
      if (!vivant.expired()) LibererFermeture(AIdent);
    });
  });
  FFermetures[AIdent] = std::move(fermeture);
  FTimerFermetures->SetEnabled(true);
  ViderFermeture(AIdent);
}

void TCommunicationTcpServeur::ViderFermeture(Integer AIdent) {
  const auto it = FFermetures.find(AIdent);
  if (it == FFermetures.end() || !it->second.Socket->Ouverte()) return;
  TSocketConnexion& socket = *it->second.Socket;
  bool echec = false;
  it->second.Queue->EcrireAvec([&](const Byte* ADonnees, Integer ATaille) -> Int64 {
    const long n = socket.Envoyer(ADonnees, static_cast<std::size_t>(ATaille));
    echec = echec || n < 0;
    return n;
  });
  if (echec) {
    // Freed outside the socket's own notification.
    TApplication::PosterAppel([this, AIdent, vivant = std::weak_ptr<bool>(FVivant)] {
      if (!vivant.expired()) LibererFermeture(AIdent);
    });
    return;
  }
  const bool reste = !it->second.Queue->EstVide();
  socket.EcritureAttendue(reste);
  if (!reste) socket.FinEnvoi();
}

void TCommunicationTcpServeur::LibererFermeture(Integer AIdent) {
  if (FFermetures.erase(AIdent) != 0 && !FTable.TrouverDIdent(AIdent)) FIdentConnexion.Rendre(AIdent);
  if (FFermetures.empty()) FTimerFermetures->SetEnabled(false);
  ReprendreAttentePlace();
}

void TCommunicationTcpServeur::ClientNumeroDeconnecte(Integer AIdent) {
  const TypeClientIP* demande = FTable.TrouverDIdent(AIdent);
  if (!demande) return;
  const Cardinal serveurDonnees = demande->IdentServeurDonnees;
  const Integer parent = demande->IdentConnexionParent;
  TypeTableauInfosConnexions supprimes;
  std::vector<std::pair<Integer, TBytes>> aRemettre;
  std::function<void(Integer)> supprimer = [&](Integer AIdentCourant) {
    for (Integer enfant : FTable.ClientsRelayes(AIdentCourant)) supprimer(enfant);
    TypeClientIP* c = FTable.TrouverDIdent(AIdentCourant);
    if (!c) return;
    supprimes.push_back(Infos(*c));
    if (TraceActive()) Tracer(Format(u"Suppression du client #%d --->", {AIdentCourant}));
    const Integer serveur = c->IdentConnexionServeur, parentCourant = c->IdentConnexionParent;
    OublierCompte(AIdentCourant);
    FReponsesEnQueue.erase(AIdentCourant);
    // A long reply not made yet for it is dropped.
    for (auto [a, b] = FAbandonsReponses.equal_range(AIdentCourant); a != b; ++a) a->second->store(true);
    ++FPartiesDepuisControle;
    c->LibererBuffers();
    FTable.Supprimer(AIdentCourant);
    FSockets.erase(AIdentCourant);
    // Its identifier is free again once its socket is gone too.
    if (FFermetures.count(AIdentCourant) == 0) FIdentConnexion.Rendre(AIdentCourant);
    FComptesAvantLogin.erase(AIdentCourant);
    FPlusLongueTrame.erase(AIdentCourant);
    FEcoulements.Oublier(AIdentCourant);
    FInflationsEnCours.erase(AIdentCourant);
    if (FAdmis.Connexion == AIdentCourant) FAdmis = TAdmis{};
    FLogueesUneFois.erase(AIdentCourant);
    RendrePlaceAvantLogin(AIdentCourant);
    FPlacesRelayees.Liberer(AIdentCourant);
    FSuspendues.erase(AIdentCourant);
    OublierRetenus(AIdentCourant);
    // Its frames held are dropped but its relay's (for its other clients too), which leave once it
    // is gone; the hold itself ends with its holder.
    if (const auto r = FEnvoisRetenus.find(AIdentCourant); r != FEnvoisRetenus.end() && parentCourant != AIdentCourant) {
      const std::vector<bool> pourLeRelais = r->second.PourLeRelais;
      std::vector<TBytes> trames = PrendreRetenues(AIdentCourant);
      for (std::size_t i = 0; i < trames.size() && i < pourLeRelais.size(); ++i)
        if (pourLeRelais[i]) aRemettre.emplace_back(parentCourant, std::move(trames[i]));
    } else {
      PrendreRetenues(AIdentCourant);
    }
    FRelaisSansLogueDepuis.erase(AIdentCourant);
    FAvantLogin.erase(AIdentCourant);
    FTrameEntameeDepuis.erase(AIdentCourant);
    FJetonsIdentifiants.erase(AIdentCourant);
    if (SurSuppressionInfosDistant) SurSuppressionInfosDistant(AIdentCourant, serveur);
  };
  supprimer(AIdent);
  for (auto& [relais, trame] : aRemettre) EnvoyerDonnees(relais, trame);
  // Those gone leave the waiting list there too.
  ReprendreAttentePlace();
  // A relay's last logged-in client gone: its delays run from now.
  if (const TypeClientIP* relais = parent != AIdent ? FTable.TrouverDIdent(parent) : nullptr)
    Classer(parent, PourDesLogues(*relais));
  NotifierChangementsClientsConnectes(serveurDonnees, GCTC_Suppression, supprimes);
}

Integer TCommunicationTcpServeur::TrouverParentClientConnecte(Integer AIdent) {
  // Bounded walk: a loop of parents ends the search.
  for (std::size_t pas = 0; pas <= FTable.Count(); ++pas) {
    const TypeClientIP* c = FTable.TrouverDIdent(AIdent);
    if (!c) return 0;
    if (c->IdentConnexionParent == c->IdentConnexion) return AIdent;
    AIdent = c->IdentConnexionParent;
  }
  return 0;
}

std::vector<Integer> TCommunicationTcpServeur::Destinataires(const TypeInfosEchange& AInfosEchange) {
  std::vector<Integer> aPart;
  std::vector<Integer> destinataires = Destinataires(AInfosEchange, aPart);
  for (Integer client : aPart) {
    const Integer relais = TrouverParentClientConnecte(client);
    if (relais != 0 && std::find(destinataires.begin(), destinataires.end(), relais) == destinataires.end())
      destinataires.push_back(relais);
  }
  return destinataires;
}

std::vector<Integer> TCommunicationTcpServeur::Destinataires(const TypeInfosEchange& AInfosEchange, std::vector<Integer>& AAPart) {
  std::vector<Integer> destinataires;
  const Integer genre = static_cast<Integer>(AInfosEchange.Genre);
  if (AInfosEchange.Genre == GE_Unique) {
    if (const Integer parent = TrouverParentClientConnecte(AInfosEchange.IdentConnexion)) destinataires.push_back(parent);
  } else if (AInfosEchange.Genre != GE_Diffusion && genre <= 7) {
    const auto duGenre = [&](const TypeClientIP& c) {
      switch (AInfosEchange.Genre) {
        case GE_TousLogues:
        case GE_TousLoguesSauf:
          return c.EstLogue();
        case GE_TousLoguesAvecBasePublieeDemandee:
          return c.EstLogue() && c.GenreBaseDemandee == GBD_BasePubliee;
        case GE_TousPointNetLoguesEnService:
          return c.GenreClientLogue() == GP_ServeurHttp && c.GenreBaseDemandee == GBD_BasePubliee;
        default:
          return true;
      }
    };
    const auto filtre = [&](const TypeClientIP& c) { return !FiltreDiffusion || FiltreDiffusion(c); };
    const bool pourLogues = AInfosEchange.Genre != GE_TousConnectes && AInfosEchange.Genre != GE_TousConnectesSauf;
    for (Integer ident : FTable.Idents()) {
      const TypeClientIP& c = *FTable.TrouverDIdent(ident);
      if (c.IdentConnexion != c.IdentConnexionParent || ident == AInfosEchange.IdentConnexion) continue;
      // A message to all connections reaches a relay as the connection it is.
      if (!pourLogues || !EstRelais(c)) {
        if (duGenre(c) && filtre(c)) destinataires.push_back(ident);
        continue;
      }
      // A relay never logs in: it gets, once, what its clients may receive, or, when the filter
      // keeps some of them only or one of those kept is held, nothing, those kept getting it apart;
      // a change of the base behind one client held waits behind it (RetenuePourLeRelais).
      const bool derriereLeRetenu = RetenuePourLeRelais(ident) != nullptr;
      std::vector<Integer> gardes;
      bool tous = true;
      FTable.PourClientsRelayes(ident, [&](Integer AEnfant) {
        const TypeClientIP* e = FTable.TrouverDIdent(AEnfant);
        if (!e || AEnfant == AInfosEchange.IdentConnexion || !duGenre(*e)) return;
        if (!filtre(*e)) {
          tous = false;
          return;
        }
        gardes.push_back(AEnfant);
        if (!derriereLeRetenu && FEnvoisRetenus.count(AEnfant) != 0) tous = false;
      });
      if (gardes.empty()) continue;
      if (tous)
        destinataires.push_back(ident);
      else
        AAPart.insert(AAPart.end(), gardes.begin(), gardes.end());
    }
  }
  return destinataires;
}

void TCommunicationTcpServeur::EnvoyerTrame(const TypeInfosEchange& AInfosEchange, const TBytes& ATrame,
                                            const TTrameAPart& ATrameAPart) {
  std::vector<Integer> aPart;
  for (Integer ident : Destinataires(AInfosEchange, aPart)) {
    if (AInfosEchange.Genre == GE_Unique && ident != AInfosEchange.IdentConnexion) {
      EnvoyerAuClientRelaye(AInfosEchange.IdentConnexion, ATrame);
      continue;
    }
    const TypeClientIP* c = FTable.TrouverDIdent(ident);
    if (!c) continue;
    TBytes trame;
    if (!ChiffrerTrame(ATrame, c->InfosFluxDonnees.Format[0], trame)) continue;
    if (TEnvoisRetenus* retenue = EstRelais(*c) ? RetenuePourLeRelais(ident) : nullptr)
      RetenirTrame(*retenue, trame, true);
    else
      EnvoyerDonnees(ident, trame);
  }
  for (Integer client : aPart) {
    TBytes trame;
    if (ATrameAPart && ATrameAPart(client, trame)) EnvoyerAuClientRelaye(client, trame);
  }
}

bool TCommunicationTcpServeur::ViderQueue(Integer AIdent, bool ANotification) {
  TypeClientIP* c = FTable.TrouverDIdent(AIdent);
  const auto it = FSockets.find(AIdent);
  if (!c || it == FSockets.end()) return true;
  TSocketConnexion& socket = *it->second;
  bool echec = false, envoye = false;
  int erreur = 0;
  c->BuffersCommunication[0]->EcrireAvec([&](const Byte* ADonnees, Integer ATaille) -> Int64 {
    const long n = socket.Envoyer(ADonnees, static_cast<std::size_t>(ATaille));
    if (n < 0) {
      echec = true;
      erreur = errno;
    }
    envoye = envoye || n > 0;
    return n;
  });
  if (echec) {
    if (envoye) FEcoulements.NoterEnvoi(AIdent, socket.Descripteur(), false);
    SignalerErreurSocket(AIdent, eeSend, erreur);
    return false;
  }
  const bool reste = !c->BuffersCommunication[0]->EstVide();
  // What its peer acknowledged is read once its socket is full (the mark its reading is measured
  // from) and at each write notification after: never for a send that left nothing waiting.
  if (envoye) FEcoulements.NoterEnvoi(AIdent, socket.Descripteur(), ANotification || reste);
  socket.EcritureAttendue(reste);
  if (!reste) FReponsesEnQueue.erase(AIdent);
  return true;
}

void TCommunicationTcpServeur::EnvoyerDonnees(Integer AIdent, const TBytes& ADonnees) {
  TypeClientIP* c = FTable.TrouverDIdent(AIdent);
  if (!c || !FSockets.count(AIdent)) return;
  // Behind a long reply being made or while held: it leaves after (RepondreOrdreReseauAilleurs).
  if (auto r = FEnvoisRetenus.find(AIdent); r != FEnvoisRetenus.end()) {
    RetenirTrame(r->second, ADonnees);
    return;
  }
  MettreEnQueue(AIdent, ADonnees);
}

UInt64 TCommunicationTcpServeur::QueueMaxDe(Integer AIdent) const {
  const UInt64 clients = FTable.NbClientsRelayes(AIdent);
  return std::max<UInt64>(QueueMaxOctets, std::min<UInt64>(static_cast<UInt64>(QueueMaxOctets) * (1 + clients), BudgetOctets));
}

void TCommunicationTcpServeur::MettreEnQueue(Integer AIdent, TBytes ADonnees) {
  TypeClientIP* c = FTable.TrouverDIdent(AIdent);
  if (!c || !FSockets.count(AIdent)) return;
  FTimerKeepAlive->SetEnabled(false);
  TBufferDynamique& queue = *c->BuffersCommunication[0];
  std::size_t& plusLongue = FPlusLongueTrame[AIdent];
  if (queue.EstVide()) {
    plusLongue = 0;
    FEcoulements.Recommencer(AIdent);
  }
  plusLongue = std::max(plusLongue, ADonnees.size());
  const std::size_t longue = plusLongue;
  // Queued bytes leave first: the new ones go behind them.
  queue.Ajouter(std::move(ADonnees));
  if (!ViderQueue(AIdent)) {
    // A send failing midway leaves the peer with a cut frame: the connection is closed.
    DeconnecterClient(AIdent, MDA_Aucun);
  } else if (static_cast<UInt64>(queue.GetSize()) > QueueMaxDe(AIdent) + longue) {
    // A peer that does not read: one long frame (a whole base) may wait, and a few megabytes behind it.
    AbandonnerQueue(AIdent, Format(u"sa queue passe sa borne (%d octets au plus au-delà de sa plus longue trame)",
                                   {QueueMaxDe(AIdent)}));
  } else {
    RespecterBudget();
  }
  FTimerKeepAlive->SetEnabled(KeepAlive && Actif());
}

Integer TCommunicationTcpServeur::SignalerErreurSocket(Integer AIdent, TErrorEvent AEvenement, Integer ACode) {
  FCodeErreur = ACode;
  FErreurEvenement = AEvenement;
  const auto it = FSockets.find(AIdent);
  if (SurErreurSocket) SurErreurSocket(*this, it == FSockets.end() ? nullptr : it->second.get(), AEvenement, FCodeErreur);
  return FCodeErreur;
}

Integer TCommunicationTcpServeur::ConnexionDeSocket(const TSocketConnexion* ASocket) {
  if (!ASocket) return 0;
  for (const auto& [ident, socket] : FSockets)
    if (socket.get() == ASocket) return ident;
  return 0;
}

bool TCommunicationTcpServeur::ModifierClientConnecteAvecNotifications(Integer AIdent, const TypeClientIP& AClient,
                                                                      bool ANotifier) {
  TypeClientIP* c = FTable.TrouverDIdent(AIdent);
  if (!c) return false;
  TSocketConnexion* socket = c->SocketClient;
  TBufferDynamique* buffers[2] = {c->BuffersCommunication[0], c->BuffersCommunication[1]};
  const Integer parent = c->IdentConnexionParent;
  *c = AClient;
  // What the transport owns stays its own.
  c->IdentConnexion = AIdent;
  c->IdentConnexionParent = parent;
  c->SocketClient = socket;
  c->BuffersCommunication[0] = buffers[0];
  c->BuffersCommunication[1] = buffers[1];
  if (c->TraitementLongEnCours) FTraitementsLongsClients.insert(AIdent);
  // A login gives the budget of the connection before login back (a kept connection logging in
  // again starts afresh).
  if (c->EstLogue()) {
    FLogueesUneFois.insert(AIdent);
    RendrePlaceAvantLogin(AIdent);
    FPlacesRelayees.Liberer(AIdent);
    FComptesAvantLogin.erase(AIdent);
    // A relay never logs in: the penalty charged at its connection comes back once a client of
    // its logged in through it.
    TypeClientIP* relais = parent != AIdent ? FTable.TrouverDIdent(parent) : nullptr;
    if (parent == AIdent || relais) NoterAdresseLoguee((relais ? relais : c)->Adresse.sin_addr.s_addr, *c);
    if (relais && EstRelais(*relais) && relais->PointsBlackListageConnexionARecuperer && BlackList()) {
      relais->PointsBlackListageConnexionARecuperer = false;
      BlackList()->EnregistrerResultatEvenement(u"Authentification", TexteAdresse(relais->Adresse), relais->Host, false,
                                                u"Authetification");
    }
  }
  // A login or a logout moves the bytes of the connection it speaks through in or out of the
  // share of those not logged in.
  const Integer haut = TrouverParentClientConnecte(AIdent);
  if (const TypeClientIP* h = haut ? FTable.TrouverDIdent(haut) : nullptr) Classer(haut, PourDesLogues(*h));
  RangerSousCompte(AIdent);
  if (ANotifier) NotifierChangementsClientsConnectes(c->IdentServeurDonnees, GCTC_Modification, {Infos(*c)});
  return true;
}

void TCommunicationTcpServeur::GestionGenreBaseDemandee(Integer AIdentConnexion, TypeGenreBaseDemandee AGenre,
                                                       const String& ANomBase) {
  TypeClientIP* c = FTable.TrouverDIdent(AIdentConnexion);
  if (!c) return;
  c->GenreBaseDemandee = AGenre;
  c->StrBaseDemandee = ANomBase;
  NotifierChangementsClientsConnectes(c->IdentServeurDonnees, GCTC_Modification, {Infos(*c)});
}

void TCommunicationTcpServeur::JournaliserRefusAcceptation(TDateTime AMaintenant) {
  // At the first check after refusals, then at most once a minute, however many come.
  FRefusAcceptationAJournaliser += FLimiteAcceptations.PrendreRefusRecents();
  if (FAccueil) FRefusAcceptationAJournaliser += FAccueil->PrendreRefusRecents();
  if (FRefusAcceptationAJournaliser == 0 ||
      (FRefusAcceptationJournalise != 0 && (AMaintenant - FRefusAcceptationJournalise) * SecondesParJour < 60))
    return;
  Journaliser(u"AcceptationsRefusees",
              Format(u"%d connexions refusées dès l'acceptation : cadence de connexion dépassée (par source ou en tout)",
                     {static_cast<Integer>(std::min<UInt64>(FRefusAcceptationAJournaliser, 0x7FFFFFFF))}));
  FRefusAcceptationAJournaliser = 0;
  FRefusAcceptationJournalise = AMaintenant;
}

void TCommunicationTcpServeur::RendreApresAffluence() {
  // Many connections went since the last check (a flood of peers that never logged in): the heap
  // they used goes back to the system instead of staying resident.
  if (FPartiesDepuisControle >= 256) TRestitutionMemoire::Processus().Demander();
  FPartiesDepuisControle = 0;
}

void TCommunicationTcpServeur::ControlerActiviteClients() {
  const TDateTime maintenant = Horloge();
  JournaliserRefusAcceptation(maintenant);
  const UInt64 muettes = FAccueil ? FAccueil->PrendreFermeesSilencieuses() : 0;
  if (muettes != 0 && SurConnexionsMuettes) {
    TypeSourcesMuettes sources;
    for (const auto& [adresse, nombre] : FSourcesMuettes.Premiers(kSourcesMuettesNommees)) {
      TSourceMuette s;
      s.Adresse.sin_family = AF_INET;
      s.Adresse.sin_addr.s_addr = adresse;
      s.Connexions = std::min(nombre, muettes);
      sources.push_back(s);
    }
    SurConnexionsMuettes(muettes, sources);
  }
  FSourcesMuettes.Vider();
  // They went too: a flood of them gives its heap back as the table's departures do (the intake's
  // records and buffers, the charges and their bookkeeping here).
  FPartiesDepuisControle += static_cast<std::size_t>(std::min<UInt64>(muettes, 1u << 30));
  RendreApresAffluence();
  std::erase_if(FNoticesParAdresse, [&](const auto& ANotice) {
    return (maintenant - ANotice.second) * SecondesParJour >= DelaiNoticesParAdresseSecondes;
  });
  ClasserTout();
  const std::set<Integer> avecIdentifie =
      RelaisAvec([](const TypeClientIP& AClient) { return AClient.GenreClientIdentifie != GP_Inconnu; });
  for (Integer ident : FTable.Idents()) {
    TypeClientIP* c = FTable.TrouverDIdent(ident);
    if (!c) continue;
    // A relay never logs in itself: while none of its clients is logged in, it has the delays of a
    // direct connection, identified once one of its clients is, from its connection or from its
    // last logged-in client's going. Its clients have the delays of direct connections.
    const bool direct = c->IdentConnexion == c->IdentConnexionParent;
    const bool avantLogin = direct ? FAvantLogin.count(ident) != 0 : !c->EstLogue();
    if (avantLogin) {
      const bool relais = direct && EstRelais(*c);
      const auto depuis = relais ? FRelaisSansLogueDepuis.find(ident) : FRelaisSansLogueDepuis.end();
      const bool jamaisLogue = relais ? depuis == FRelaisSansLogueDepuis.end() : JamaisLogue(*c);
      const bool identifie = relais ? avecIdentifie.count(ident) != 0 : c->GenreClientIdentifie != GP_Inconnu;
      TDateTime debut = c->HeureConnexion;
      if (depuis != FRelaisSansLogueDepuis.end()) debut = std::max(debut, depuis->second);
      const double age = (maintenant - debut) * SecondesParJour;
      if ((DelaiLoginSecondes > 0 && age >= DelaiLoginSecondes) ||
          (DelaiIdentificationSecondes > 0 && jamaisLogue && !identifie && age >= DelaiIdentificationSecondes)) {
        if (direct)
          DeconnecterClient(ident, MDA_Aucun);
        else
          ClientNumeroDeconnecte(ident);
        continue;
      }
    }
    // A frame begun and not whole within its delay (longer once logged in).
    if (direct && TrameEntameeEchue(*c, maintenant)) {
      DeconnecterClient(ident, MDA_Aucun);
      continue;
    }
    if (!FDeconnecterClientsMorts) continue;
    if (c->CompteurActivite > 0)
      --c->CompteurActivite;
    else
      DeconnecterClient(ident, MDA_Aucun);
  }
}

void TCommunicationTcpServeur::EnvoyerIdentConnexion(Integer AIdentConnexion, Integer AIdentLocal, Integer AIdentFinal,
                                                     Cardinal AIdentSrvDonnees, Integer AIdentControleur) {
  // The intake told a direct connection its identifier already.
  if (FIdentDejaDonne != 0 && AIdentConnexion == FIdentDejaDonne && AIdentLocal == 0) return;
  Byte p[16];
  TrameIdentConnexion(AIdentLocal, AIdentFinal, AIdentSrvDonnees, AIdentControleur, p);
  EnvoyerOrdreRecord(AuClient(AIdentConnexion), OrdreIdentConnexion, p, sizeof p);
}
