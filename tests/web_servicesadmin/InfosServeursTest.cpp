// The data-server information service through the console: reads straight from the tables,
// changes through the user-base services.
#include "tests/web_servicesadmin/ServicesAdminEssai.h"
#include "userbase/tables/XiServeurDonnees.h"
#include "userbase/tables/XiServeurSecondaire.h"

using namespace essai;

namespace {

constexpr char16_t kInfos[] = u"ISWInfosServeurs";

// Keeps only the text of each direct item, in the order received, so a comparison with a vector
// also checks the order of the list.
std::vector<String> Textes(const soap::SoapValue& ATableau) {
  std::vector<String> r;
  for (const soap::SoapValue& v : ATableau.Items) r.push_back(v.Text);
  return r;
}

// Builds the enumeration argument with both its name and its number: GS_ServiceWeb gives 1, and
// every other name gives 0, which here serves GS_ServeurHTTP.
soap::SoapValue Genre(const char16_t* ANom) {
  soap::SoapValue v;
  v.Kind = soap::SoapKind::Enumeration;
  v.Text = ANom;
  v.Integer = String(ANom) == u"GS_ServiceWeb" ? 1 : 0;
  return v;
}

// Fills the user base with one data server per state (stopped, started, in service), so a test
// picks a GUID to pick a state. {P-1} owns four secondary servers, {P-2} owns one and {P-3} none,
// which gives the list tests a full, a single and an empty case.
class InfosServeurs : public ServicesAdmin {
 protected:
  void SetUp() override {
    ServicesAdmin::SetUp();
    Planning = CreerDonnees(u"{P-1}", u"planning-a", u"Planning A", ES_Arrete);
    Lance = CreerDonnees(u"{P-2}", u"planning-b", u"Planning B", ES_Lance);
    EnService = CreerDonnees(u"{P-3}", u"planning-c", u"Planning C", ES_EnService);
    TypeParametresPublication web{};
    web.NomMachineLocal = u"Poste-A";
    web.PortTcpEcoute = u"8080";
    web.Racine = u"sv";
    web.AdresseIPEcoute = u"0.0.0.0";
    // Zeta is created before Alpha on purpose: the list test expects {S-HTTP-A} first, which
    // creation order would not give.
    CreerSecondaire(u"{S-HTTP-Z}", Planning, GSS_ServeurHttp, u"Zeta", web, ES_Arrete);
    CreerSecondaire(u"{S-HTTP-A}", Planning, GSS_ServeurHttp, u"Alpha", web, ES_EnService);
    // Differs from the other publication only in a port text that is not a number and in the
    // encryption flag, which is what turns its URLs into https.
    TypeParametresPublication sansPort = web;
    sansPort.PortTcpEcoute = u"pas-un-port";
    sansPort.Chiffre = true;
    // Shares the name Alpha with {S-HTTP-A} and the relay under the same data server. All three
    // creations must succeed, so equal names are accepted when the kinds differ.
    CreerSecondaire(u"{S-WEB}", Planning, GSS_ServeurServiceWeb, u"Alpha", sansPort, ES_Lance);
    CreerSecondaire(u"{S-RELAIS}", Planning, GSS_Relais, u"Alpha", web, ES_Arrete);
    // An empty publication: no machine name, port or root, which the URL test relies on.
    CreerSecondaire(u"{S-AUTRE}", Lance, GSS_ServeurHttp, u"Beta", {}, ES_Arrete);
  }

