/*
 * Runs the client and server sides of the SOAP layer against each other in memory, with no HTTP
 * between them. A call goes from SoapValues through WriteRequest to SoapInvoker, which finds the
 * operation in the registry and runs its handler; ReadResponse then reads the answer into the
 * SoapCall or throws the SoapFault it carries. Hand-written envelopes skip the client side, mainly
 * to send input it would not produce. The options set on the service choose the wire form, so a
 * test sets them before it writes a request. The remaining tests read the generated WSDL by XPath
 * and check the text form of dates.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/commun/Utf.h"
#include "platform/soap/SoapClient.h"
#include "platform/soap/SoapInvoker.h"
#include "platform/soap/WsdlGenerator.h"
#include "platform/xml/DomDocument.h"
#include "platform/xml/DomNode.h"

using namespace soap;

namespace {

// The hand-written envelopes below repeat the text of kPort in full, so the two must change
// together.
constexpr char16_t kTypes[] = u"urn:essai-types";
constexpr char16_t kPort[] = u"urn:essai-PortCalcul";

// A small service: an addition, an echo of a struct, the reverse of an array, an enumeration, a
// date shifted by a day and an operation raising a remotable exception.
class Fixture : public ::testing::Test {
 protected:
  // GoogleTest builds a new Fixture for each test, so options, types or operations that one test
  // changes do not reach the next.
  void SetUp() override { Enregistrer(ioDefault); }

  void Enregistrer(unsigned AOptions) {
    // The types are registered from the inside out, since structs, arrays and operations point at
    // the types they use. The references returned here are kept in those definitions.
    SoapType& couleur = FRegistre.RegisterType(kTypes, u"TypeCouleur", SoapKind::Enumeration);
    couleur.Values = {u"Rouge", u"Vert", u"Bleu"};
    SoapType& point = FRegistre.RegisterType(kTypes, u"TPoint", SoapKind::Struct);
    // The order of the fields is the order of Items in a value: 0 is Nom, 1 X, 2 Actif and 3
    // Couleur. The handler and the tests rely on these positions.
    point.Fields = {{u"Nom", StringType()}, {u"X", IntegerType(u"int")}, {u"Actif", BooleanType()}, {u"Couleur", &couleur}};
    SoapType& chemin = FRegistre.RegisterType(kTypes, u"TChemin", SoapKind::Struct);
    chemin.Fields = {{u"Debut", &point}, {u"Fin", &point}, {u"Longueur", DoubleType()}};
    SoapType& noms = FRegistre.RegisterType(kTypes, u"TArrayOfString", SoapKind::Array);
    noms.Element = StringType();
    const SoapException* refus = FRegistre.RegisterException(kTypes, u"ERefus");

    SoapService& s = FRegistre.RegisterInterface(u"ICalcul", kPort, AOptions);
    // Each entry gives a name, the parameters and the type of the result, nullptr when there is
    // none. The two flags on ADecalage make it a parameter that comes back in the response.
    s.Operations = {
        {u"Ajouter", {{u"A", IntegerType(u"int")}, {u"B", IntegerType(u"int")}}, IntegerType(u"int")},
        {u"Deplacer", {{u"AChemin", &chemin}, {u"ADecalage", IntegerType(u"int"), true, true}}, &chemin},
        {u"Inverser", {{u"ANoms", &noms}}, &noms},
        {u"Suivante", {{u"ACouleur", &couleur}}, &couleur},
        {u"Lendemain", {{u"ADate", DateTimeType()}}, DateTimeType()},
        {u"Refuser", {{u"ATexte", StringType()}}, nullptr},
        {u"Echouer", {}, nullptr},
    };
    s.Exceptions = {refus};
    // One handler serves every operation and chooses by name. It reads the arguments and leaves
    // its answer in the same SoapCall.
    FRegistre.RegisterHandler(u"ICalcul", [](SoapCall& c) {
      const std::u16string& op = c.Operation->Name;
      if (op == u"Ajouter") {
        c.Result.Integer = c.Arguments[0].Integer + c.Arguments[1].Integer;
      } else if (op == u"Deplacer") {
        c.Result = c.Arguments[0];
        // Items[1] is Fin and its own Items[1] is X: only the end point moves. The argument is
        // then doubled in place, which the caller sees because it travels back.
        c.Result.Items[1].Items[1].Integer += c.Arguments[1].Integer;
        c.Arguments[1].Integer *= 2;
      } else if (op == u"Inverser") {
        c.Result.Items.assign(c.Arguments[0].Items.rbegin(), c.Arguments[0].Items.rend());
      } else if (op == u"Suivante") {
        // An enumeration is handled by its position in Values, and the remainder brings the last
        // back to the first: Bleu is 2, (2 + 1) % 3 = 0, Rouge.
        c.Result.Integer = (c.Arguments[0].Integer + 1) % 3;
      } else if (op == u"Lendemain") {
        c.Result = c.Arguments[0];
        // Only the day number changes, with no carry into the month, so a test must not send the
        // last day of a month.
        c.Result.DateTime.Day += 1;
      } else if (op == u"Refuser") {
        // The message holds <, > and & so that the tests can check its escaping, and the class
        // name is the one registered as an exception of this service.
        throw SoapFault(SoapFaultCode::Server, u"Refus de <" + c.Arguments[0].Text + u"> & co", u"ERefus");
      } else {
        // Reached by Echouer, and by any operation that a test adds without a branch of its own.
        throw std::runtime_error("panne interne");
      }
    });
  }

  // The service is looked up on each call. Both helpers dereference what the lookup gives, so the
  // names passed must be registered.
  const SoapService& Service() { return *FRegistre.FindByPort(u"ICalcul"); }
  const SoapOperation& Op(const char16_t* ANom) { return *Service().FindOperation(ANom); }

  // Calls through the client side and the invoker, with or without the SOAP action.
  SoapCall Appeler(const char16_t* ANom, std::vector<SoapValue> AArgs, bool AAvecAction = true) {
    SoapCall c;
    c.Operation = &Op(ANom);
    const std::string requete = WriteRequest(Service(), *c.Operation, AArgs);
    // With an empty action, the invoker has only the element in the body to find the operation by.
    const SoapResponse r = SoapInvoker(FRegistre).Dispatch(requete, AAvecAction ? SoapAction(Service(), *c.Operation) : u"");
    // Kept before the response is read: ReadResponse throws on a fault, and the tests still look
    // at the body afterwards.
    FDerniere = r;
    ReadResponse(r.Body, Service(), c);
    return c;
  }

  static SoapValue Entier(std::int64_t v) {
    SoapValue r;
    r.Kind = SoapKind::Integer;
    r.Integer = v;
    return r;
  }
  // Blank makes one item for each field of TPoint, which are then filled by position. The colour
  // is given as index 2 only; its name, Bleu, appears once the value has been written and read
  // back.
  SoapValue Point(const char16_t* ANom, int AX) {
    SoapValue p = SoapValue::Blank(*FRegistre.FindType(kTypes, u"TPoint"));
    p.Items[0].Text = ANom;
    p.Items[1].Integer = AX;
    p.Items[2].Boolean = true;
    p.Items[3].Integer = 2;
    return p;
  }

  // Sends a request as it stands, without the client side, and leaves FDerniere alone.
  SoapResponse Brut(const std::string& ARequete, std::u16string_view AAction = u"") {
    return SoapInvoker(FRegistre).Dispatch(ARequete, AAction);
  }

  SoapRegistry FRegistre;
  SoapResponse FDerniere;
};

// A SOAP 1.1 envelope that declares the prefixes xsd, xsi and SOAP-ENC, so that the bodies of the
// tests can use them without declaring them.
std::string Enveloppe(const std::string& ACorps) {
  return "<?xml version=\"1.0\"?><soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\"><soapenv:Body>" +
         ACorps + "</soapenv:Body></soapenv:Envelope>";
}

// A WSDL loaded for XPath: w the WSDL, s its SOAP binding, xs XML Schema.
::testing::AssertionResult LireWsdl(const std::string& AWsdl, DomDocument& ADocument) {
  if (!ADocument.loadBytes(AWsdl)) return ::testing::AssertionFailure() << AWsdl;
  ADocument.setSelectionNamespaces(
      u"xmlns:w='http://schemas.xmlsoap.org/wsdl/' xmlns:s='http://schemas.xmlsoap.org/wsdl/soap/' "
      u"xmlns:xs='http://www.w3.org/2001/XMLSchema'");
  return ::testing::AssertionSuccess();
}

// The fault code and message of a response, read back.
std::pair<SoapFaultCode, std::u16string> Faute(const SoapResponse& AReponse, const SoapService& AService) {
  EXPECT_TRUE(AReponse.Fault) << AReponse.Body;
  // A placeholder without parameters or result: the fault should be thrown before anything of the
  // operation is needed.
  SoapOperation op{u"X", {}, nullptr};
  SoapCall c;
  c.Operation = &op;
  try {
    ReadResponse(AReponse.Body, AService, c);
  } catch (const SoapFault& f) {
    return {f.Code(), f.Message()};
  }
  // Reached only when ReadResponse did not throw. The test is already marked as failed here, so
  // the empty pair returned next cannot make it pass.
  ADD_FAILURE() << "no fault in " << AReponse.Body;
  return {};
}

TEST_F(Fixture, SimpleValuesStructsArraysEnumerationsAndDatesTravelBothWays) {
  // Once with the SOAP action and once without, to cover both ways of finding the operation.
  for (bool action : {true, false}) {
    EXPECT_EQ(Appeler(u"Ajouter", {Entier(40), Entier(2)}, action).Result.Integer, 42);
    EXPECT_EQ(FDerniere.ContentType(), std::string("text/xml"));
    EXPECT_FALSE(FDerniere.Fault);
  }

  SoapValue chemin = SoapValue::Blank(*FRegistre.FindType(kTypes, u"TChemin"));
  // Markup characters and quotes here, accented letters in the next point: both must come back
  // unchanged.
  chemin.Items[0] = Point(u"A <&> \"b\"", 1);
  chemin.Items[1] = Point(u"été", 5);
  chemin.Items[2].Double = 2.5;
  SoapCall c = Appeler(u"Deplacer", {chemin, Entier(10)});
  EXPECT_EQ(c.Result.Items[0].Items[0].Text, u"A <&> \"b\"");
  EXPECT_EQ(c.Result.Items[1].Items[0].Text, u"été");
  // Fin had X = 5 and the shift is 10. The shift itself, doubled by the handler, returns as 20.
  EXPECT_EQ(c.Result.Items[1].Items[1].Integer, 15);
  EXPECT_TRUE(c.Result.Items[1].Items[2].Boolean);
  EXPECT_EQ(c.Result.Items[1].Items[3].Text, u"Bleu");
  EXPECT_EQ(c.Result.Items[2].Double, 2.5);
  EXPECT_EQ(c.Arguments[1].Integer, 20);  // the var parameter comes back

  SoapValue noms;
  noms.Kind = SoapKind::Array;
  for (const char16_t* n : {u"un", u"deux", u"trois"}) {
    SoapValue v;
    v.Text = n;
    noms.Items.push_back(v);
  }
  c = Appeler(u"Inverser", {noms});
  ASSERT_EQ(c.Result.Items.size(), 3u);
  EXPECT_EQ(c.Result.Items[0].Text, u"trois");
  EXPECT_NE(FDerniere.Body.find("SOAP-ENC:arrayType=\"xsd:string[3]\""), std::string::npos) << FDerniere.Body;
  // An array without elements makes the round trip too, and comes back empty.
  EXPECT_TRUE(Appeler(u"Inverser", {SoapValue::Blank(*FRegistre.FindType(kTypes, u"TArrayOfString"))}).Result.Items.empty());

  SoapValue couleur = SoapValue::Blank(*FRegistre.FindType(kTypes, u"TypeCouleur"));
  couleur.Integer = 2;
  c = Appeler(u"Suivante", {couleur});
  EXPECT_EQ(c.Result.Integer, 0);
  EXPECT_EQ(c.Result.Text, u"Rouge");
  EXPECT_NE(FDerniere.Body.find(">Rouge<"), std::string::npos);

  SoapValue date;
  date.Kind = SoapKind::DateTime;
  ASSERT_TRUE(SoapDateTime::Parse(u"2026-02-27T23:59:58.125+01:00", date.DateTime));
  c = Appeler(u"Lendemain", {date});
  // The fraction and the offset come back as sent: the time is not converted to another zone.
  EXPECT_EQ(c.Result.DateTime.ToText(), u"2026-02-28T23:59:58.125+01:00");
}

TEST_F(Fixture, MultiReferenceStructsAreWrittenAndRead) {
  FRegistre.SetInvokeOptions(u"ICalcul", ioMultiRef);
  SoapValue chemin = SoapValue::Blank(*FRegistre.FindType(kTypes, u"TChemin"));
  chemin.Items[0] = Point(u"a", 1);
  chemin.Items[1] = Point(u"b", 2);
  SoapCall c;
  c.Operation = &Op(u"Deplacer");
  const std::string requete = WriteRequest(Service(), *c.Operation, {chemin, Entier(1)});
  // With ioMultiRef the structs are written apart and referred to by href, in the request and in
  // the response alike. The values read must not show it: X of Fin is 2 + 1 = 3.
  EXPECT_NE(requete.find("href=\"#"), std::string::npos) << requete;
  const SoapResponse r = Brut(requete);
  EXPECT_NE(r.Body.find("href=\"#"), std::string::npos) << r.Body;
  ReadResponse(r.Body, Service(), c);
  EXPECT_EQ(c.Result.Items[1].Items[1].Integer, 3);
  EXPECT_EQ(c.Result.Items[0].Items[0].Text, u"a");
}

TEST_F(Fixture, Soap12WhenTheOptionsSaySo) {
  FRegistre.SetInvokeOptions(u"ICalcul", ioSoap12);
  EXPECT_EQ(Appeler(u"Ajouter", {Entier(1), Entier(2)}).Result.Integer, 3);
  EXPECT_TRUE(FDerniere.Soap12);
  EXPECT_EQ(FDerniere.ContentType(), std::string("application/soap+xml"));
  EXPECT_NE(FDerniere.Body.find("http://www.w3.org/2003/05/soap-envelope"), std::string::npos);
  SoapValue noms;
  noms.Kind = SoapKind::Array;
  noms.Items.resize(2);
  noms.Items[0].Text = u"x";
  // The array of x and an empty text comes back reversed, so x is now at index 1.
  EXPECT_EQ(Appeler(u"Inverser", {noms}).Result.Items[1].Text, u"x");
  EXPECT_NE(FDerniere.Body.find("enc:arraySize=\"2\""), std::string::npos);
  // References of SOAP 1.2 (enc:ref to enc:id) are followed; faults take the 1.2 form.
  const std::string e12 =
      "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" xmlns:enc=\"http://www.w3.org/2003/05/soap-encoding\">"
      "<env:Body><m:Deplacer xmlns:m=\"urn:essai-PortCalcul\"><AChemin><Debut enc:ref=\"p\"/><Fin enc:ref=\"p\"/></AChemin>"
      "<ADecalage>1</ADecalage><p enc:id=\"p\"><Nom>q</Nom><X>4</X></p></m:Deplacer></env:Body></env:Envelope>";
  SoapCall c;
  c.Operation = &Op(u"Deplacer");
  const SoapResponse r = Brut(e12);
  ReadResponse(r.Body, Service(), c);
  EXPECT_EQ(c.Result.Items[0].Items[0].Text, u"q");
  // Debut and Fin refer to the same element, whose X is 4; the shift of 1 gives 5 in Fin.
  EXPECT_EQ(c.Result.Items[1].Items[1].Integer, 5);
  // The cut also takes away the element p that the two references name, so both they and the text
  // x are bad input, and either calls for a Client fault.
  const SoapResponse faute = Brut(e12.substr(0, e12.find("<ADecalage>")) + "<ADecalage>x</ADecalage></m:Deplacer></env:Body></env:Envelope>");
  EXPECT_NE(faute.Body.find("<soapenv:Code><soapenv:Value>soapenv:Sender</soapenv:Value></soapenv:Code>"), std::string::npos)
      << faute.Body;
  // SOAP 1.2 writes Sender where 1.1 writes Client; read back, both give the same code.
  EXPECT_EQ(Faute(faute, Service()).first, SoapFaultCode::Client);
  // A SOAP 1.1 request to a 1.2 service.
  EXPECT_EQ(Faute(Brut(Enveloppe("<ns:Ajouter xmlns:ns=\"urn:essai-PortCalcul\"/>")), Service()).first,
            SoapFaultCode::VersionMismatch);
}

// Document/literal (wrapped): the operation element holds its parameters without types or encoding
// style, an array is its items; what a literal client sends (no xsi:type at all) is read; the WSDL
// describes the wrapping elements and literal bodies.
TEST_F(Fixture, DocumentLiteralWhenTheOptionsSaySo) {
  FRegistre.SetInvokeOptions(u"ICalcul", ioDocument);
  EXPECT_EQ(Appeler(u"Ajouter", {Entier(1), Entier(2)}).Result.Integer, 3);
  SoapValue noms;
  noms.Kind = SoapKind::Array;
  noms.Items.resize(2);
  noms.Items[0].Text = u"x";
  noms.Items[1].Text = u"y";
  EXPECT_EQ(Appeler(u"Inverser", {noms}).Result.Items[0].Text, u"y");
  const std::string& reponse = FDerniere.Body;
  // None of the marks of the encoded form may remain in a literal body.
  for (const char* encode : {"xsi:type", "encodingStyle", "arrayType", "href="})
    EXPECT_EQ(reponse.find(encode), std::string::npos) << encode << " in " << reponse;
  EXPECT_NE(reponse.find("<return><item>y</item><item>x</item></return>"), std::string::npos) << reponse;
  SoapCall c;
  c.Operation = &Op(u"Deplacer");
  // The points leave out Actif and Couleur: a struct with missing fields is read all the same. X
  // of Fin becomes 4 + 2 = 6, and the shift returns as 2 * 2 = 4.
  const SoapResponse r = Brut(Enveloppe("<m:Deplacer xmlns:m=\"urn:essai-PortCalcul\"><AChemin><Debut><Nom>p</Nom><X>1</X>"
                                        "</Debut><Fin><Nom>q</Nom><X>4</X></Fin></AChemin><ADecalage>2</ADecalage></m:Deplacer>"),
                              u"urn:essai-PortCalcul#Deplacer");
  ReadResponse(r.Body, Service(), c);
  EXPECT_EQ(c.Result.Items[1].Items[1].Integer, 6);
  EXPECT_EQ(c.Arguments[1].Integer, 4);

  DomDocument d = DomDocument::Create();
  ASSERT_TRUE(LireWsdl(GenerateWsdl(FRegistre, u"http://{RequestHost}/racine"), d));
  EXPECT_EQ(d.selectSingleNode(u"//s:binding/@style").text(), u"document");
  // Seven operations, each with a body for its input and one for its output.
  EXPECT_EQ(d.selectNodes(u"//s:body[@use='literal']").length(), 14);
  EXPECT_EQ(d.selectNodes(u"//s:body[@use='encoded']").length(), 0);
  EXPECT_TRUE(d.selectSingleNode(u"//xs:schema[@targetNamespace='urn:essai-PortCalcul']/xs:element[@name='DeplacerResponse']"
                                 u"//xs:element[@name='ADecalage']"));
  // Only the start of the prefix is compared, so the test does not depend on the number given to
  // the namespace.
  EXPECT_EQ(d.selectSingleNode(u"//w:message[@name='ICalcul_AjouterRequest']/w:part/@element").text().substr(0, 2), u"ns");
  EXPECT_TRUE(d.selectSingleNode(u"//xs:complexType[@name='TArrayOfString']//xs:element[@name='item'][@maxOccurs='unbounded']"));
  EXPECT_FALSE(d.selectSingleNode(u"//xs:import[@namespace='http://schemas.xmlsoap.org/soap/encoding/']"));
}

TEST_F(Fixture, RemotableExceptionsKeepTheirClassOtherFailuresAreServerFaults) {
  SoapValue texte;
  texte.Text = u"x";
  try {
    Appeler(u"Refuser", {texte});
    // Reached only if no fault was thrown: Appeler should leave through the exception of
    // ReadResponse.
    ADD_FAILURE();
  } catch (const SoapFault& f) {
    EXPECT_EQ(f.ClassName(), u"ERefus");
    EXPECT_EQ(f.Message(), u"Refus de <x> & co");
    EXPECT_EQ(f.Code(), SoapFaultCode::Server);
  }
  EXPECT_NE(FDerniere.Body.find("<faultcode>soapenv:Server</faultcode><faultstring>Refus de &lt;x&gt; &amp; co</faultstring>"),
            std::string::npos)
      << FDerniere.Body;
  try {
    Appeler(u"Echouer", {});
    ADD_FAILURE();
  } catch (const SoapFault& f) {
    // A std::runtime_error is not a registered exception, so no class name travels; its text
    // becomes the message.
    EXPECT_TRUE(f.ClassName().empty());
    EXPECT_EQ(f.Message(), u"panne interne");
  }
}

TEST_F(Fixture, BadRequestsGiveClientFaults) {
  const std::string ajouter = "<ns:Ajouter xmlns:ns=\"urn:essai-PortCalcul\">";
  // One bad request with the fault code it must give; nom only labels the failure message.
  struct Cas {
    const char* nom;
    std::string requete;
    std::u16string action;
    SoapFaultCode code;
  };
  // Each row breaks one thing. In most the action is empty, so the body alone decides; in "unknown
  // action" the body names a known operation and the action still gets the request refused. In
  // "out of range", 4294967296 is 2^32, too large for an xsd:int. An array with more elements than
  // it declares is refused, while one with fewer is read, as a later test shows.
  const Cas cas[] = {
      {"not xml", "<soapenv:Envelope", u"", SoapFaultCode::Client},
      {"empty", "", u"", SoapFaultCode::Client},
      {"doctype", "<!DOCTYPE x [<!ENTITY a 'b'>]><x/>", u"", SoapFaultCode::Client},
      {"no envelope", "<Envelope/>", u"", SoapFaultCode::VersionMismatch},
      {"no body", "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"/>", u"", SoapFaultCode::Client},
      {"empty body", Enveloppe(""), u"", SoapFaultCode::Client},
      {"unknown port", Enveloppe("<ns:Ajouter xmlns:ns=\"urn:autre\"/>"), u"", SoapFaultCode::Client},
      {"unknown operation", Enveloppe("<ns:Diviser xmlns:ns=\"urn:essai-PortCalcul\"/>"), u"", SoapFaultCode::Client},
      {"unknown action", Enveloppe(ajouter + "</ns:Ajouter>"), u"\"urn:essai-PortCalcul#Diviser\"", SoapFaultCode::Client},
      {"not an integer", Enveloppe(ajouter + "<A>douze</A></ns:Ajouter>"), u"", SoapFaultCode::Client},
      {"out of range", Enveloppe(ajouter + "<A>4294967296</A></ns:Ajouter>"), u"", SoapFaultCode::Client},
      {"wrong xsi:type", Enveloppe(ajouter + "<A xsi:type=\"xsd:string\">1</A></ns:Ajouter>"), u"", SoapFaultCode::Client},
      {"unbound prefix", Enveloppe(ajouter + "<A xsi:type=\"q:int\">1</A></ns:Ajouter>"), u"", SoapFaultCode::Client},
      {"struct for an integer", Enveloppe(ajouter + "<A><X>1</X></A></ns:Ajouter>"), u"", SoapFaultCode::Client},
      {"dangling href", Enveloppe(ajouter + "<A href=\"#9\"/></ns:Ajouter>"), u"", SoapFaultCode::Client},
      {"unknown enumeration", Enveloppe("<ns:Suivante xmlns:ns=\"urn:essai-PortCalcul\"><ACouleur>Noir</ACouleur></ns:Suivante>"),
       u"", SoapFaultCode::Client},
      {"bad date", Enveloppe("<ns:Lendemain xmlns:ns=\"urn:essai-PortCalcul\"><ADate>2026-02-30T00:00:00</ADate></ns:Lendemain>"),
       u"", SoapFaultCode::Client},
      {"array larger than declared",
       Enveloppe("<ns:Inverser xmlns:ns=\"urn:essai-PortCalcul\"><ANoms SOAP-ENC:arrayType=\"xsd:string[1]\"><i>a</i><i>b</i>"
                 "</ANoms></ns:Inverser>"),
       u"", SoapFaultCode::Client},
      {"circular reference",
       Enveloppe("<ns:Deplacer xmlns:ns=\"urn:essai-PortCalcul\"><AChemin href=\"#1\"/></ns:Deplacer>"
                 "<c id=\"1\"><Debut href=\"#1\"/></c>"),
       u"", SoapFaultCode::Client},
  };
  for (const Cas& c : cas) {
    const SoapResponse r = Brut(c.requete, c.action);
    EXPECT_EQ(Faute(r, Service()).first, c.code) << c.nom << "\n" << r.Body;
  }
}

// The services take a few values: an envelope of more nodes than the bound is refused with a Client
// fault before its tree is built, whether they are elements, attributes or comments.
TEST_F(Fixture, EnvelopesOfTooManyNodesAreRefusedBeforeTheirTreeIsBuilt) {
  const auto noms = [](const std::string& AContenu) {
    return Enveloppe("<ns:Inverser xmlns:ns=\"urn:essai-PortCalcul\"><ANoms>" + AContenu + "</ANoms></ns:Inverser>");
  };
  std::string elements, attributs = "<i", commentaires;
  // Each of the three contents reaches the bound by itself, so the envelope around it takes the
  // total past it.
  for (std::size_t i = 0; i < SoapInvoker::kDefaultMaxNodes; ++i) {
    elements += "<i>a</i>";
    // The number keeps the names distinct: XML forbids two attributes of the same name on one
    // element, and the request would then fail for another reason.
    attributs += " a" + std::to_string(i) + "=\"\"";
    commentaires += "<!---->";
  }
  attributs += ">a</i>";
  for (const std::string& contenu : {elements, attributs, commentaires}) {
    const SoapResponse r = Brut(noms(contenu));
    EXPECT_EQ(Faute(r, Service()).first, SoapFaultCode::Client) << r.Body.substr(0, 300);
    // The text carries the value of kDefaultMaxNodes, so a change of that constant must be made
    // here as well.
    EXPECT_NE(r.Body.find("more than 4096 XML nodes"), std::string::npos) << r.Body.substr(0, 300);
    // Without the bound the same envelope is read.
    EXPECT_FALSE(SoapInvoker(FRegistre, 0).Dispatch(noms(contenu), u"").Fault);
  }
  // Within the bound, an array of a thousand names is read.
  std::string mille;
  // A thousand elements and a thousand texts make 2000 nodes; with the few of the envelope they
  // stay below 4096.
  for (int i = 0; i < 1000; ++i) mille += "<i>a</i>";
  EXPECT_FALSE(Brut(noms(mille)).Fault);
}

TEST_F(Fixture, DeclaredArraySizesAreNeverReserved) {
  // A size of four thousand million announced for two elements: the two are read.
  const SoapResponse r = Brut(Enveloppe(
      "<ns:Inverser xmlns:ns=\"urn:essai-PortCalcul\"><ANoms xsi:type=\"SOAP-ENC:Array\" "
      "SOAP-ENC:arrayType=\"xsd:string[4000000000]\"><i>a</i><i>b</i></ANoms></ns:Inverser>"));
  SoapCall c;
  c.Operation = &Op(u"Inverser");
  ReadResponse(r.Body, Service(), c);
  // The length comes from the elements present, not from the declared size, which would not even
  // fit a signed 32-bit integer.
  ASSERT_EQ(c.Result.Items.size(), 2u);
  EXPECT_EQ(c.Result.Items[0].Text, u"b");
}

TEST_F(Fixture, ReferencesCannotMultiplyTheValuesBuilt) {
  // Eight levels of arrays whose four elements all refer to the level below: 4^8 strings from
  // forty elements, were every reference read in full.
  const SoapType* type = StringType();
  // Each type is an array of the one before it, so that after the loop type points at TNiveau8,
  // the outermost. The name takes a single digit, which holds for k up to 9.
  for (int k = 1; k <= 8; ++k) {
    SoapType& t = FRegistre.RegisterType(kTypes, u"TNiveau" + std::u16string(1, char16_t(u'0' + k)), SoapKind::Array);
    t.Element = type;
    type = &t;
  }
  // Added to the registered service itself, so the invoker finds Profond by name like the other
  // operations; the handler has no branch for it.
  FRegistre.Service(u"ICalcul").Operations.push_back({u"Profond", {{u"ANiveaux", type}}, nullptr});
  std::string corps = "<ns:Profond xmlns:ns=\"urn:essai-PortCalcul\"><ANiveaux href=\"#n0\"/></ns:Profond>";
  for (int i = 0; i < 8; ++i) {
    corps += "<a id=\"n" + std::to_string(i) + "\">";
    // The elements n0 to n6 each refer four times to the next, and n7 holds the strings: 8 parents
    // and 32 children are the forty elements, for 4^8 = 65536 strings.
    for (int k = 0; k < 4; ++k) corps += i == 7 ? "<s>x</s>" : "<r href=\"#n" + std::to_string(i + 1) + "\"/>";
    corps += "</a>";
  }
  EXPECT_EQ(Faute(Brut(Enveloppe(corps)), Service()).second, u"Too many values referenced for the size of the message");
  // Two levels stay within the budget: the call reaches the service (whose fallback fails).
  FRegistre.Service(u"ICalcul").Operations.back().Parameters[0].Type = FRegistre.FindType(kTypes, u"TNiveau2");
  corps = "<ns:Profond xmlns:ns=\"urn:essai-PortCalcul\"><ANiveaux href=\"#n0\"/></ns:Profond><a id=\"n0\"><r href=\"#n1\"/>"
          "<r href=\"#n1\"/></a><a id=\"n1\"><s>x</s></a>";
  EXPECT_EQ(Faute(Brut(Enveloppe(corps)), Service()).second, u"panne interne");
}

TEST_F(Fixture, WsdlDescribesEveryPortWithItsActionsAndEscapedAddress) {
  DomDocument d = DomDocument::Create();
  ASSERT_TRUE(LireWsdl(GenerateWsdl(FRegistre, u"http://{RequestHost}/racine?a=1&b=\"2\""), d));
  // The address is read back through the XML parser, so the & and the quotes must have been
  // escaped. The generator adds the name of the interface at the end and leaves {RequestHost} as
  // it is.
  EXPECT_EQ(d.selectSingleNode(u"//w:service/w:port/s:address/@location").text(),
            u"http://{RequestHost}/racine?a=1&b=\"2\"/ICalcul");
  EXPECT_EQ(d.selectNodes(u"//w:binding/w:operation").length(), 7);
  EXPECT_EQ(d.selectSingleNode(u"//w:binding/w:operation[@name='Ajouter']/s:operation/@soapAction").text(),
            u"urn:essai-PortCalcul#Ajouter");
  // The options are the default ones here, which give the rpc style; the test with ioDocument
  // expects document.
  EXPECT_EQ(d.selectSingleNode(u"//s:binding/@style").text(), u"rpc");
  EXPECT_EQ(d.selectNodes(u"//xs:simpleType[@name='TypeCouleur']//xs:enumeration").length(), 3);
  EXPECT_EQ(d.selectNodes(u"//xs:complexType[@name='TChemin']//xs:element").length(), 3);
  EXPECT_TRUE(d.selectSingleNode(u"//xs:complexType[@name='ERefus']"));
  // A parameter that comes back has its own part in the response message, beside the result.
  EXPECT_TRUE(d.selectSingleNode(u"//w:message[@name='ICalcul_DeplacerResponse']/w:part[@name='ADecalage']"));
}

TEST(SoapDateTime, ParsesAndWritesTheXmlSchemaForm) {
  // For a text that must be refused, ecrit is null and is not read.
  struct Cas {
    const char16_t* texte;
    bool valide;
    const char16_t* ecrit;
  };
  // A fraction is written with three digits, .5 as .500, and digits past the milliseconds are
  // dropped. Spaces around the text are accepted. The refused rows cover a day and a month that do
  // not exist, a date without a time, an offset beyond 14 hours, a point without digits and a time
  // past 24:00:00.
  const Cas cas[] = {
      {u"2026-12-12T10:20:30", true, u"2026-12-12T10:20:30"},
      {u"2026-12-12T10:20:30Z", true, u"2026-12-12T10:20:30Z"},
      {u"2026-12-12T10:20:30.5-05:30", true, u"2026-12-12T10:20:30.500-05:30"},
      {u" 2024-02-29T00:00:00.123456 ", true, u"2024-02-29T00:00:00.123"},
      {u"2023-02-29T00:00:00", false, nullptr},
      {u"2026-13-01T00:00:00", false, nullptr},
      {u"2026-12-12", false, nullptr},
      {u"2026-12-12T10:20:30+15:00", false, nullptr},
      {u"2026-12-12T10:20:30.", false, nullptr},
      {u"2026-12-12T24:00:01", false, nullptr},
  };
  for (const Cas& c : cas) {
    SoapDateTime d;
    EXPECT_EQ(SoapDateTime::Parse(c.texte, d), c.valide) << Utf8(c.texte);
    if (c.valide) {
      EXPECT_EQ(d.ToText(), c.ecrit);
    }
  }
}

}  // namespace
