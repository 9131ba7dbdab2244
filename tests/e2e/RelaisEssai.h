#pragma once
// A relay process written for the whole-program tests: one connection to the built controller,
// announced as a relay, that asks identifiers for its clients and carries their messages, each
// naming its client, as a relay process does. Free of the test framework: the benchmarks use it too.
#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "comm/login/OrdresLogin.h"
#include "comm/ordres/TransportOrdres.h"
#include "comm/serveur/CommandesChargementBase.h"
#include "foundation/support/String.h"
#include "tests/comm/SequenceLoginEssai.h"

namespace e2e {

// What a relay of the tests reads from the controller: the login orders, the notice of a client's
// login and the base's loading it is told of.
inline void AccepterOrdresDuRelais() {
  DeclarerOrdresLogin();
  TListeOrdresAcceptes::AccepterRequete<TSignalerReponseLoginClient>();
  TListeOrdresAcceptes::AccepterRequete<TCommandeModificationChargementBase>();
}

using namespace essai;

// A relay process as the controller sees it. Its link stays compressed: a relay never logs in, its
// clients' session keys are theirs.
struct RelaisEssai {
  essai::ClientBloquant Lien;
  Integer Ident = 0;
  std::vector<essai::MessageLu> Recus;  // every message read, in order

  // ASource: its address on the loopback (127.0.0.1 when none).
  explicit RelaisEssai(int APort, const char* ASource = nullptr) : Lien(static_cast<Word>(APort), {}, "127.0.0.1", ASource) {
    Lien.DelaiMs = 60'000;
    Ident = essai::AnnoncerClient(Lien, GP_Relais).value_or(0);
  }
  // The next message that AVoulu accepts (the others are kept in Recus too); none when nothing
  // more comes.
  std::optional<essai::MessageLu> Attendre(const std::function<bool(const essai::MessageLu&)>& AVoulu) {
    for (;;) {
      auto m = Lien.Recevoir();
      if (!m) return std::nullopt;
      Recus.push_back(*m);
      if (AVoulu(*m)) return m;
    }
  }
  // The request of an identifier for the client ALocal of the relay, in the form that gives its
  // address when AAdresse is given; nothing awaited.
  static essai::Octets DemandeIdentifiant(Integer ARelais, Cardinal ALocal, const char* AAdresse = nullptr) {
    essai::Octets demande;
    essai::AjouterU32(demande, ALocal);
    if (AAdresse != nullptr) {
      const sockaddr_in adresse = AdresseIPv4(AAdresse, 4000);
      demande.insert(demande.end(), reinterpret_cast<const Byte*>(&adresse), reinterpret_cast<const Byte*>(&adresse) + 16);
    }
    return essai::TrameCompressee(essai::Message(OrdreDemanderIdentConnexion, ARelais, GE_Unique, demande));
  }
  // The identifier the controller gives next: its client's local number and its identifier.
  std::optional<std::pair<Cardinal, Integer>> IdentifiantSuivant() {
    const auto m = Attendre([](const essai::MessageLu& AMessage) { return AMessage.Ordre == OrdreIdentConnexion; });
    if (!m || m->Parametre.size() != 16) return std::nullopt;
    return std::make_pair(essai::LireU32(m->Parametre, 0), m->Ident);
  }
  // The identifier the controller gives the client ALocal of the relay; 0 when none came.
  Integer NouveauClient(Cardinal ALocal, const char* AAdresse = nullptr) {
    if (!Lien.Envoyer(DemandeIdentifiant(Ident, ALocal, AAdresse))) return 0;
    const auto donne = IdentifiantSuivant();
    return donne && donne->first == ALocal ? donne->second : 0;
  }
  // The same, asked no faster than a relay is given identifiers (a burst of 64, then 16 a second):
  // after the first 60, one every 1/15 s at most, so that none is refused.
  Integer NouveauClientAuRythme(Cardinal ALocal, const char* AAdresse = nullptr) {
    if (FDemandes >= 60) std::this_thread::sleep_until(FDerniereDemande + std::chrono::milliseconds(67));
    ++FDemandes;
    FDerniereDemande = std::chrono::steady_clock::now();
    return NouveauClient(ALocal, AAdresse);
  }
  std::size_t FDemandes = 0;
  std::chrono::steady_clock::time_point FDerniereDemande;
  // The reason of the disconnection notice the relay was sent for AClient so far; none when none came.
  std::optional<Byte> Notice(Integer AClient) const {
    for (const essai::MessageLu& m : Recus)
      if (m.Ordre == OrdreDeconnexion && m.Ident == AClient && !m.Parametre.empty()) return m.Parametre[0];
    return std::nullopt;
  }
  // AOrdre sent for the client AClient, and the reply that names it; none when the relay is told
  // the client went instead.
  std::optional<essai::ReponseLue> Demander(Integer AClient, TOrdreReseau& AOrdre) {
    const essai::Octets m = essai::Message(OrdreEnvoyerOrdreReseau, AClient, GE_Unique,
                             essai::ChargeOrdre(AClient, GE_Unique, AOrdre.NomOrdre(), 0, 8, SerialiserRequeteOrdre(AOrdre, nullptr, true), 1));
    if (!Lien.Envoyer(essai::TrameCompressee(m))) return std::nullopt;
    const auto r = Attendre([AClient](const essai::MessageLu& AMessage) {
      return (AMessage.Ordre == OrdreRepondreOrdreReseau || AMessage.Ordre == OrdreDeconnexion) && AMessage.Ident == AClient;
    });
    if (!r || r->Ordre != OrdreRepondreOrdreReseau) return std::nullopt;
    return essai::LireChargeReponse(r->Parametre);
  }
  // The client AClient announced as an administrative client, then identified as "SPR" (the
  // password of AEtat is not needed): the challenge it was sent; none when refused.
  std::optional<essai::Octets> Identifier(Integer AClient, const essai::ClientLogin& AEtat) {
    if (!Lien.Envoyer(essai::TrameCompressee(essai::MessageAnnonce(AClient, GP_Client)))) return std::nullopt;  // not answered
    TDemanderIdentification id;
    const essai::Octets blocId = AEtat.BlocIdentification(u"SPR");
    id.Bloc = TBytes(blocId.begin(), blocId.end());
    const auto rid = Demander(AClient, id);
    if (!rid) return std::nullopt;
    const auto lue = essai::LireReponseIdentification(rid->Corps);
    if (lue.Resultat != LoginOk) return std::nullopt;
    return lue.Challenge;
  }
  // The client AClient announced as an administrative client, then identified, authenticated and
  // logged in as the supervisor; false when a step failed.
  bool Loguer(Integer AClient, const String& AMotDePasse) {
    essai::ClientLogin etat;
    etat.CleIdentifiants = essai::CleIdentifiants(u"SPR", AMotDePasse, u"", u"");
    const auto challenge = Identifier(AClient, etat);
    const auto bloc = challenge ? etat.BlocAuthentification(*challenge) : std::nullopt;
    if (!bloc) return false;
    TDemanderAuthentification au;
    au.Bloc = TBytes(bloc->begin(), bloc->end());
    const auto rau = Demander(AClient, au);
    if (!rau) return false;
    const auto a = essai::LireReponseAuthentification(rau->Corps);
    if (a.Resultat != LoginOk || !etat.PreuveValide(a.Preuve)) return false;
    TSeLoguer lo;
    lo.StatutDemande = DemandeAutomatique;
    const auto rlo = Demander(AClient, lo);
    return rlo && !rlo->Corps.empty() && rlo->Corps.back() == LoginOk;
  }
  // The network order a message carries, when it is of the class T.
  template <class T>
  static TPossede<T> RequeteDe(const essai::MessageLu& AMessage) {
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
    for (const essai::MessageLu& m : Recus) {
      const auto login = m.Ident == Ident ? RequeteDe<TSignalerReponseLoginClient>(m) : nullptr;
      if (login && login->StatutObtenu == AutoriseModif) clients.insert(static_cast<Integer>(login->IdentConnexionClient));
    }
    return clients;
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
