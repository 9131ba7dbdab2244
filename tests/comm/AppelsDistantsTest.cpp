/*
 * Runs interface calls between two joined ends, A and B, through generic proxies, and checks what
 * crosses: values, objects, exceptions, annex data, bytes on the wire and notifications. A call on
 * the client proxy becomes a request that A's invoker sends; B finds the proxy by list GUID and
 * service GUID, runs the implementation behind it, and the reply fills the caller's variables. The
 * ServiceDistant fixture wires that path, and its tests then swap a proxy, a list or an option to
 * reach the refusals. A proxy serves calls once it has an implementation and forwards them once it
 * has an invoker, so that wiring must precede the first call.
 */
#include <gtest/gtest.h>

#include <functional>

#include "BoutsDistantsEssai.h"
#include "foundation/invocation/InterfaceInvocable.h"
#include "foundation/serialisation/ExceptionSerialisable.h"
#include "comm/proxies/FormateurOctets.h"
#include "foundation/serialisation/FluxSerialisable.h"
#include "foundation/serialisation/Resultat.h"
#include "foundation/support/String.h"
#include "store/netbase/NetException.h"
#include "tests/commun/Leve.h"

namespace {

// Each entry gives result type, name, parameters and the arguments to pass on. The order matters:
// a request names its method by index, and IFauxAppelsEssai relies on Fabriquer being the seventh
// here as it is there. SORTIE marks the pointer that travels only in the reply.
#define IAPPELSESSAI_METHODES(M)                                                       \
  M(void, Incrementer, (Integer & ACompteur), (ACompteur))                              \
  M(String, Nommer, (Integer AValeur), (AValeur))                                       \
  M(Integer, Sommer, (TTableauOuvert<Integer> AValeurs), (AValeurs))                     \
  M(Integer, Calculer, (Integer AValeur, const String& ATexte), (AValeur, ATexte))       \
  M(void, Echouer, (const String& AMessage), (AMessage))                                \
  M(Integer, Allonger, (TFluxSerialisable * AFlux, Integer & AAvant), (AFlux, AAvant))  \
  M(void, Fabriquer, (TFluxSerialisable * &AFlux), (SORTIE(AFlux)))
DECLARE_INTERFACE_INVOCABLE(IAppelsEssai, "{5B0D7E21-93C4-4F6A-8D12-7A3E5C9B1F04}", IAPPELSESSAI_METHODES)

#define IDRAPEAUESSAI_METHODES(M) M(Integer, Signer, (bool APositif, Integer AValeur), (APositif, AValeur))
DECLARE_INTERFACE_INVOCABLE(IDrapeauEssai, "{EDE4267E-F8A2-4091-B17C-D74D18DA5ED6}", IDRAPEAUESSAI_METHODES)

// A registered class that is not a stream.
class TObjetAutreEssai : public TObjetSerialisable {
  DECLARE_CLASS(TObjetAutreEssai, TObjetSerialisable)
 public:
  explicit TObjetAutreEssai(bool ADetruireAZero = false) : TObjetSerialisable(ADetruireAZero) {}
};

// A far side that answers IAppelsEssai's calls with its own layout: its last method gives back
// another class where a stream is declared.
#define IFAUXAPPELSESSAI_METHODES(M) \
  M(void, F1, (), ())                \
  M(void, F2, (), ())                \
  M(void, F3, (), ())                \
  M(void, F4, (), ())                \
  M(void, F5, (), ())                \
  M(void, F6, (), ())                \
  M(void, Fabriquer, (TObjetAutreEssai * &AObjet), (SORTIE(AObjet)))
// This interface has a GUID of its own, yet its proxy gets installed under the GUID of
// IAppelsEssai, so a client that knows nothing of the change reaches it by method index.
DECLARE_INTERFACE_INVOCABLE(IFauxAppelsEssai, "{8E41C7D2-5A93-4B0F-9C26-D17E3F4A8B65}", IFAUXAPPELSESSAI_METHODES)

#define INOTIFEESSAI_METHODES(M) M(void, Notifier, (const String& ATexte), (ATexte))
DECLARE_INTERFACE_INVOCABLE(INotifEssai, "{C2A94F3B-1D7E-4B85-A6F0-3E92B7D4C518}", INOTIFEESSAI_METHODES)

class TAppelsEssai : public TObjetInterfacable, public IAppelsEssai {
  DECLARE_CLASS(TAppelsEssai, TObjetInterfacable)
  INTERFACES(TAppelsEssai, TObjetInterfacable, IAppelsEssai)
 public:
  TAppelsEssai() : TObjetInterfacable(true) {}
  // Works on the reference itself, so 5 becomes 15 only if the value both goes out and comes back.
  void Incrementer(Integer& ACompteur) override { ACompteur += 10; }
  String Nommer(Integer AValeur) override { return u"n°" + IntToStr(AValeur); }
  Integer Sommer(TTableauOuvert<Integer> AValeurs) override {
    // The count weighs 1000 per element so that a wrong length shows in the result: {1, 2, 3}
    // gives 3000 + 6 = 3006, and an empty array gives 0.
    Integer s = 1000 * static_cast<Integer>(AValeurs.size());
    for (std::size_t i = 0; i < AValeurs.size(); ++i) s += AValeurs[i];
    return s;
  }
  // Both arguments enter the product, so losing or swapping either changes it: 7 and "abc" give 7
  // * 3 = 21.
  Integer Calculer(Integer AValeur, const String& ATexte) override { return AValeur * static_cast<Integer>(ATexte.size()); }
  // The text chooses the kind of failure: a server stop, a serialisable exception with a title, or
  // a plain Exception for any other message. The tests depend on these exact words.
  void Echouer(const String& AMessage) override {
    if (AMessage == u"arrêt") throw EExceptionArretServeurNecessaire(AMessage);
    if (AMessage == u"sérialisable") throw EExceptionSerialisableAvecTitre(AMessage, u"Titre");
    throw Exception(AMessage);
  }
  // Appends a byte to the stream; its size before, and after as the result.
  Integer Allonger(TFluxSerialisable* AFlux, Integer& AAvant) override {
    // Counted first, so a test can tell a call refused before the implementation from one that
    // failed inside it.
    ++AppelsAllonger;
    AAvant = static_cast<Integer>(AFlux->Size());
    const Byte octet = 0x5A;
    // The stream may arrive positioned inside its content; without this seek the byte could
    // overwrite one of the existing bytes instead of lengthening the stream.
    AFlux->Seek(0, TSeekOrigin::soEnd);
    AFlux->WriteBuffer(&octet, 1);
    return static_cast<Integer>(AFlux->Size());
  }
  void Fabriquer(TFluxSerialisable*& AFlux) override { AFlux = new TFluxSerialisable; }
  Integer AppelsAllonger = 0;
};

class TDrapeauEssai : public TObjetInterfacable, public IDrapeauEssai {
  DECLARE_CLASS(TDrapeauEssai, TObjetInterfacable)
  INTERFACES(TDrapeauEssai, TObjetInterfacable, IDrapeauEssai)
 public:
  TDrapeauEssai() : TObjetInterfacable(true) {}
  // The sign of the result tells how the Boolean was read: 7 stays 7 for true and becomes -7 for
  // false.
  Integer Signer(bool APositif, Integer AValeur) override { return APositif ? AValeur : -AValeur; }
};


class TFauxAppelsEssai : public TObjetInterfacable, public IFauxAppelsEssai {
  DECLARE_CLASS(TFauxAppelsEssai, TObjetInterfacable)
  INTERFACES(TFauxAppelsEssai, TObjetInterfacable, IFauxAppelsEssai)
 public:
  TFauxAppelsEssai() : TObjetInterfacable(true) {}
  // F1 to F6 do nothing; they hold the first six indices so that Fabriquer answers the index the
  // client sends for its own Fabriquer.
  void F1() override {}
  void F2() override {}
  void F3() override {}
  void F4() override {}
  void F5() override {}
  void F6() override {}
  void Fabriquer(TObjetAutreEssai*& AObjet) override { AObjet = new TObjetAutreEssai; }
};

// Registration matters to the refusal test: the object sent back belongs to a known class, so what
// is wrong with it is its type and not an unknown name.
ENREGISTRER_CLASSE_SERIALISABLE(TObjetAutreEssai)

class TNotifEssai : public TObjetInterfacable, public INotifEssai {
  DECLARE_CLASS(TNotifEssai, TObjetInterfacable)
  INTERFACES(TNotifEssai, TObjetInterfacable, INotifEssai)
 public:
  TNotifEssai() : TObjetInterfacable(true) {}
  void Notifier(const String& ATexte) override { Recus.push_back(ATexte); }
  std::vector<String> Recus;
};

// Annex data: what the caller sends, and every opening and closing on the receiving side.
class TAnnexesEssai : public TObjetInterfacable, public IGestionDonneesAnnexes {
  DECLARE_CLASS(TAnnexesEssai, TObjetInterfacable)
  INTERFACES(TAnnexesEssai, TObjetInterfacable, IGestionDonneesAnnexes)
 public:
  TAnnexesEssai() : TObjetInterfacable(true) {}
  TBytes DonneesAnnexes() override { return {7, 8, 9}; }
  Ref<IInterface> OuvrirDonneesAnnexes(const TBytes& ADonnees) override {
    // Keeps the bytes as they arrived, then hands back a non-null context, which the closing must
    // receive again.
    Ouvertes.push_back(ADonnees);
    return Ref<IInterface>(Creer<TNotifEssai>()->AsIInterface());
  }
  void FermerDonneesAnnexes(IInterface* AContexte, bool ASucces) override {
    // True needs both the context and a successful call, so a success whose context got lost is
    // recorded as false too.
    Fermetures.push_back(AContexte != nullptr && ASucces);
  }
  std::vector<TBytes> Ouvertes;
  std::vector<bool> Fermetures;
};

// B offers IAppelsEssai; A holds a client proxy of it whose calls go to B's services.
struct ServiceDistant : ::testing::Test {
  // Declared first and so destroyed last: the service and the client proxy that call through these
  // ends are released before them.
  TBoutsJoints bouts;
  Ref<TAppelsEssai> impl{Creer<TAppelsEssai>()};
  Ref<IProxyServiceInvocable> client{TProxyGeneriqueServiceInvocable::Pour<IAppelsEssai>()};
  Ref<IAppelsEssai> service;