  // Returns the record number of the new data server, which CreerSecondaire needs to attach a
  // secondary server to it.
  Cardinal CreerDonnees(const char16_t* AGUID, const char16_t* ANomSysteme, const char16_t* ANomPublie, TypeEtatServeur AEtat) {
    TypeServeurDonnees s = Base().XiServeursDonnees()->NouvelArticle();
    s.GUID = AGUID;
    s.NomSysteme = ANomSysteme;
    s.NomPublie = ANomPublie;
    s.FichierBase = String(ANomSysteme) + u".base";
    s.Etat = AEtat;
    s.ParametresPublication.AdressesIPLocale = {u"10.0.0.5", u"192.168.1.5"};
    s.ParametresPublication.PortTcpEcoute = u"49500";
    // The fraction is a part of a day: 0.5 is noon, which the reading test sees as year 2026 and
    // hour 12.
    s.ParametresPublication.DateDerniereUtilisation = EncodeDate(2026, 3, 14) + 0.5;
    return Base().XiServeursDonnees()->CreerArticle(s);
  }
  void CreerSecondaire(const char16_t* AGUID, Cardinal ADonnees, TypeGenreServeurSecondaire AGenre, const char16_t* ANom,
                       const TypeParametresPublication& AParametres, TypeEtatServeur AEtat) {
    TypeServeurSecondaire s = Base().XiServeursSecondaires()->NouvelArticle();
    s.GUID = AGUID;
    s.NumeroServeurDonnees = ADonnees;
    s.Genre = AGenre;
    s.NomPublie = ANom;
    s.ParametresPublication = AParametres;
    s.Etat = AEtat;
    // A record number of 0 means the creation was refused. ASSERT_NE needs a function returning
    // void, and it leaves only this helper, not the SetUp that called it.
    ASSERT_NE(Base().XiServeursSecondaires()->CreerArticle(s), 0u);
  }
  // Reads the record again on each call, so checks made after a console session see what is stored
  // at that moment.
  TypeServeurDonnees Donnees(Cardinal N) { return Base().XiServeursDonnees()->LireArticle(N); }

  // Record numbers, not GUIDs: they index the tables directly, while the console operations take
  // the GUID texts. SetUp fills them before each test.
  Cardinal Planning = 0, Lance = 0, EnService = 0;
};

}  // namespace

TEST_F(InfosServeurs, DataServersAreReadWithTheirPublication) {
  AvecConsole([&](int APort) {
    EXPECT_EQ(Textes(Appeler(APort, kInfos, u"GetListeServeurDonnees").Resultat),
              (std::vector<String>{u"{P-1}", u"{P-2}", u"{P-3}"}));
    // The result is read by position: 0 is the GUID, 1 the system name, 2 the published name, 3
    // the base file and 4 the nested publication, so reordering the members of the type breaks
    // these checks.
    const soap::SoapValue infos = Appeler(APort, kInfos, u"GetInfosServeurDonnees", {Texte(u"{P-2}")}).Resultat;
    ASSERT_EQ(infos.Items.size(), 5u);
    EXPECT_EQ(infos.Items[0].Text, u"{P-2}");
    EXPECT_EQ(infos.Items[1].Text, u"planning-b");
    EXPECT_EQ(infos.Items[2].Text, u"Planning B");
    EXPECT_EQ(infos.Items[3].Text, u"planning-b.base");
    const soap::SoapValue& publication = infos.Items[4];
    EXPECT_EQ(publication.Items[1].Text, u"49500");
    EXPECT_EQ(Textes(publication.Items[6]), (std::vector<String>{u"10.0.0.5", u"192.168.1.5"}));
    EXPECT_EQ(publication.Items[10].DateTime.Year, 2026);
    EXPECT_EQ(publication.Items[10].DateTime.Hour, 12);
    // The publication can also be asked for alone, and must then carry the same addresses in the
    // same position as the nested one.
    const soap::SoapValue seules = Appeler(APort, kInfos, u"GetParametresPublicationServeurDonnees", {Texte(u"{P-2}")}).Resultat;
    EXPECT_EQ(Textes(seules.Items[6]), Textes(publication.Items[6]));
    // A GUID that names no data server (a secondary server's included): an empty object.
    for (const char16_t* inconnu : {u"{P-9}", u"", u"{S-WEB}"}) {
      // An unknown GUID is not a fault when reading: the object keeps its five members, with empty
      // texts and an empty address list. The operations that change a server answer the same
      // situation with a fault.
      const soap::SoapValue vide = Appeler(APort, kInfos, u"GetInfosServeurDonnees", {Texte(inconnu)}).Resultat;
      ASSERT_EQ(vide.Items.size(), 5u);
      EXPECT_EQ(vide.Items[0].Text, u"");
      EXPECT_TRUE(vide.Items[4].Items[6].Items.empty());
      EXPECT_EQ(Appeler(APort, kInfos, u"GetParametresPublicationServeurDonnees", {Texte(inconnu)}).Resultat.Items[1].Text, u"");
    }
  });
}

