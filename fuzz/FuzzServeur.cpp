// libFuzzer target of the controller's server object as a peer that never logged in reaches it:
// each input is one new loopback connection to a TKvServeurControleur (the login manager over a
// small user base of the tests, the controller's accepted orders, a blacklist) that sends the
// messages the input describes, then closes its side; the loop runs until the server has dropped
// the connection. A second connection, logged in for real at start, watches.
// The oracle: while it exists the connection is never logged in, the tables of the base never
// change, and the watching connection's record stays as it was.
//
// An input is a sequence of messages, each a kind byte (modulo 4) and its content:
//   0  raw bytes: u16 n, n bytes sent as they are (frames of any shape);
//   1  one message: u32 order, u16 n, payload, in a compressed frame, from this connection;
//   2  a network order: u8 head (index, modulo, in the list of class names below), u8 flags (bit 0:
//      the reply head 0x70004; bit 1: interlocutor 0 instead of 8), u16 n, the order bytes (the
//      reply-expected Boolean, then the order as written, its class name first);
//   3  a real identification: u8 user (modulo the logins below), u8 (bit 0: the servers' form,
//      "INV" then the login), under the head TDemanderIdentification.
// Run with SOLVARA_ECRIRE_GRAINES=<folder>, it writes its seeds there (fuzz/seeds-serveur) and
// stops.
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>

#include "comm/login/OrdresLogin.h"
#include "comm/ordres/TransportOrdres.h"
#include "comm/serveur/CommandesChargementBase.h"
#include "tests/comm/BancLoginEssai.h"
#include "tests/comm/SequenceLoginEssai.h"
#include "userbase/transfert/CommandesBaseUtilisateurs.h"

using namespace essai;

namespace {

// The heads a network order may carry: the login orders, the controller's other accepted
// requests, the service call, the exception reply, and a name no class has.
const std::vector<String>& NomsOrdres() {
  static const std::vector<String> noms = {
      u"TDemanderIdentification", u"TDemanderAuthentification", u"TSeLoguer", u"TSeDeloguer",
      u"TSignalerReponseIdentificationClient", u"TSignalerReponseAuthentificationClient",
      u"TSignalerReponseLoginClient", u"TSignalerClientDelogue", u"TSignalerReconnexion",
      u"TCommandeModificationChargementBase", u"TCommandeSignalerDechargementBase",
      u"TCommandeRecupererBaseUtilisateurs", u"TCommandeFichierProfils", u"TOrdreInvocationService",
      u"TOrdreDeclencherException", u"TOrdreInconnu"};
  return noms;
}

// The logins a real identification may name (the guest is never identified).
const std::vector<String>& Logins() {
  static const std::vector<String> logins = {u"admin", u"consult", u"SPR", u"INV", u"nomdp", u"personne"};
  return logins;
}

void Pomper() { BancLogin::Pomper(); }

// The fields of a record that say who it is and what it may do.
auto Empreinte(const TypeClientIP& A) {
  auto texte = [](const auto& AValeur) { return AValeur.EstVide() ? String(u"-") : AValeur.GetValeur(); };
  return std::make_tuple(A.Statut, A.GenreClient, A.IdentUtilisateur, A.IdentEtendu, A.GenreUtilisateur,
                         texte(A.Login), texte(A.LoginEtendu), A.StrIdentiteClient, A.InfosFluxDonnees.Format[0].Genre,
                         A.InfosFluxDonnees.Format[0].Cle.Texte(), A.InfosFluxDonnees.Format[1].Genre,
                         A.InfosFluxDonnees.Format[1].Cle.Texte(), A.EnService, A.GenreBaseDemandee,
                         A.TraitementLongEnCours, A.IdentServeurDonnees, A.IdentConnexionParent,
                         std::string(reinterpret_cast<const char*>(A.Challenge), sizeof A.Challenge),
                         std::string(reinterpret_cast<const char*>(A.Masque), sizeof A.Masque));
}
using TEmpreinte = decltype(Empreinte(TypeClientIP{}));

struct Banc : BancLogin {
  std::unique_ptr<ClientBloquant> Temoin;
  Integer IdentTemoin = 0;
  TEmpreinte EmpreinteTemoin;

