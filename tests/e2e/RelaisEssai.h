#pragma once
// A relay process of the built controller over the loopback, written as a test speaks the wire: one
// connection announced as a relay that asks identifiers for its clients and carries their messages,
// each naming its client. Free of the test framework: the benchmarks use it too.
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "comm/login/OrdresLogin.h"
#include "comm/ordres/TransportOrdres.h"
#include "foundation/support/String.h"
#include "tests/comm/SequenceLoginEssai.h"

namespace e2e {

using namespace essai;

// A relay process as the controller sees it. Its link stays compressed: a relay never logs in, its
// clients' session keys are theirs.
struct RelaisEssai {
  ClientBloquant Lien;
  Integer Ident = 0;
  std::vector<MessageLu> Recus;  // every message read, in order

  explicit RelaisEssai(int APort) : Lien(static_cast<Word>(APort)) {
    Lien.DelaiMs = 60'000;
    Ident = AnnoncerClient(Lien, GP_Relais).value_or(0);
  }
  // The next message that AVoulu accepts (the others are kept in Recus too); none when nothing
  // more comes.
  std::optional<MessageLu> Attendre(const std::function<bool(const MessageLu&)>& AVoulu) {
    for (;;) {
      auto m = Lien.Recevoir();
      if (!m) return std::nullopt;
      Recus.push_back(*m);
      if (AVoulu(*m)) return m;
    }
  }
  // The identifier the controller gives the client ALocal of the relay; 0 when none came.
  Integer NouveauClient(Cardinal ALocal) {
    Octets local;
    AjouterU32(local, ALocal);
    if (!Lien.Envoyer(TrameCompressee(Message(OrdreDemanderIdentConnexion, Ident, GE_Unique, local)))) return 0;
    const auto m = Attendre([](const MessageLu& AMessage) { return AMessage.Ordre == OrdreIdentConnexion; });
    if (!m || m->Parametre.size() != 16 || LireU32(m->Parametre, 0) != ALocal) return 0;
    return m->Ident;
  }
  // AOrdre sent for the client AClient, and the reply that names it.
  std::optional<ReponseLue> Demander(Integer AClient, TOrdreReseau& AOrdre) {
    const Octets m = Message(OrdreEnvoyerOrdreReseau, AClient, GE_Unique,
                             ChargeOrdre(AClient, GE_Unique, AOrdre.NomOrdre(), 0, 8, SerialiserRequeteOrdre(AOrdre, nullptr, true), 1));
    if (!Lien.Envoyer(TrameCompressee(m))) return std::nullopt;
    const auto r = Attendre([AClient](const MessageLu& AMessage) {
      return AMessage.Ordre == OrdreRepondreOrdreReseau && AMessage.Ident == AClient;
    });
    if (!r) return std::nullopt;
    return LireChargeReponse(r->Parametre);
  }
  // The client AClient announced as an administrative client, then identified, authenticated and
  // logged in as the supervisor; false when a step failed.
  bool Loguer(Integer AClient, const String& AMotDePasse) {
    if (!Lien.Envoyer(TrameCompressee(MessageAnnonce(AClient, GP_Client)))) return false;  // not answered
    ClientLogin etat;
    etat.CleIdentifiants = CleIdentifiants(u"SPR", AMotDePasse, u"", u"");
    TDemanderIdentification id;
    const Octets blocId = etat.BlocIdentification(u"SPR");
    id.Bloc = TBytes(blocId.begin(), blocId.end());
    const auto rid = Demander(AClient, id);
    if (!rid) return false;
    const auto lue = LireReponseIdentification(rid->Corps);
    const auto bloc = etat.BlocAuthentification(lue.Challenge);
    if (lue.Resultat != LoginOk || !bloc) return false;
    TDemanderAuthentification au;
    au.Bloc = TBytes(bloc->begin(), bloc->end());
    const auto rau = Demander(AClient, au);
    if (!rau) return false;
    const auto a = LireReponseAuthentification(rau->Corps);
    if (a.Resultat != LoginOk || !etat.PreuveValide(a.Preuve)) return false;
    TSeLoguer lo;
    lo.StatutDemande = DemandeAutomatique;
    const auto rlo = Demander(AClient, lo);
    return rlo && !rlo->Corps.empty() && rlo->Corps.back() == LoginOk;
  }
  // The network order a message carries, when it is of the class T.
  template <class T>
  static TPossede<T> RequeteDe(const MessageLu& AMessage) {
    constexpr std::size_t KEnveloppe = 277;
    if (AMessage.Ordre != OrdreEnvoyerOrdreReseau || AMessage.Parametre.size() <= KEnveloppe) return nullptr;
    const TBytes octets(AMessage.Parametre.begin() + KEnveloppe, AMessage.Parametre.end());
    if (!SameText(NomClasseRequete(octets), T::StaticClass()->ClassName())) return nullptr;
    bool attendue = false;
    TOrdreReseauPossede ordre = LireRequeteOrdre(octets, nullptr, attendue);
    auto* propre = dynamic_cast<T*>(ordre.get());
    if (propre == nullptr) return nullptr;
    ordre.release();
    return TPossede<T>(propre);
  }
  // The clients the login notices sent to the relay name.
  std::set<Integer> ClientsLogues() const {
    std::set<Integer> clients;
    for (const MessageLu& m : Recus) {
      const auto login = m.Ident == Ident ? RequeteDe<TSignalerReponseLoginClient>(m) : nullptr;
      if (login && login->StatutObtenu == AutoriseModif) clients.insert(static_cast<Integer>(login->IdentConnexionClient));
    }
    return clients;
  }