TEST_F(InfosServeurs, SecondaryServersAreListedByKindAndRelaysNever) {
  AvecConsole([&](int APort) {
    // Covers a filled list, a data server without secondary servers, an unknown GUID, and a
    // secondary server's GUID given as the owner. The last three give an empty list.
    const struct {
      const char16_t* Donnees;
      const char16_t* Genre;
      std::vector<String> Attendu;
    } cas[] = {
        {u"{P-1}", u"GS_ServeurHTTP", {u"{S-HTTP-A}", u"{S-HTTP-Z}"}},  // by published name
        {u"{P-1}", u"GS_ServiceWeb", {u"{S-WEB}"}},
        {u"{P-2}", u"GS_ServeurHTTP", {u"{S-AUTRE}"}},
        {u"{P-3}", u"GS_ServeurHTTP", {}},
        {u"{P-9}", u"GS_ServiceWeb", {}},
        {u"{S-HTTP-A}", u"GS_ServeurHTTP", {}},
    };
    for (const auto& c : cas)
      EXPECT_EQ(Textes(Appeler(APort, kInfos, u"GetListeServeursSecondaires", {Texte(c.Donnees), Genre(c.Genre)}).Resultat),
                c.Attendu)
          << Utf8Encode(c.Donnees) << " " << Utf8Encode(c.Genre);

    // Although the lists leave the relay out, asking for it by GUID works and reports its kind as
    // GS_ServiceWeb. A caller therefore cannot tell a relay from a web service by this kind. Item
    // 3 holds the owner's GUID, not its record number.
    const soap::SoapValue relais = Appeler(APort, kInfos, u"GetInfosServeurSecondaire", {Texte(u"{S-RELAIS}")}).Resultat;
    EXPECT_EQ(relais.Items[0].Text, u"{S-RELAIS}");
    EXPECT_EQ(relais.Items[2].Text, u"GS_ServiceWeb");
    EXPECT_EQ(relais.Items[3].Text, u"{P-1}");
    // The machine name comes back as it was stored, Poste-A, while the public URL test expects it
    // in lower case.
    const soap::SoapValue http = Appeler(APort, kInfos, u"GetInfosServeurSecondaire", {Texte(u"{S-HTTP-Z}")}).Resultat;
    EXPECT_EQ(http.Items[1].Text, u"Zeta");
    EXPECT_EQ(http.Items[2].Text, u"GS_ServeurHTTP");
    EXPECT_EQ(http.Items[4].Items[7].Text, u"Poste-A");
    // A data server's GUID is unknown to the secondary operations, and the port text is returned
    // unchanged even when it is no number.
    EXPECT_EQ(Appeler(APort, kInfos, u"GetInfosServeurSecondaire", {Texte(u"{P-1}")}).Resultat.Items[0].Text, u"");
    EXPECT_EQ(Appeler(APort, kInfos, u"GetParametresPublicationServeurSecondaire", {Texte(u"{S-WEB}")}).Resultat.Items[1].Text,
              u"pas-un-port");
  });
}