  Banc() {
    if (!Actif) std::abort();
    DeclarerOrdresLogin();
    AccepterCommandesBaseUtilisateurs();
    TSingletonDictionnaireExtensions::AjouterExtension(IServeur::iid, static_cast<IServeur*>(Kv.get()));
    BlackListe.DeclarerEvenement(u"Identification", false, true, 10, 3);
    BlackListe.DeclarerEvenement(u"Authentification", false, true, 100, 20);
    LoguerTemoin();
  }

  // The watching connection: an administrator logged in for real, its key kept.
  void LoguerTemoin() {
    Temoin = std::make_unique<ClientBloquant>(Tcp().PortNum(), Pomper);
    const auto ident = AnnoncerClient(*Temoin);
    if (!ident) std::abort();
    IdentTemoin = *ident;
    ClientLogin etat;
    etat.CleIdentifiants = CleIdentifiants(u"admin", u"secret", u"", u"");
    TDemanderIdentification id;
    const Octets blocId = etat.BlocIdentification(u"admin");
    id.Bloc = TBytes(blocId.begin(), blocId.end());
    const auto rid = Temoin->Demander(IdentTemoin, id);
    if (!rid) std::abort();
    const auto bloc = etat.BlocAuthentification(LireReponseIdentification(rid->Corps).Challenge);
    if (!bloc) std::abort();
    TDemanderAuthentification au;
    au.Bloc = TBytes(bloc->begin(), bloc->end());
    const auto rau = Temoin->Demander(IdentTemoin, au);
    if (!rau) std::abort();
    Temoin->Cle = LireReponseAuthentification(rau->Corps).Cle;
    TSeLoguer lo;
    const auto rlo = Temoin->Demander(IdentTemoin, lo);
    const TypeClientIP* r = Tcp().TableClientConnecte().TrouverDIdent(IdentTemoin);
    if (!rlo || r == nullptr || !r->EstLogue()) std::abort();
    EmpreinteTemoin = Empreinte(*r);
  }

  Cardinal ChangementsBase() const {
    Cardinal n = 0;
    for (TXiClientServeur_* t : Base.Base->TBaseXi::Tables()) n += t->NombreChangements();
    return n;
  }
};

Banc& LeBanc() {
  static Banc* banc = new Banc;  // lives as long as the process: the loop may still call into it
  return *banc;
}

// Reads the input's messages one after the other; each gives the bytes to send.
class Lecteur {
 public:
  Lecteur(const uint8_t* AData, size_t ATaille) : FData(AData), FFin(AData + ATaille) {}
  bool Fini() const { return FData >= FFin; }
  uint8_t Octet() { return Fini() ? 0 : *FData++; }
  uint32_t Entier(int AOctets) {
    uint32_t v = 0;
    for (int i = 0; i < AOctets; ++i) v |= uint32_t(Octet()) << (8 * i);
    return v;
  }
  Octets Bloc() {
    const std::size_t n = std::min<std::size_t>(Entier(2), std::size_t(FFin - FData));
    Octets b(FData, FData + n);
    FData += n;
    return b;
  }