  // From ASource (an address of the loopback: the controller's budgets go by address).
  RelaisEssai(int APort, const char* ASource) : Lien(static_cast<Word>(APort), {}, "127.0.0.1", ASource) {
    Lien.DelaiMs = 60'000;
    Ident = AnnoncerClient(Lien, GP_Relais).value_or(0);
  }
  // The frame of AOrdre sent for the client AClient, awaiting its reply.
  static Octets TrameDemande(Integer AClient, TOrdreReseau& AOrdre) {
    return TrameCompressee(Message(OrdreEnvoyerOrdreReseau, AClient, GE_Unique,
                                   ChargeOrdre(AClient, GE_Unique, AOrdre.NomOrdre(), 0, 8,
                                               SerialiserRequeteOrdre(AOrdre, nullptr, true), 1)));
  }
  // The client AClient announced as AGenre and logged in as the supervisor: a client as "SPR", a
  // server process in the extended mode ("INV", then "SPR"); false when a step failed.
  bool LoguerComme(Integer AClient, TypeGenreProcess AGenre, const String& AMotDePasse) {
    if (AGenre == GP_Client) return Loguer(AClient, AMotDePasse);
    ClientLogin etat;
    etat.CleIdentifiants = CleIdentifiants(u"INV", u"", u"SPR", AMotDePasse);
    TDemanderIdentification id;
    TDemanderAuthentification au;
    TSeLoguer lo;
    lo.StatutDemande = DemandeAutomatique;
    const Octets blocId = etat.BlocIdentification(u"INV", u"SPR");
    id.Bloc = TBytes(blocId.begin(), blocId.end());
    // Each step's reply lets the next one go (the identification gives the authentication its
    // block), or stops the login.
    const std::pair<TOrdreReseau*, std::function<bool(const TBytes&)>> etapes[] = {
        {&id,
         [&](const TBytes& ACorps) {
           const auto lue = LireReponseIdentification(ACorps);
           const auto bloc = etat.BlocAuthentification(lue.Challenge);
           if (lue.Resultat == LoginOk && bloc) au.Bloc = TBytes(bloc->begin(), bloc->end());
           return lue.Resultat == LoginOk && bloc.has_value();
         }},
        {&au,
         [&](const TBytes& ACorps) {
           const auto preuve = LireReponseAuthentification(ACorps);
           return preuve.Resultat == LoginOk && etat.PreuveValide(preuve.Preuve);
         }},
        {&lo, [](const TBytes& ACorps) { return !ACorps.empty() && ACorps.back() == LoginOk; }}};
    if (!Lien.Envoyer(TrameCompressee(MessageAnnonce(AClient, AGenre)))) return false;
    for (const auto& [ordre, suite] : etapes) {
      const auto r = Demander(AClient, *ordre);
      if (!r || !suite(r->Corps)) return false;
    }
    return true;
  }
};

}  // namespace e2e