// The two lists of a data server (by kind) hold every secondary server that
// GetInfosServeurSecondaire reports for it, relays aside, after renames that reorder them too.
TEST_F(InfosServeurs, TheListsOfADataServerHoldEverySecondaryServerItHas) {
  // The fourth data server starts with no secondary server, so all it ends up with comes from the
  // loop below.
  const Cardinal quatrieme = CreerDonnees(u"{P-4}", u"planning-d", u"Planning D", ES_Arrete);
  const Cardinal donnees[] = {Planning, Lance, EnService, quatrieme};
  std::vector<String> secondaires = {u"{S-HTTP-Z}", u"{S-HTTP-A}", u"{S-WEB}", u"{S-RELAIS}", u"{S-AUTRE}"};
  // The remainder by 4 spreads the servers over the owners: 0 and 4 go to {P-1}, 1 and 5 to {P-2},
  // 2 and 6 to {P-3}, 3 and 7 to {P-4}. The remainder by 3 makes 0, 3 and 6 web services and the
  // rest HTTP servers. Names run from "Nom 7" down to "Nom 0", the reverse of creation.
  for (Integer i = 0; i < 8; ++i) {
    const String guid = u"{S-" + IntToStr(i) + u"}";
    CreerSecondaire(guid.c_str(), donnees[i % 4], i % 3 == 0 ? GSS_ServeurServiceWeb : GSS_ServeurHttp,
                    (u"Nom " + IntToStr(7 - i)).c_str(), {}, ES_Arrete);
    secondaires.push_back(guid);
  }
  AvecConsole([&](int APort) {
    // Steps of three rename exactly the servers created as web services above: {S-0}, {S-3} and
    // {S-6} become "Az 0", "Az 3" and "Az 6".
    for (Integer i = 0; i < 8; i += 3)
      Appeler(APort, kInfos, u"SetNomPublieServeurSecondaire", {Texte(u"{S-" + IntToStr(i) + u"}"), Texte(u"Az " + IntToStr(i))});
    for (const char16_t* d : {u"{P-1}", u"{P-2}", u"{P-3}", u"{P-4}"}) {
      std::vector<String> listes;
      for (const char16_t* genre : {u"GS_ServeurHTTP", u"GS_ServiceWeb"})
        for (const String& g : Textes(Appeler(APort, kInfos, u"GetListeServeursSecondaires", {Texte(d), Genre(genre)}).Resultat))
          listes.push_back(g);
      // The expected set is built from the other direction, by asking each secondary server who
      // owns it. For {P-1} that gives {S-HTTP-Z}, {S-HTTP-A}, {S-WEB}, {S-0} and {S-4}.
      std::vector<String> attendus;
      for (const String& s : secondaires)
        if (s != u"{S-RELAIS}" && Appeler(APort, kInfos, u"GetInfosServeurSecondaire", {Texte(s)}).Resultat.Items[3].Text == d)
          attendus.push_back(s);
      // One side is grouped by kind and the other follows creation order, so both are sorted
      // first. A server listed twice or missing still makes the vectors differ.
      std::sort(listes.begin(), listes.end());
      std::sort(attendus.begin(), attendus.end());
      EXPECT_EQ(listes, attendus) << Utf8Encode(d);
    }
  });
}

TEST_F(InfosServeurs, UrlsOfASecondaryServer) {
  AvecConsole([&](int APort) {
    const struct {
      const char16_t* Guid;
      const char16_t* Prefixe;
      const char16_t* Publique;
    } cas[] = {
        {u"{S-HTTP-A}", u"http://+:8080/sv/", u"http://poste-a:8080/sv/"},
        // A port text that is no port gives 80, whatever the scheme.
        {u"{S-WEB}", u"https://+:pas-un-port/sv/", u"https://poste-a:80/sv/"},
        // No machine name: no default public URL.
        {u"{S-AUTRE}", u"http://+:/", u""},
        {u"{P-1}", u"", u""},
    };
    for (const auto& c : cas) {
      EXPECT_EQ(Appeler(APort, kInfos, u"GetPrefixeURLServeurSecondaire", {Texte(c.Guid)}).Resultat.Text, c.Prefixe);
      EXPECT_EQ(Appeler(APort, kInfos, u"GetURLPubliqueParDefautServeurSecondaire", {Texte(c.Guid)}).Resultat.Text, c.Publique);
    }
  });
}

