/*
 * Takes a SOAP service from its macro declaration to decoded replies, with no network in between.
 * The fixture registers the types, the interface, one exception and the implementing class, then
 * Appeler writes a request envelope, hands it to the invoker and reads the reply back. Tests look
 * at both ends: the decoded values, and the raw reply kept in the fixture. The generated WSDL is
 * checked from the same registry. The last test stands apart from the fixture and covers the
 * choice of host name and its insertion into a WSDL text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "foundation/objets/ObjetInterfacable.h"
#include "foundation/support/DateTime.h"
#include "foundation/support/String.h"
#include "platform/soap/SoapClient.h"
#include "platform/soap/SoapInvoker.h"
#include "platform/soap/WsdlGenerator.h"
#include "web/soap/InvocationSoap.h"
#include "web/soap/XSDateTime.h"

// The order matters: the numbers run from 0 (seHiver) to 3 (seAutomne), and both SaisonSuivante
// and the values sent by the tests count on it.
DECLARE_ENUM(TypeSaisonEssai, seHiver, sePrintemps, seEte, seAutomne)

struct TPeriodeEssai {
  String Libelle;
  Integer Semaines;
  TypeSaisonEssai Saison;
  TXSDateTime Debut;
  bool Ouverte;
  double Charge;
};
// The tests reach these fields by position, in the order listed here: Fields[2] is the season,
// Items[1] the weeks. A field inserted or moved shifts those indexes.
DECLARE_RECORD(TPeriodeEssai, Libelle, Semaines, Saison, Debut, Ouverte, Charge)

DECLARE_EXCEPTION(ERefusEssai, Exception)
DECLARE_EXCEPTION(ERefusDetailleEssai, ERefusEssai)

namespace {

// Each row gives the result type, the name, the parameters and the argument names. The way a
// parameter is passed decides its direction: a plain reference such as ACompteur travels both
// ways, while SORTIE makes ATrace a result only. The first test counts these rows, so a new one
// changes its expected 9.
#define IPLANNINGESSAI_METHODES(M)                                                                         \
  M(String, Saluer, (const String& ANom), (ANom))                                                          \
  M(Int64, Sommer, (Integer A, Int64 B), (A, B))                                                           \
  M(TPeriodeEssai, Allonger, (const TPeriodeEssai& APeriode, Integer ASemaines), (APeriode, ASemaines))     \
  M(std::vector<String>, Trier, (const std::vector<String>& ANoms), (ANoms))                               \
  M(TypeSaisonEssai, SaisonSuivante, (TypeSaisonEssai ASaison), (ASaison))                                 \
  M(TXSDateTime, Lendemain, (const TXSDateTime& ADate), (ADate))                                           \
  M(void, Compter, (Integer & ACompteur, String& ATrace), (ACompteur, SORTIE(ATrace)))                     \
  M(void, Refuser, (const String& AMotif), (AMotif))                                                       \
  M(void, Casser, (), ())
DECLARE_INTERFACE_INVOCABLE(IPlanningEssai, "{5B0E7D84-2C61-4F0A-9E3B-71A4C2D9E610}", IPLANNINGESSAI_METHODES)

class TPlanningEssai : public TObjetInterfacable, public IPlanningEssai {
  DECLARE_CLASS(TPlanningEssai, TObjetInterfacable)
  INTERFACES(TPlanningEssai, TObjetInterfacable, IPlanningEssai)

 public:
  TPlanningEssai() : TObjetInterfacable(true) {}
  String Saluer(const String& ANom) override { return u"Bonjour " + ANom; }
  // B is 64 bits wide, so the sum is too: 2000000000 + 3000000000 gives 5000000000 without
  // overflow.
  Int64 Sommer(Integer A, Int64 B) override { return A + B; }
  // Changes only the label and the weeks, so that the other four fields show whether a record
  // survives the trip in both directions.
  TPeriodeEssai Allonger(const TPeriodeEssai& APeriode, Integer ASemaines) override {
    TPeriodeEssai r = APeriode;
    r.Semaines += ASemaines;
    r.Libelle += u" (allongée)";
    return r;
  }
  std::vector<String> Trier(const std::vector<String>& ANoms) override {
    std::vector<String> r = ANoms;
    std::sort(r.begin(), r.end());
    return r;
  }
  // The modulo closes the year: seAutomne (3) gives (3 + 1) % 4 = 0, seHiver.
  TypeSaisonEssai SaisonSuivante(TypeSaisonEssai ASaison) override { return static_cast<TypeSaisonEssai>((ASaison + 1) % 4); }
  // A date value counts in days, so adding 1 keeps the time of day.
  TXSDateTime Lendemain(const TXSDateTime& ADate) override { return {ADate.Valeur + 1}; }
  void Compter(Integer& ACompteur, String& ATrace) override {
    ++ACompteur;
    ATrace = u"compté";
  }
  // Throws the derived class, which SetUp leaves unregistered, so that the fault has to fall back
  // on the registered base.
  void Refuser(const String& AMotif) override { throw ERefusDetailleEssai(u"Refus : " + AMotif); }
  // An exception class that SetUp doesn't register, with a message full of characters that XML
  // must escape.
  void Casser() override { throw EInvalidOperation(u"Cassé <net> & sans appel"); }
};

constexpr char16_t kPort[] = u"urn:Essai-PortPlanning";
constexpr char16_t kTypes[] = u"urn:essai:types";

// Google Test builds a new fixture for each test, so options changed in one registry don't reach
// the next test.
class InvocationSoap : public ::testing::Test {
 protected:
  void SetUp() override {
    FRegistre.EnregistrerType<TPeriodeEssai>(kTypes);
    // The vector is registered under an explicit name, whereas the record is found under its own.
    FRegistre.EnregistrerType<std::vector<String>>(kTypes, u"TArrayOfString");
    FRegistre.EnregistrerInterface<IPlanningEssai>(kPort, soap::ioDefault);
    FRegistre.EnregistrerException<ERefusEssai>(kTypes, IPlanningEssai::iid);
    // Ties the interface to the class that answers its calls; a registry without this step can
    // describe the service but answers a call with a fault.
    FRegistre.EnregistrerClasse<IPlanningEssai, TPlanningEssai>();
  }

  // Finds the service by its interface name, not by the kPort namespace. The result is
  // dereferenced at once, so the interface must already be registered.
  const soap::SoapService& Service() { return *FRegistre.Registre().FindByPort(u"IPlanningEssai"); }

  // Makes a whole round trip and returns the call with its Result and its Arguments filled from
  // the reply. AArgs follows the declared order of the parameters, and AOperation must name a
  // declared operation. A fault in the reply leaves here as a soap::SoapFault exception.
  soap::SoapCall Appeler(const char16_t* AOperation, std::vector<soap::SoapValue> AArgs) {
    soap::SoapCall c;
    c.Operation = Service().FindOperation(AOperation);
    EXPECT_NE(c.Operation, nullptr);
    const std::string requete = soap::WriteRequest(Service(), *c.Operation, AArgs);
    // Stored before it is read, so a test can still inspect the raw body after ReadResponse has
    // thrown.
    FReponse = soap::SoapInvoker(FRegistre.Registre()).Dispatch(requete, soap::SoapAction(Service(), *c.Operation));
    soap::ReadResponse(FReponse.Body, Service(), c);
    return c;
  }

  static soap::SoapValue Texte(const char16_t* ATexte) {
    soap::SoapValue v;
    v.Text = ATexte;
    return v;
  }
  // Takes 64 bits so that it serves both the Integer and the Int64 parameters.
  static soap::SoapValue Entier(std::int64_t AValeur) {
    soap::SoapValue v;
    v.Kind = soap::SoapKind::Integer;
    v.Integer = AValeur;
    return v;
  }

  TRegistreInvocationSoap FRegistre;
  soap::SoapResponse FReponse;
};

TEST_F(InvocationSoap, OperationsComeFromTheDeclarationWithTheirNamesAndTypes) {
  const soap::SoapService& s = Service();
  EXPECT_EQ(s.Namespace, kPort);
  ASSERT_EQ(s.Operations.size(), 9u);
  const soap::SoapOperation* sommer = s.FindOperation(u"Sommer");
  ASSERT_EQ(sommer->Parameters.size(), 2u);
  EXPECT_EQ(sommer->Parameters[0].Name, u"A");
  EXPECT_EQ(sommer->Parameters[0].Type->Name, u"int");
  EXPECT_EQ(sommer->Parameters[1].Type->Name, u"long");
  EXPECT_EQ(sommer->Result->Name, u"long");
  const soap::SoapOperation* compter = s.FindOperation(u"Compter");
  // In and Out both set for the plain reference, Out alone for the SORTIE parameter; a void method
  // has no result type at all.
  EXPECT_TRUE(compter->Parameters[0].In && compter->Parameters[0].Out);
  EXPECT_TRUE(!compter->Parameters[1].In && compter->Parameters[1].Out);
  EXPECT_EQ(compter->Result, nullptr);
  const soap::SoapType* periode = FRegistre.Registre().FindType(kTypes, u"TPeriodeEssai");
  ASSERT_NE(periode, nullptr);
  EXPECT_EQ(periode->Fields[2].Type->Values, (std::vector<std::u16string>{u"seHiver", u"sePrintemps", u"seEte", u"seAutomne"}));
  EXPECT_EQ(periode->Fields[3].Type->Kind, soap::SoapKind::DateTime);
  // The enumeration, met through the record, went to the record's namespace.
  EXPECT_NE(FRegistre.Registre().FindType(kTypes, u"TypeSaisonEssai"), nullptr);
}

TEST_F(InvocationSoap, CallsReachTheImplementingClassAndComeBack) {
  EXPECT_EQ(Appeler(u"Saluer", {Texte(u"Zoé <&>")}).Result.Text, u"Bonjour Zoé <&>");
  // The first value still fits in 32 bits; the second and the sum don't, so a narrowing anywhere
  // on the way would show.
  EXPECT_EQ(Appeler(u"Sommer", {Entier(2000000000), Entier(3000000000LL)}).Result.Integer, 5000000000LL);

  // Blank prepares one item per field, which is why the items can be filled by index.
  soap::SoapValue periode = soap::SoapValue::Blank(*FRegistre.Registre().FindType(kTypes, u"TPeriodeEssai"));
  periode.Items[0].Text = u"S1";
  periode.Items[1].Integer = 12;
  periode.Items[2].Integer = 2;
  periode.Items[2].Text = u"seEte";
  ASSERT_TRUE(soap::SoapDateTime::Parse(u"2026-09-01T08:00:00", periode.Items[3].DateTime));
  periode.Items[4].Boolean = true;
  periode.Items[5].Double = 0.75;
  const soap::SoapValue r = Appeler(u"Allonger", {periode, Entier(3)}).Result;
  EXPECT_EQ(r.Items[0].Text, u"S1 (allongée)");
  EXPECT_EQ(r.Items[1].Integer, 15);
  EXPECT_EQ(r.Items[2].Text, u"seEte");
  EXPECT_EQ(r.Items[3].DateTime.Year, 2026);
  EXPECT_EQ(r.Items[3].DateTime.Hour, 8);
  EXPECT_TRUE(r.Items[4].Boolean);
  EXPECT_EQ(r.Items[5].Double, 0.75);
  // On the wire an enumeration goes by its name, not its number.
  EXPECT_NE(FReponse.Body.find(">seEte<"), std::string::npos);

  soap::SoapValue noms;
  noms.Kind = soap::SoapKind::Array;
  for (const char16_t* n : {u"c", u"a", u"b"}) noms.Items.push_back(Texte(n));
  const soap::SoapValue tries = Appeler(u"Trier", {noms}).Result;
  ASSERT_EQ(tries.Items.size(), 3u);
  EXPECT_EQ(tries.Items[0].Text, u"a");
  EXPECT_EQ(tries.Items[2].Text, u"c");
  EXPECT_NE(FReponse.Body.find("SOAP-ENC:arrayType=\"xsd:string[3]\""), std::string::npos);

  // Only the number is set here, not the name; the reply wraps round from 3 to 0.
  soap::SoapValue saison = Entier(3);
  saison.Kind = soap::SoapKind::Enumeration;
  EXPECT_EQ(Appeler(u"SaisonSuivante", {saison}).Result.Text, u"seHiver");

  // The text given for the output parameter plays no part in the result. Both arguments come back
  // at their declared positions, 41 having become 42.
  soap::SoapCall c = Appeler(u"Compter", {Entier(41), Texte(u"ignoré")});
  EXPECT_EQ(c.Arguments[0].Integer, 42);
  EXPECT_EQ(c.Arguments[1].Text, u"compté");
}

TEST_F(InvocationSoap, DateTimesTravelAsLocalTimeWithTheirOffset) {
  const TDateTime locale = EncodeDate(2026, 12, 12) + EncodeTime(10, 20, 30, 250);
  soap::SoapValue date;
  date.Kind = soap::SoapKind::DateTime;
  ASSERT_TRUE(soap::SoapDateTime::Parse(FormaterDateIso8601(locale), date.DateTime));
  const soap::SoapValue r = Appeler(u"Lendemain", {date}).Result;
  EXPECT_TRUE(r.DateTime.HasOffset);
  EXPECT_EQ(r.DateTime.Day, 13);
  EXPECT_EQ(r.DateTime.Hour, 10);
  EXPECT_EQ(r.DateTime.Millisecond, 250);

  // The same moment given in UTC reads as the same local time.
  const long decalage = DecalageUtcSecondes(locale);
  // The offset is local time minus UTC, in seconds, and dates count in days: with an offset of
  // 3600, 10:20 local becomes 09:20 UTC. The day is decoded again as well, since the shift may
  // cross midnight.
  const TDateTime utc = locale - decalage / 86400.0;
  Word a, m, j, h, n, s, ms;
  DecodeDate(utc, a, m, j);
  DecodeTime(utc, h, n, s, ms);
  // The last two values state that an offset is present and that it is zero, which marks the time
  // as UTC.
  date.DateTime = soap::SoapDateTime{a, m, j, h, n, s, ms, true, 0};
  const soap::SoapValue r2 = Appeler(u"Lendemain", {date}).Result;
  EXPECT_EQ(r2.DateTime.Day, 13);
  EXPECT_EQ(r2.DateTime.Hour, 10);
  EXPECT_EQ(r2.DateTime.Minute, 20);
}

TEST_F(InvocationSoap, RemotableExceptionsKeepTheirRegisteredClass) {
  try {
    Appeler(u"Refuser", {Texte(u"trop tard")});
    // Reached only if the call returns normally, which would mean that the exception was lost.
    ADD_FAILURE();
  } catch (const soap::SoapFault& f) {
    // A class derived from a registered one travels as the registered one.
    EXPECT_EQ(f.ClassName(), u"ERefusEssai");
    EXPECT_EQ(f.Message(), u"Refus : trop tard");
  }
  try {
    Appeler(u"Casser", {});
    ADD_FAILURE();
  } catch (const soap::SoapFault& f) {
    EXPECT_EQ(f.Code(), soap::SoapFaultCode::Server);
    // With no registered class to name, the fault keeps just the message and the general Server
    // code.
    EXPECT_TRUE(f.ClassName().empty());
    EXPECT_EQ(f.Message(), u"Cassé <net> & sans appel");
  }
  EXPECT_NE(FReponse.Body.find("<faultcode>soapenv:Server</faultcode><faultstring>Cassé &lt;net&gt; &amp; sans appel"),
            std::string::npos)
      << FReponse.Body;
}

TEST_F(InvocationSoap, WrongTypesAndMissingClassesGiveFaults) {
  // Written by hand to carry a value that doesn't fit: A is a 32-bit integer, at most 2147483647.
  // The error lies in the request, hence a Client fault.
  const std::string requete =
      "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body><p:Sommer xmlns:p=\"urn:Essai-PortPlanning\">"
      "<A>3000000000</A><B>1</B></p:Sommer></e:Body></e:Envelope>";
  const soap::SoapResponse r = soap::SoapInvoker(FRegistre.Registre()).Dispatch(requete, u"");
  EXPECT_TRUE(r.Fault);
  EXPECT_NE(r.Body.find("soapenv:Client"), std::string::npos) << r.Body;

  // Same interface, but no implementing class: the operation is known and yet nothing can carry it
  // out.
  TRegistreInvocationSoap sansClasse;
  sansClasse.EnregistrerInterface<IPlanningEssai>(kPort, soap::ioDefault);
  const soap::SoapResponse r2 = soap::SoapInvoker(sansClasse.Registre())
                                    .Dispatch(soap::WriteRequest(*sansClasse.Registre().FindByPort(u"IPlanningEssai"),
                                                                 *Service().FindOperation(u"Casser"), {}),
                                              u"");
  EXPECT_TRUE(r2.Fault);
}

TEST_F(InvocationSoap, Soap12ThroughTheInvokeOptions) {
  FRegistre.DefinirOptions<IPlanningEssai>(soap::ioSoap12);
  EXPECT_EQ(Appeler(u"Saluer", {Texte(u"x")}).Result.Text, u"Bonjour x");
  EXPECT_TRUE(FReponse.Soap12);
  // Registered again with other options, the interface keeps its class.
  FRegistre.EnregistrerInterface<IPlanningEssai>(kPort, soap::ioMultiRef);
  EXPECT_EQ(Appeler(u"Saluer", {Texte(u"y")}).Result.Text, u"Bonjour y");
  // The new options replace the earlier ones instead of adding to them, so the reply is no longer
  // in SOAP 1.2.
  EXPECT_FALSE(FReponse.Soap12);
}

TEST_F(InvocationSoap, WsdlOfTheDeclaredService) {
  const std::string wsdl = soap::GenerateWsdl(FRegistre.Registre(), u"http://{RequestHost}/sv/administration/controleur");
  EXPECT_NE(wsdl.find("soapAction=\"urn:Essai-PortPlanning#Allonger\""), std::string::npos);
  // The address is the given root followed by the interface name. The host placeholder goes
  // through untouched, to be filled in by InsererHoteWsdl.
  EXPECT_NE(wsdl.find("location=\"http://{RequestHost}/sv/administration/controleur/IPlanningEssai\""), std::string::npos);
  EXPECT_NE(wsdl.find("<fault name=\"ERefusEssai\""), std::string::npos);
  EXPECT_NE(wsdl.find("<xs:enumeration value=\"seAutomne\"/>"), std::string::npos);
}

}  // namespace

#include "web/soap/HoteWsdl.h"

namespace {

TEST(HoteWsdl, TheHostHeaderOnlyWhenValidAndAlwaysEscaped) {
  struct Cas {
    const char16_t* entete;
    const char16_t* attendu;
  };
  // The first five headers are kept, with outer spaces trimmed; the others give way to the local
  // address and port. Ports 0 and 65536 sit just outside the valid range of 1 to 65535.
  const Cas cas[] = {
      {u"admin.example.org:8080", u"admin.example.org:8080"},
      {u" serveur ", u"serveur"},
      {u"serveur.", u"serveur."},
      {u"192.168.1.10", u"192.168.1.10"},
      {u"[::1]:81", u"[::1]:81"},
      {u"", u"10.0.0.2:8080"},
      {u"a\"><script>", u"10.0.0.2:8080"},
      {u"hote:0", u"10.0.0.2:8080"},
      {u"hote:65536", u"10.0.0.2:8080"},
      {u"hote:80:81", u"10.0.0.2:8080"},
      {u"-hote", u"10.0.0.2:8080"},
      {u"ho..te", u"10.0.0.2:8080"},
      {u"[::1", u"10.0.0.2:8080"},
      {u"h\u00F4te", u"10.0.0.2:8080"},
  };
  for (const Cas& c : cas) EXPECT_EQ(HoteWsdl(c.entete, u"10.0.0.2", u"8080"), c.attendu) << Utf8Encode(c.entete);
  // An IPv6 address gets brackets, without which its colons would run into the one before the
  // port.
  EXPECT_EQ(HoteWsdl(u"", u"::1", u"80"), u"[::1]:80");

  // Both exact placeholders are replaced, while the lower-case one stays: the match is
  // case-sensitive.
  EXPECT_EQ(InsererHoteWsdl(u"<a location=\"http://{RequestHost}/x\"/>{requesthost}{RequestHost}", u"h:1"),
            u"<a location=\"http://h:1/x\"/>{requesthost}h:1");
  // A local address is escaped like any other text.
  EXPECT_EQ(InsererHoteWsdl(u"\"{RequestHost}\"", u"a&\"<"), u"\"a&amp;&quot;&lt;\"");
}

}  // namespace