 private:
  const uint8_t* FData;
  const uint8_t* FFin;
};

Octets OrdreReseau(Integer AIdent, const String& ANom, bool AReponse, Integer AInterlocuteur, const TBytes& AOrdre) {
  const Octets charge = ChargeOrdre(AIdent, GE_Unique, ANom, 0, AInterlocuteur, AOrdre, 1);
  return TrameCompressee(Message(AReponse ? OrdreRepondreOrdreReseau : OrdreEnvoyerOrdreReseau, AIdent, GE_Unique, charge));
}

Octets Traduire(Lecteur& ALecteur, Integer AIdent) {
  switch (ALecteur.Octet() % 4) {
    case 0:
      return ALecteur.Bloc();
    case 1: {
      const uint32_t ordre = ALecteur.Entier(4);
      return TrameCompressee(Message(ordre, AIdent, GE_Unique, ALecteur.Bloc()));
    }
    case 2: {
      const String& nom = NomsOrdres()[ALecteur.Octet() % NomsOrdres().size()];
      const uint8_t drapeaux = ALecteur.Octet();
      const Octets ordre = ALecteur.Bloc();
      return OrdreReseau(AIdent, nom, (drapeaux & 1) != 0, (drapeaux & 2) != 0 ? 0 : 8, TBytes(ordre.begin(), ordre.end()));
    }
    default: {
      const String& login = Logins()[ALecteur.Octet() % Logins().size()];
      const bool etendu = (ALecteur.Octet() & 1) != 0;
      TDemanderIdentification id;
      const Octets bloc = etendu ? ClientLogin().BlocIdentification(u"INV", login) : ClientLogin().BlocIdentification(login);
      id.Bloc = TBytes(bloc.begin(), bloc.end());
      return OrdreReseau(AIdent, id.NomOrdre(), false, 8, SerialiserRequeteOrdre(id, nullptr, true));
    }
  }
}

// Empties the socket of what the server sent (never read otherwise).
void Vider(ClientBloquant& AClient) {
  char d[65536];
  while (recv(AClient.Socket, d, sizeof d, MSG_DONTWAIT) > 0) {
  }
}

// ---- seeds

void Ajouter(Octets& AGraine, std::initializer_list<uint8_t> AOctets) { AGraine.insert(AGraine.end(), AOctets); }
void AjouterBloc(Octets& AGraine, const Octets& ABloc) {
  AGraine.push_back(uint8_t(ABloc.size()));
  AGraine.push_back(uint8_t(ABloc.size() >> 8));
  AGraine.insert(AGraine.end(), ABloc.begin(), ABloc.end());
}
void AjouterMessage(Octets& AGraine, uint32_t AOrdre, const Octets& APayload) {
  AGraine.push_back(1);
  AjouterU32(AGraine, AOrdre);
  AjouterBloc(AGraine, APayload);
}
void AjouterAnnonce(Octets& AGraine, TypeGenreProcess AGenre = GP_Client) {
  TEnvoiHostClient host;
  host.FHost = u"poste";
  host.FGenreProcess = AGenre;
  const TBytes annonce = host.EnXml();
  AjouterMessage(AGraine, OrdreEnvoyerHost, Octets(annonce.begin(), annonce.end()));
}
uint8_t IndexNom(const String& ANom) {
  const auto& noms = NomsOrdres();
  return uint8_t(std::find(noms.begin(), noms.end(), ANom) - noms.begin());
}
void AjouterOrdre(Octets& AGraine, const String& ATete, TOrdreReseau& AOrdre, bool AReponseAttendue = true) {
  const TBytes octets = SerialiserRequeteOrdre(AOrdre, nullptr, AReponseAttendue);
  Ajouter(AGraine, {2, IndexNom(ATete), 0});
  AjouterBloc(AGraine, Octets(octets.begin(), octets.end()));
}
void AjouterOrdre(Octets& AGraine, TOrdreReseau& AOrdre) { AjouterOrdre(AGraine, AOrdre.NomOrdre(), AOrdre); }

void EcrireGraines(const std::filesystem::path& ADossier) {
  std::filesystem::create_directories(ADossier);
  auto ecrire = [&](const char* ANom, const Octets& AGraine) {
    std::ofstream(ADossier / ANom, std::ios::binary).write(reinterpret_cast<const char*>(AGraine.data()), std::streamsize(AGraine.size()));
  };
  const Octets faux(104, 0x5A);
  {
    // The whole exchange as a client without the password would try it.
    Octets g;
    AjouterAnnonce(g);
    Ajouter(g, {3, 0, 0});
    TDemanderAuthentification au;
    au.Bloc = TBytes(faux.begin(), faux.end());
    AjouterOrdre(g, au);
    TSeLoguer lo;
    AjouterOrdre(g, lo);
    TSeDeloguer de;
    AjouterOrdre(g, de);
    ecrire("echange-client", g);
  }
  {
    Octets g;
    AjouterAnnonce(g, GP_Serveur);
    Ajouter(g, {3, 0, 1});
    ecrire("identification-serveur", g);
  }
  // Each login order alone, after the announcement.
  TDemanderIdentification id;
  id.Bloc = TBytes(72, 0x11);
  TDemanderAuthentification au;
  au.Bloc = TBytes(faux.begin(), faux.end());
  TSeLoguer lo;
  TSeDeloguer de;
  TSignalerReponseIdentificationClient sid;
  sid.ResultatLogin = LoginOk;
  sid.Identite = u"admin (admin)";
  TSignalerReponseAuthentificationClient sau;
  sau.ResultatLogin = LoginOk;
  sau.CleSession = u"cle";
  TSignalerReponseLoginClient slo;
  slo.StatutObtenu = AutoriseModif;
  TSignalerClientDelogue sde;
  TSignalerReconnexion sre;
  TOrdreReseau* ordres[] = {&id, &au, &lo, &de, &sid, &sau, &slo, &sde, &sre};
  for (TOrdreReseau* o : ordres) {
    Octets g;
    AjouterAnnonce(g);
    AjouterOrdre(g, *o);
    ecrire(Utf8Encode(u"ordre-" + o->NomOrdre()).c_str(), g);
  }
  {
    // The body of another order under the head of the identification; it names connection 2, the
    // one an input run alone gets (the watching connection is 1).
    Octets g;
    AjouterAnnonce(g);
    TCommandeModificationChargementBase chargement;
    chargement.Genre = GBD_BasePubliee;
    chargement.IdentConnexionBase = 2;
    AjouterOrdre(g, u"TDemanderIdentification", chargement);
    AjouterOrdre(g, u"TDemanderIdentification", slo);
    ecrire("tete-identification-autre-corps", g);
  }
  {
    // The server's own orders: long treatment, disconnection, a relayed client, unknown orders.
    Octets g;
    AjouterAnnonce(g);
    Octets long_(403, 0);
    long_[0] = 1;
    AjouterMessage(g, OrdreEnvoyerTraitementLong, long_);
    long_[0] = 0;
    AjouterMessage(g, OrdreEnvoyerTraitementLong, long_);
    AjouterMessage(g, OrdreDemanderIdentConnexion, Octets{7, 0, 0, 0});
    AjouterMessage(g, 0x123456, Octets{1, 2, 3});
    AjouterMessage(g, 3, Octets{});
    AjouterMessage(g, 0, Octets{1});
    Ajouter(g, {3, 1, 0});
    AjouterMessage(g, OrdreDeconnexion, Octets(16, 0));
    Ajouter(g, {3, 0, 0});
    ecrire("ordres-serveur", g);
  }
  {
    // Orders the head names but no class answers, a reply where a request goes, raw frames.
    Octets g;
    AjouterAnnonce(g);
    Ajouter(g, {2, IndexNom(u"TOrdreInconnu"), 0});
    AjouterBloc(g, Octets{1, 4, 0, 0, 0, 'T', 'x', 'y', 'z'});
    Ajouter(g, {2, IndexNom(u"TDemanderIdentification"), 1});
    const TBytes octets = SerialiserRequeteOrdre(id, nullptr, true);
    AjouterBloc(g, Octets(octets.begin(), octets.end()));
    Ajouter(g, {0});
    AjouterBloc(g, Trame(1, Octets{0x78, 0x9C, 1, 2, 3}));
    Ajouter(g, {0});
    AjouterBloc(g, Octets{1, 1, 0xFF, 0xFF, 0xFF, 0x0F, 0x78});
    ecrire("ordres-inconnus-trames", g);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* dossier = std::getenv("SOLVARA_ECRIRE_GRAINES")) {
    EcrireGraines(dossier);
    std::exit(0);
  }
  LeBanc();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  Banc& banc = LeBanc();
  banc.BlackListe.EffacerBlacklist();
  const Cardinal changements = banc.ChangementsBase();
  ClientBloquant client(banc.Tcp().PortNum(), Pomper);
  const auto premier = client.Recevoir();
  if (!premier || premier->Ordre != OrdreIdentConnexion) std::abort();
  const Integer ident = premier->Ident;
  Lecteur lecteur(AData, ATaille);
  while (!lecteur.Fini()) {
    const Octets octets = Traduire(lecteur, ident);
    if (!client.Envoyer(octets)) break;  // the server closed it
  }
  // The loop reads and runs what was sent, then, once this side is closed, drops the connection;
  // meanwhile it must never be logged in.
  auto tourner = [&] {
    Pomper();
    Vider(client);
    Vider(*banc.Temoin);
    const TypeClientIP* r = banc.Tcp().TableClientConnecte().TrouverDIdent(ident);
    if (r != nullptr && r->EstLogue()) __builtin_trap();
    return r != nullptr;
  };
  for (int i = 0; i < 3 && tourner(); ++i) {
  }
  shutdown(client.Socket, SHUT_WR);
  const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (tourner() && std::chrono::steady_clock::now() < fin) {
  }
  if (banc.ChangementsBase() != changements) __builtin_trap();
  const TypeClientIP* temoin = banc.Tcp().TableClientConnecte().TrouverDIdent(banc.IdentTemoin);
  if (temoin == nullptr || Empreinte(*temoin) != banc.EmpreinteTemoin) __builtin_trap();
  return 0;
}