TEST_F(InfosServeurs, ChangesNeedAKnownServerInAStateThatAllowsThem) {
  AvecConsole([&](int APort) {
    // The two kinds of change have different rules: a published name may change while the server
    // is stopped or merely started, but not in service, whereas the machine name needs a stopped
    // server. A GUID of the wrong sort, such as {S-HTTP-Z} for a data server operation, counts as
    // unknown.
    const struct {
      const char16_t* Operation;
      const char16_t* Guid;
      const char16_t* Message;  // empty: accepted
    } cas[] = {
        {u"SetNomPublieServeurDonnees", u"{P-9}", u"Aucun serveur n'est associé à ce GUID"},
        {u"SetNomPublieServeurDonnees", u"{S-HTTP-Z}", u"Aucun serveur n'est associé à ce GUID"},
        {u"SetNomPublieServeurSecondaire", u"{P-1}", u"Aucun serveur n'est associé à ce GUID"},
        {u"SetNomMachineLocalServeurDonnees", u"{P-2}",
         u"Modification impossible : le serveur doit être arreté pour réaliser cette modification."},
        {u"SetNomMachineLocalServeurDonnees", u"{P-3}",
         u"Modification impossible : le serveur doit être arreté pour réaliser cette modification."},
        {u"SetNomPublieServeurDonnees", u"{P-3}", u"Modification impossible : le serveur est actif."},
        {u"SetNomMachineLocalServeurSecondaire", u"{S-WEB}",
         u"Modification impossible : le serveur doit être arreté pour réaliser cette modification."},
        {u"SetNomPublieServeurSecondaire", u"{S-HTTP-A}", u"Modification impossible : le serveur est actif."},
        {u"SetNomPublieServeurDonnees", u"{P-2}", u""},
        {u"SetNomMachineLocalServeurDonnees", u"{P-1}", u""},
        {u"SetNomPublieServeurSecondaire", u"{S-WEB}", u""},
    };
    for (const auto& c : cas) {
      const TAppelSoap r = Appeler(APort, kInfos, c.Operation, {Texte(c.Guid), Texte(u"Nouveau")});
      if (String(c.Message).empty()) {
        EXPECT_FALSE(r.Faute.has_value()) << Utf8Encode(c.Operation) << " " << r.Corps;
      } else {
        // Must be an ASSERT, since the lines after it dereference the fault. It leaves the lambda,
        // so the remaining rows are skipped.
        ASSERT_TRUE(r.Faute.has_value()) << Utf8Encode(c.Operation) << " " << Utf8Encode(c.Guid);
        EXPECT_EQ(r.Faute->Code(), soap::SoapFaultCode::Server);
        EXPECT_EQ(r.Faute->Message(), c.Message);
      }
    }
  });
  // The stored records confirm the answers: {P-2} took the new published name but its machine name
  // is still empty, and {P-3} kept "Planning C", so a refused change leaves nothing behind.
  EXPECT_EQ(Donnees(Lance).NomPublie, u"Nouveau");
  EXPECT_EQ(Donnees(Lance).ParametresPublication.NomMachineLocal, u"");
  EXPECT_EQ(Donnees(Planning).ParametresPublication.NomMachineLocal, u"Nouveau");
  EXPECT_EQ(Donnees(EnService).NomPublie, u"Planning C");
  const TypeServeurSecondaire web =
      Base().XiServeursSecondaires()->LireArticle(Base().XiServeursSecondaires()->ChercherParGUID(u"{S-WEB}"));
  EXPECT_EQ(web.NomPublie, u"Nouveau");
}