  void SetUp() override {
    // Both sides use the same generic proxy class. This one gets an implementation and goes into
    // B's list; the fixture's client gets an invoker towards that list instead, and is then asked
    // for IAppelsEssai itself.
    Ref<IProxyServiceInvocable> serveur = TProxyGeneriqueServiceInvocable::Pour<IAppelsEssai>();
    serveur->SetImplementation(Ref<IInterface>(static_cast<IAppelsEssai*>(impl.get())));
    bouts.B->GetListeProxies().AjouterProxy(serveur);
    client->SetInvocateur(bouts.InvocateurVersB(GUID_LISTE_PROXIES_SERVICES));
    service = Supports<IAppelsEssai>(client);
    ASSERT_TRUE(service);
  }
};

TEST_F(ServiceDistant, CallsCrossBothEndsAndComeBackInTheCallersVariables) {
  Integer compteur = 5;
  service->Incrementer(compteur);
  EXPECT_EQ(compteur, 15) << "a var parameter comes back in place";
  EXPECT_EQ(service->Nommer(42), u"n°42") << "a string result travels as parameter 0";
  const Integer valeurs[] = {1, 2, 3};
  EXPECT_EQ(service->Sommer(TTableauOuvert<Integer>(valeurs, 3)), 3006) << "an open array keeps its count";
  EXPECT_EQ(service->Sommer(TTableauOuvert<Integer>()), 0);
  EXPECT_EQ(service->Calculer(7, u"abc"), 21) << "an integer result returns";
  // One message per call: Incrementer, Nommer, Sommer twice and Calculer.
  EXPECT_EQ(bouts.A->Envoyes.size(), 5u);
}

TEST_F(ServiceDistant, AnObjectPassedByValueGoesAndComesBackInPlaceBesideTheOtherValues) {
  TFluxSerialisable flux;
  const Byte octets[] = {1, 2, 3};
  flux.WriteBuffer(octets, 3);
  // Set inside the content on purpose, so the append has to move to the end and the position that
  // comes back, 4, differs from the one sent.
  flux.SetPosition(1);
  Integer avant = -1;
  EXPECT_EQ(service->Allonger(&flux, avant), 4);
  EXPECT_EQ(avant, 3);
  // The caller's own object holds what the far side made of it.
  EXPECT_EQ(flux.Bytes(), (TBytes{1, 2, 3, 0x5A}));
  EXPECT_EQ(flux.Position(), 4);
}

TEST_F(ServiceDistant, AnObjectOfAnotherClassThanTheDeclaredOneIsRefusedBeforeTheCall) {
  // A caller that names another registered class where a stream is declared: the object must
  // never reach the implementation under the stream's type.
  TFormateurOctets ecriture(nullptr);
  Ref<IResultat> intrus = CreerResultat<TErreur>(u"pas un flux");
  ecriture.Formateur()->EcrireObjetInterface(intrus.get(), TFSTout::Classe());
  // The parameters must be written in the order Allonger declares them, the object first and then
  // the integer, or the request would be malformed for another reason than the class.
  const Integer avant = 0;
  ecriture.Formateur()->EcrireInteger(avant);
  TBytes requete = ecriture.Prendre();
  TBytes reponse;
  Ref<IInvocateurService> invocateur = bouts.InvocateurVersB(GUID_LISTE_PROXIES_SERVICES);
  // Goes straight to the invoker with hand-made bytes, because the typed service would not accept
  // anything but a stream pointer.
  EXPECT_THROW(invocateur->Invoquer(IAppelsEssai::iid, IAppelsEssai::Allonger_Indice, requete, 0, false, reponse), Exception);
  EXPECT_EQ(impl->AppelsAllonger, 0);
  // The declared class itself still goes through.
  TFluxSerialisable flux;
  // An empty stream this time: its size before is 0 and the result after the appended byte is 1.
  Integer taille = -1;
  EXPECT_EQ(service->Allonger(&flux, taille), 1);
  EXPECT_EQ(impl->AppelsAllonger, 1);
}

TEST_F(ServiceDistant, AReplyGivingAnotherClassThanTheDeclaredOneIsRefused) {
  TFluxSerialisable* flux = nullptr;
  service->Fabriquer(flux);
  ASSERT_NE(flux, nullptr);
  EXPECT_EQ(flux->ClassType(), TFluxSerialisable::StaticClass());
  // The object built from the reply belongs to the caller, which must delete it.
  delete flux;
  // The far side now answers with another registered class.
  Ref<IProxyServiceInvocable> faux = TProxyGeneriqueServiceInvocable::Pour<IFauxAppelsEssai>();
  Ref<TFauxAppelsEssai> fauxImpl(Creer<TFauxAppelsEssai>());
  faux->SetImplementation(Ref<IInterface>(static_cast<IFauxAppelsEssai*>(fauxImpl.get())));
  // Replaces the proxy under the GUID the client already uses; the client and its invoker stay as
  // they are.
  bouts.B->GetListeProxies().SetProxy(IAppelsEssai::iid, faux);
  // Cleared again so that the last check proves the refused reply assigned nothing.
  flux = nullptr;
  EXPECT_THROW(service->Fabriquer(flux), Exception);
  EXPECT_EQ(flux, nullptr);
}

TEST_F(ServiceDistant, APlainExceptionArrivesAsASerialisableOneWithItsMessage) {
  try {
    service->Echouer(u"Échec voulu");
    FAIL();
  } catch (const EExceptionSerialisable& e) {
    EXPECT_EQ(e.Message(), u"Échec voulu");
  }
}

TEST_F(ServiceDistant, ASerialisableExceptionKeepsItsClassAndAStopRequestFailsTheExecutingSide) {
  try {
    service->Echouer(u"sérialisable");
    // The catch names the derived class, so an exception that came back as its base would escape
    // and fail the test.
    FAIL();
  } catch (const EExceptionSerialisableAvecTitre& e) {
    EXPECT_EQ(e.Message(), u"sérialisable");
  }
  // Raised out of the request treatment of B instead of being answered.
  EXPECT_THROW(service->Echouer(u"arrêt"), EExceptionArretServeurNecessaire);
  // Both requests were sent, though the second got an exception instead of a reply.
  EXPECT_EQ(bouts.A->Envoyes.size(), 2u);
}

TEST_F(ServiceDistant, AnnexDataTravelsAndItsContextIsClosedAlsoWhenTheCallRaises) {
  Ref<TAnnexesEssai> annexes(Creer<TAnnexesEssai>());
  // The same object serves both ends: B opens and closes contexts with it, while the client's
  // invoker takes from it the bytes to send.
  bouts.B->GetListeProxies().SetGestionDonneesAnnexes(Ref<IGestionDonneesAnnexes>(annexes.get()));
  client->GetInvocateur()->SetGestionDonneesAnnexes(Ref<IGestionDonneesAnnexes>(annexes.get()));
  EXPECT_EQ(service->Nommer(1), u"n°1");
  EXPECT_THROW(service->Echouer(u"non"), EExceptionSerialisable);
  ASSERT_EQ(annexes->Ouvertes.size(), 2u);
  EXPECT_EQ(annexes->Ouvertes[0], (TBytes{7, 8, 9}));
  // Nommer closes with success and Echouer without, in call order; a context left open by the
  // exception would leave one entry only.
  EXPECT_EQ(annexes->Fermetures, (std::vector<bool>{true, false}));
}

TEST_F(ServiceDistant, UnknownServicesAndListsAreNamedWithTheirGuid) {
  // A null proxy takes the service out of the list, while the list itself is still found, hence
  // the message about the service.
  bouts.B->GetListeProxies().SetProxy(IAppelsEssai::iid, nullptr);
  EXPECT_EQ(MessageLeve([&] { service->Nommer(1); }), u"Service non recensé " + IAppelsEssai::iid.ToString());

  Ref<TListeProxiesServicesInvocables> enregistree(Creer<TListeProxiesServicesInvocables>());
  Ref<IProxyServiceInvocable> serveur = TProxyGeneriqueServiceInvocable::Pour<IAppelsEssai>();
  serveur->SetImplementation(Ref<IInterface>(static_cast<IAppelsEssai*>(impl.get())));
  enregistree->AjouterProxy(serveur);
  bouts.B->EnregistrerListeProxies(enregistree.get());
  client->SetInvocateur(bouts.InvocateurVersB(enregistree->GetIdentifiantReseau()));
  EXPECT_EQ(service->Nommer(2), u"n°2");
  // The client keeps its invoker, so its next request names a list B no longer knows. The local
  // reference keeps the list alive for its identifier to be read afterwards.
  bouts.B->DesenregistrerListeProxies(enregistree.get());
  EXPECT_EQ(MessageLeve([&] { service->Nommer(3); }),
            u"Liste proxies non recensée " + enregistree->GetIdentifiantReseau().ToString());
  EXPECT_EQ(IAppelsEssai::iid.ToString().front(), u'{');
}

TEST_F(ServiceDistant, TheSameRequestTwiceTravelsAsTheSameBody) {
  service->Nommer(9);
  service->Nommer(9);
  ASSERT_EQ(bouts.A->Envoyes.size(), 2u);
  TEnveloppeAppel premier = DecoderEnveloppe(bouts.A->Envoyes[0]);
  TEnveloppeAppel second = DecoderEnveloppe(bouts.A->Envoyes[1]);
  // The zero vector: the same request gives the same bytes, as the suite's other programs expect.
  EXPECT_EQ(premier.Corps, second.Corps);
  // Call numbers differ while the bodies are equal, so the number must stay in the envelope,
  // outside the encrypted body.
  EXPECT_NE(premier.NumeroAppel, second.NumeroAppel);
  // The padded request, nothing before it.
  const TRequeteAppel requete = DecoderRequete(bouts.B->Codec().Dechiffrer(premier.Corps, 0));
  // Padding always adds 1 to 16 bytes, up to the next multiple of 16: 40 bytes give (40 | 15) + 1
  // = 48, and 48 give 64, a full block more.
  EXPECT_EQ(premier.Corps.size(), (EncoderRequete(requete).size() | 15) + 1);
  EXPECT_EQ(requete.GuidListe, GUID_LISTE_PROXIES_SERVICES);
  EXPECT_EQ(requete.GuidService, IAppelsEssai::iid);
  EXPECT_EQ(requete.IndiceMethode, IAppelsEssai::Nommer_Indice);
}

TEST_F(ServiceDistant, AFixedKeyCallDoesNotOpenUnderTheSessionKey) {
  client->GetInvocateur()->SetOptions(AUTORISATION_CLE_FIXE);
  EXPECT_EQ(service->Nommer(4), u"n°4");
  const TEnveloppeAppel e = DecoderEnveloppe(bouts.A->Envoyes.back());
  EXPECT_EQ(e.Flags, AUTORISATION_CLE_FIXE);
  EXPECT_NO_THROW(bouts.B->Codec().Dechiffrer(e.Corps, AUTORISATION_CLE_FIXE));
  // Decryption and decoding stand in one check because either may be the one to fail: a wrong key
  // can by chance leave acceptable padding, and the decoder must then reject the content.
  EXPECT_ANY_THROW(DecoderRequete(bouts.B->Codec().Dechiffrer(e.Corps, 0)));
}

// The Boolean of a request is one byte that another process may send as any value: the call runs
// with true for any byte but 0, and a Boolean written keeps its own byte.
TEST(ServiceDistantBooleen, AnyBooleanByteButZeroArrivesAsTrue) {
  TBoutsJoints bouts;
  Ref<IProxyServiceInvocable> serveur = TProxyGeneriqueServiceInvocable::Pour<IDrapeauEssai>();
  serveur->SetImplementation(Ref<IInterface>(Creer<TDrapeauEssai>()->AsIInterface()));
  bouts.B->GetListeProxies().AjouterProxy(serveur);
  Ref<IProxyServiceInvocable> client = TProxyGeneriqueServiceInvocable::Pour<IDrapeauEssai>();
  client->SetInvocateur(bouts.InvocateurVersB(GUID_LISTE_PROXIES_SERVICES));
  Ref<IDrapeauEssai> service = Supports<IDrapeauEssai>(client);
  ASSERT_TRUE(service);
  EXPECT_EQ(service->Signer(true, 7), 7);
  EXPECT_EQ(service->Signer(false, 7), -7);

  const TEnveloppeAppel envoi = bouts.B->Codec().Deballer(bouts.A->Envoyes[0]);
  TRequeteAppel requete = DecoderRequete(envoi.Corps);
  // One byte for the Boolean, then the integer on four bytes, lowest first. The loop relies on
  // this layout when it overwrites byte 0.
  ASSERT_EQ(requete.Parametres, (TBytes{1, 7, 0, 0, 0}));
  // 6 and 0x80 have their lowest bit clear, so a reading that tested only that bit would take them
  // for false; 0 is the one value that must give false.
  for (const Byte octet : {Byte(6), Byte(0x80), Byte(0xFF), Byte(0)}) {
    requete.Parametres[0] = octet;
    const TBytes retour = bouts.B->Recevoir(bouts.A->Codec().Emballer(EncoderRequete(requete), envoi.Flags, 99, false));
    const TReponseAppel reponse = DecoderReponse(bouts.A->Codec().Deballer(retour, envoi.Flags).Corps);
    ASSERT_FALSE(reponse.Exception) << int(octet);
    // Lowest byte first, 7 is 07 00 00 00 and -7, or 0xFFFFFFF9, is F9 FF FF FF.
    EXPECT_EQ(reponse.Contenu, octet != 0 ? (TBytes{7, 0, 0, 0}) : (TBytes{0xF9, 0xFF, 0xFF, 0xFF})) << int(octet);
  }
}

TEST(ListeProxies, ClientKindMasksSelectProxies) {
  Ref<TListeProxiesServicesInvocables> liste(Creer<TListeProxiesServicesInvocables>());
  liste->AjouterProxy(TProxyGeneriqueServiceInvocable::Pour<IAppelsEssai>(0x80000000u));
  liste->AjouterProxy(TProxyGeneriqueServiceInvocable::Pour<INotifEssai>(0x10));
  EXPECT_TRUE(liste->TableauProxies(0).empty());
  EXPECT_EQ(liste->TableauProxies(TYPES_TOUS_CLIENTS).size(), 2u);
  // A proxy is selected when its mask shares a bit with the one asked for: 0x90 meets 0x10 but not
  // 0x80000000. A mask of 0 shares none and selects nothing.
  ASSERT_EQ(liste->TableauProxies(0x90).size(), 1u);
  EXPECT_EQ(liste->TableauProxies(0x90)[0]->GetGuidService(), INotifEssai::iid);
  // A proxy added again under the same GUID replaces the first.
  Ref<IProxyServiceInvocable> dernier = TProxyGeneriqueServiceInvocable::Pour<INotifEssai>(0x20);
  liste->AjouterProxy(dernier);
  EXPECT_EQ(liste->GetProxy(INotifEssai::iid).get(), dernier.get());
  EXPECT_EQ(liste->TableauProxies(TYPES_TOUS_CLIENTS).size(), 2u);
}

TEST(ListeProxies, ServiceByTypeIsTheImplementationOrTheProxyItself) {
  Ref<TListeProxiesServicesInvocables> liste(Creer<TListeProxiesServicesInvocables>());
  Ref<IProxyServiceInvocable> client = TProxyGeneriqueServiceInvocable::Pour<IAppelsEssai>();
  liste->AjouterProxy(client);
  Ref<IAppelsEssai> viaProxy = liste->GetServiceParType<IAppelsEssai>();
  ASSERT_TRUE(viaProxy);
  // With no implementation set, the service obtained is the proxy under another interface, so
  // asking it for its proxy interface leads back to the same object.
  EXPECT_EQ(Supports<IProxyServiceInvocable>(viaProxy).get(), client.get());

  Ref<IProxyServiceInvocable> mauvais = TProxyGeneriqueServiceInvocable::Pour<INotifEssai>();
  // The proxy accepts an implementation of the wrong interface without complaint; the mismatch
  // shows only as an empty service when the type is asked for.
  mauvais->SetImplementation(Ref<IInterface>(static_cast<IAppelsEssai*>(Creer<TAppelsEssai>())));
  liste->AjouterProxy(mauvais);
  EXPECT_FALSE(liste->GetServiceParType<INotifEssai>()) << "an implementation without the interface gives none";
  EXPECT_EQ(MessageLeve([&] { liste->GetProxy(TGUID::Parse("{00000000-0000-0000-0000-0000000000CD}")); }),
            u"Service non recensé {00000000-0000-0000-0000-0000000000CD}");
}

TEST(Notifications, ALocalMulticastCallReachesTheFarSubscribers) {
  TBoutsJoints bouts;
  // A forwards its local notifications through a proxy to B's notification list...
  Ref<IProxyServiceInvocable> sortant = TProxyGeneriqueServiceInvocable::Pour<INotifEssai>(TYPES_TOUS_CLIENTS, true);
  sortant->SetInvocateur(bouts.InvocateurVersB(GUID_LISTE_PROXIES_NOTIFICATIONS));
  // The direction is the reverse of B's: here the local multicast triggers the proxy, while on B
  // the proxy triggers the multicast.
  bouts.A->GetGestionnaireInvocateursMultiplesCS().AjouterProxy(sortant, apiInvocateurDelencheProxy);
  // ... where a proxy hands them to B's multicast.
  bouts.B->GetGestionnaireInvocateursMultiplesCS().AjouterProxy(TProxyGeneriqueServiceInvocable::Pour<INotifEssai>(),
                                                               apiProxyDelencheInvocateur);
  Ref<TNotifEssai> abonne(Creer<TNotifEssai>());
  bouts.B->GetGestionnaireInvocateursMultiplesCS().GetInvocateur<INotifEssai>()->AjouterAbonne(abonne.get());

  // The text goes from A's multicast to the outgoing proxy, over to B's notification list, then
  // through B's multicast to the subscriber. It has arrived when this line returns, so the check
  // can follow without waiting.
  bouts.A->GetGestionnaireInvocateursMultiplesCS().GetInvocateur<INotifEssai>()->Instance()->Notifier(u"bonjour");
  EXPECT_EQ(abonne->Recus, (std::vector<String>{u"bonjour"}));
  EXPECT_EQ(DecoderEnveloppe(bouts.A->Envoyes.back()).NumeroAppel, 0) << "asynchronous: no reply wanted";

  bouts.A->GetGestionnaireInvocateursMultiplesCS().ViderListeProxies();
  bouts.A->GetGestionnaireInvocateursMultiplesCS().GetInvocateur<INotifEssai>()->Instance()->Notifier(u"perdu");
  EXPECT_EQ(abonne->Recus.size(), 1u) << "a detached proxy no longer forwards";
  bouts.B->GetGestionnaireInvocateursMultiplesCS().ViderListeProxies();
}

}  // namespace