TEST_F(InfosServeurs, EveryValueReachesItsFieldAndARefusedValueIsAFault) {
  AvecConsole([&](int APort) {
    soap::SoapValue adresses = Vide(u"TListeAdressesIP");  // the types exist once the console started
    adresses.Items = {Texte(u"172.16.0.1"), Texte(u"172.16.0.2"), Texte(u"172.16.0.3")};
    // Each operation sends a value of its own, for instance 49501 for the listening port, 49502
    // for the administration port and 443 for the public one, so a setter writing to the wrong
    // field shows up in the checks at the end. The target {P-1} is stopped, the state that allows
    // such changes.
    const struct {
      const char16_t* Operation;
      soap::SoapValue Valeur;
    } donnees[] = {
        {u"SetNomSystemeServeurDonnees", Texte(u"systeme")},
        {u"SetFichierBaseServeurDonnees", Texte(u"fichier.base")},
        {u"SetAdresseIPEcouteServeurDonnees", Texte(u"10.1.1.1")},
        {u"SetPortTcpEcouteServeurDonnees", Texte(u"49501")},
        {u"SetAdresseIPEcouteAdminServeurDonnees", Texte(u"10.1.1.2")},
        {u"SetPortTcpAdminServeurDonnees", Texte(u"49502")},
        {u"SetAdressesIPLocaleServeurDonnees", adresses},
        {u"SetAdressePubliqueServeurDonnees", Texte(u"planning.example")},
        {u"SetPortTcpPublicServeurDonnees", Texte(u"443")},
    };
    for (const auto& c : donnees)
      EXPECT_FALSE(Appeler(APort, kInfos, c.Operation, {Texte(u"{P-1}"), c.Valeur}).Faute.has_value()) << Utf8Encode(c.Operation);
    // A system name another data server has: the service refuses, the caller is told.
    const TAppelSoap doublon = Appeler(APort, kInfos, u"SetNomSystemeServeurDonnees", {Texte(u"{P-2}"), Texte(u"systeme")});
    ASSERT_TRUE(doublon.Faute.has_value());
    EXPECT_EQ(doublon.Faute->Code(), soap::SoapFaultCode::Server);
    EXPECT_FALSE(doublon.Faute->Message().empty());

    // Same method for a secondary server, on the stopped {S-HTTP-Z}. The public address is the one
    // value expected back in another form than it was sent.
    const struct {
      const char16_t* Operation;
      soap::SoapValue Valeur;
    } secondaires[] = {
        {u"SetAdresseIPEcouteServeurSecondaire", Texte(u"10.2.2.1")},
        {u"SetPortTcpEcouteServeurSecondaire", Texte(u"8443")},
        {u"SetAdresseIPEcouteAdminServeurSecondaire", Texte(u"10.2.2.2")},
        {u"SetPortTcpAdminServeurSecondaire", Texte(u"8444")},
        {u"SetChiffreServeurSecondaire", Booleen(true)},
        {u"SetRacineServeurSecondaire", Texte(u"racine")},
        {u"SetAdressesIPLocaleServeurSecondaire", adresses},
        {u"SetNomMachineLocalServeurSecondaire", Texte(u"Poste-B")},
        {u"SetAdressePubliqueServeurSecondaire", Texte(u"HTTPS://Public.Example/chemin")},
        {u"SetPortTcpPublicServeurSecondaire", Texte(u"9443")},
    };
    for (const auto& c : secondaires)
      EXPECT_FALSE(Appeler(APort, kInfos, c.Operation, {Texte(u"{S-HTTP-Z}"), c.Valeur}).Faute.has_value()) << Utf8Encode(c.Operation);
    // Zeta may not take the published name of another HTTP server of its planning.
    const TAppelSoap pris = Appeler(APort, kInfos, u"SetNomPublieServeurSecondaire", {Texte(u"{S-HTTP-Z}"), Texte(u"Alpha")});
    EXPECT_TRUE(pris.Faute.has_value());
  });
  // Read from the table once the console call has returned, so these checks cover what was stored
  // and not what the service answered.
  const TypeServeurDonnees d = Donnees(Planning);
  EXPECT_EQ(d.NomSysteme, u"systeme");
  EXPECT_EQ(d.FichierBase, u"fichier.base");
  EXPECT_EQ(d.ParametresPublication.AdresseIPEcoute, u"10.1.1.1");
  EXPECT_EQ(d.ParametresPublication.PortTcpEcoute, u"49501");
  EXPECT_EQ(d.ParametresPublication.AdresseIPEcouteAdmin, u"10.1.1.2");
  EXPECT_EQ(d.ParametresPublication.PortTcpAdmin, u"49502");
  EXPECT_EQ(d.ParametresPublication.AdressesIPLocale, (std::vector<String>{u"172.16.0.1", u"172.16.0.2", u"172.16.0.3"}));
  EXPECT_EQ(d.ParametresPublication.AdressePublique, u"planning.example");
  EXPECT_EQ(d.ParametresPublication.PortTcpPublic, u"443");
  // The refused duplicate left the old system name in place.
  EXPECT_EQ(Donnees(Lance).NomSysteme, u"planning-b");

  TXiServeurSecondaire& table = *Base().XiServeursSecondaires();
  // Looks the record up by GUID, since the fixture keeps no record numbers for secondary servers.
  // The name is still Zeta because the change to Alpha was refused.
  const TypeServeurSecondaire z = table.LireArticle(table.ChercherParGUID(u"{S-HTTP-Z}"));
  EXPECT_EQ(z.NomPublie, u"Zeta");
  EXPECT_EQ(z.ParametresPublication.AdresseIPEcoute, u"10.2.2.1");
  EXPECT_EQ(z.ParametresPublication.PortTcpEcoute, u"8443");
  EXPECT_EQ(z.ParametresPublication.AdresseIPEcouteAdmin, u"10.2.2.2");
  EXPECT_EQ(z.ParametresPublication.PortTcpAdmin, u"8444");
  EXPECT_TRUE(z.ParametresPublication.Chiffre);
  EXPECT_EQ(z.ParametresPublication.Racine, u"racine");
  EXPECT_EQ(z.ParametresPublication.AdressesIPLocale.size(), 3u);
  EXPECT_EQ(z.ParametresPublication.NomMachineLocal, u"Poste-B");
  // Stored in its normal form by the service.
  EXPECT_EQ(z.ParametresPublication.AdressePublique, u"https://public.example/chemin/");
  EXPECT_EQ(z.ParametresPublication.PortTcpPublic, u"9443");
}
