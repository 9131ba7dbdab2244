// What connects a network base to service calls: article numbers travelling as Idents, the
// "SIMULATION" annex data, the serialisation context, the publication of a base and the invoker
// of its notifications.
#include <gtest/gtest.h>

#include "foundation/invocation/InterfaceInvocable.h"
#include "foundation/serialisation/BinaryFormatter.h"
#include "foundation/support/Encodage.h"
#include "foundation/support/Stream.h"
#include "store/fichier/ContexteSerialisationNetBase.h"
#include "store/fichier/InstanciateurBase.h"
#include "store/fichier/NetInvocateurNotifications.h"
#include "store/modele/GestionDonneesAnnexesBaseXi.h"
#include "store/netbase/CommandeNotification.h"
#include "store/netbase/SerialisateursArticle.h"
#include "tests/foundation/DossierTemporaire.h"
#include "tests/store/DoublesComm.h"
#include "tests/store/fichier/BaseTransTest.h"

// Checks how service calls and notifications cross between bases, using real bases on disk and
// in-memory streams. Parameters are written by a serialiser, the stream is rewound, and the same
// or a twin serialiser reads them back; the serialisation context turns names in the bytes into
// tables and models of the reading base. The shared fixture holds an article whose number and
// Ident differ, so a value sent without translation shows up in the bytes. Later tests cover whole
// calls: annex data opened before and closed after the work, one base published at a time, and
// notification calls sent through the broadcaster double.
#define ISUPPRESSIONESSAI_METHODES(M) M(void, Supprimer, (Byte AGenre, Cardinal ANumero), (AGenre, ANumero))
DECLARE_INTERFACE_INVOCABLE(ISuppressionEssai, "{7A1C3E95-2B4D-4F60-8C17-D93E5A0B6F28}", ISUPPRESSIONESSAI_METHODES)

namespace {

// Bytes in memory read and written through the binary formatter, with a serialisation context.
struct TOctetsFormates {
  // Declared before the formatter, which is built on its address: members are constructed in this
  // order and destroyed in reverse, so the stream outlives its user.
  TMemoryStream Flux;
  TPossede<TBinaryFormatter> Formateur;
  // The null default suits values that carry no names, such as plain numbers. Serialisers written
  // as objects are given a context, since their table is found again by its datum name.
  explicit TOctetsFormates(Ref<IContexteSerialisation> AContexte = nullptr)
      : Formateur(CreerPossede<TBinaryFormatter>(TEncoding::UTF8(), &Flux, false)) {
    Formateur->SetContexteSerialisation(AContexte);
  }
  // Returns the whole content and leaves the position at 0, so tests also call it just to rewind
  // between writing and reading. A write made straight after it would overwrite the first bytes.
  TBytes Octets() {
    TBytes o(static_cast<std::size_t>(Flux.Size()));
    Flux.SetPosition(0);
    // The read is skipped for an empty stream, because data() of an empty vector may be null.
    if (!o.empty()) Flux.Read(o.data(), static_cast<Int64>(o.size()));
    Flux.SetPosition(0);
    return o;
  }
};

// Lowest byte first, the layout expected in the stream: 4 becomes 04 00 00 00.
TBytes Uint32(Cardinal AValeur) {
  return {Byte(AValeur), Byte(AValeur >> 8), Byte(AValeur >> 16), Byte(AValeur >> 24)};
}

// Starts each test with articles of codes 2, 3 and 4 in a new base. Numero is the number given to
// the last one, and the tests rely on it being 1.
class ServicesNetBase : public DossierTemporaire {
 protected:
  void SetUp() override {
    DossierTemporaire::SetUp();
    B.Creer(Chemin("base.profils"));
    // Numbers and Idents apart: number 1 holds Ident 4.
    for (Integer c : {1, 2, 3}) B.Creer(c);
    // The deletion frees number 1 but not Ident 1, so the next creation reuses the number and
    // receives the next Ident, 4. Without this step both would run in parallel and a missing
    // translation would go unnoticed.
    B.Groupes().SupprimerArticle(1);
    Numero = B.Creer(4);
  }
  Cardinal Numero = 0;
  TBaseEtModele B;
};

}  // namespace

TEST_F(ServicesNetBase, ANumberTravelsAsItsIdentAndZeroAsZero) {
  // These two assertions guard the premise of the test: if number and Ident were equal, writing
  // the raw number would pass too.
  ASSERT_EQ(Numero, 1u);
  ASSERT_EQ(B.Groupes().IdentParNumero(Numero), 4u);
  Ref<ISerialisateurParametre> s(Creer<TSerialisateurNumeroArticle>(&B.Groupes()));
  TConteneurParametre* conteneur = s->CreerConteneur(u"ANumero");
  // A reference into the container's own memory: assigning it sets the parameter to be written,
  // and reading it after deserialisation shows what arrived.
  auto& valeur = *static_cast<Cardinal*>(conteneur->AdresseValeur());
  struct Cas {
    Cardinal Numero;
    Cardinal Ident;
  };
  // Zero stands for no article and must pass without a lookup error; 1 goes out as 4; 2 kept the
  // Ident it was created with, so both values agree.
  for (const Cas& c : {Cas{0, 0}, Cas{1, 4}, Cas{2, 2}}) {
    TOctetsFormates octets;
    valeur = c.Numero;
    s->ConteneurVersFormateur(conteneur, octets.Formateur.get(), false);
    EXPECT_EQ(octets.Octets(), Uint32(c.Ident)) << c.Numero;
    // A value found in none of the cases, so the check below passes only if the read really stored
    // something, the zero case included.
    valeur = 77;
    s->FormateurVersConteneur(conteneur, octets.Formateur.get(), false);
    EXPECT_EQ(valeur, c.Numero);
  }
  // A number or an Ident without article fails the call.
  {
    TOctetsFormates octets;
    // Three articles exist, so 50 has no Ident to translate to and the error comes on the writing
    // side.
    valeur = 50;
    EXPECT_THROW(s->ConteneurVersFormateur(conteneur, octets.Formateur.get(), false), EExceptionArticleInexistant);
  }
  {
    TOctetsFormates octets;
    octets.Formateur->EcrireCardinal(1);  // Ident 1 was deleted
    // The Ident was written directly, so the position stands after its four bytes and must return
    // to the start before the read.
    octets.Flux.SetPosition(0);
    EXPECT_THROW(s->FormateurVersConteneur(conteneur, octets.Formateur.get(), false), EExceptionArticleInexistant);
  }
  s->DetruireConteneur(conteneur, true);
}

TEST_F(ServicesNetBase, SerialisersTravelByTheNameOfTheirTableDatum) {
  Ref<IContexteSerialisation> contexte = TContexteSerialisationNetBase::Creer(B.Base.get());
  TOctetsFormates octets(contexte);
  Ref<TSerialisateurNumeroArticle> numero(Creer<TSerialisateurNumeroArticle>(&B.Groupes()));
  auto* netxi = dynamic_cast<TNetXi*>(B.Base->GetNetDonneeParNom(u"GROUPES"));
  ASSERT_NE(netxi, nullptr);
  Ref<TSerialisateurArticle> article(Creer<TSerialisateurArticle>(netxi));
  // Two objects go into one stream and are read back below in the same order, which also shows
  // that the first read stops exactly where the second object begins.
  octets.Formateur->EcrireObjet(numero.get(), TFSTout::Classe());
  octets.Formateur->EcrireObjet(article.get(), TFSTout::Classe());
  // Called for its rewind; the bytes themselves are not needed here.
  octets.Octets();
  Ref<IInterface> lu;
  octets.Formateur->LireObjetInterface(TFSTout::Classe(), lu);
  auto* numeroLu = dynamic_cast<TSerialisateurNumeroArticle*>(ObjetDeInterface(lu.get()));
  ASSERT_NE(numeroLu, nullptr);
  // Writer and reader share one base, so the table found by name must be the very same pointer,
  // not an equivalent table.
  EXPECT_EQ(numeroLu->Table(), &B.Groupes());
  octets.Formateur->LireObjetInterface(TFSTout::Classe(), lu);
  auto* articleLu = dynamic_cast<TSerialisateurArticle*>(ObjetDeInterface(lu.get()));
  ASSERT_NE(articleLu, nullptr);
  EXPECT_EQ(articleLu->Donnee(), netxi);
  EXPECT_EQ(articleLu->TailleMemoire(), article->TailleMemoire());

  // A whole record goes and comes back.
  TConteneurParametre* conteneur = articleLu->CreerConteneur(u"AGroupe");
  TypeGroupeTest groupe{9, 42, u"quarante-deux"};
  articleLu->CopierMemoire(&groupe, conteneur->AdresseValeur(), false);
  TOctetsFormates corps(contexte);
  articleLu->ConteneurVersFormateur(conteneur, corps.Formateur.get(), false);
  // The record is reset between writing and reading, so the three fields checked below can only
  // come from the stream.
  articleLu->ReinitialiserMemoire(conteneur->AdresseValeur(), true);
  corps.Octets();
  articleLu->FormateurVersConteneur(conteneur, corps.Formateur.get(), false);
  const auto* relu = static_cast<const TypeGroupeTest*>(conteneur->AdresseValeur());
  EXPECT_EQ(relu->Ident, 9u);
  EXPECT_EQ(relu->Code, 42);
  EXPECT_EQ(relu->Nom, u"quarante-deux");
  articleLu->DetruireConteneur(conteneur, true);

  // A datum name the receiving base lacks refuses the description.
  TOctetsFormates inconnu(contexte);
  // A description made by hand: the class name first, then the datum name. The class is a known
  // one, so the refusal comes from the datum lookup.
  inconnu.Formateur->EcrireString(u"TSERIALISATEURNUMEROARTICLE");
  inconnu.Formateur->EcrireString(u"INCONNUE");
  inconnu.Octets();
  EXPECT_THROW(inconnu.Formateur->LireObjetInterface(TFSTout::Classe(), lu), EReadError);
}

TEST_F(ServicesNetBase, ANumberWhoseTableDependsOnItsKind) {
  Ref<IInfoServiceInvocable> service = TInfoServiceInvocableAuto::Pour<ISuppressionEssai>();
  TInfoMethodeServiceInvocable* methode = service->GetInfoMethodeDeNom(u"Supprimer");
  ASSERT_NE(methode, nullptr);
  // Kind 0 has no table: its numbers travel unchanged.
  Ref<TSerialisateurNumeroEtGenreArticle> s(
      Creer<TSerialisateurNumeroEtGenreArticle>(*methode, u"AGenre", std::vector<TXiClientServeur_*>{nullptr, &B.Groupes()}));
  TConteneurParametre* conteneur = s->CreerConteneur(u"ANumero");
  // The kind indexes the table list. Kind 1 finds the table and number 1 leaves as Ident 4; kind 2
  // lies past the two entries and is treated like the null entry of kind 0, leaving as 1.
  for (Byte genre : {Byte(0), Byte(1), Byte(2)}) {
    Byte argGenre = genre;
    Cardinal argNumero = 1;
    // The frame holds one pointer per argument in the order of the method's signature: the kind,
    // then the number.
    void* valeurs[] = {&argGenre, &argNumero};
    // The kind is taken from the frame into the container before anything is written, because the
    // translation of the number depends on it.
    s->LireAutresParametresSurPile(TTrameAppel{valeurs, 2}, conteneur);
    s->CopierMemoire(&argNumero, conteneur->AdresseValeur(), false);
    TOctetsFormates octets;
    s->ConteneurVersFormateur(conteneur, octets.Formateur.get(), false);
    // The kind travels as one byte ahead of the number, so the reader knows the table before it
    // meets the Ident: kind 1 gives 01 04 00 00 00, kind 2 gives 02 01 00 00 00.
    TBytes attendu = {genre};
    const TBytes valeur = Uint32(genre == 1 ? 4 : 1);
    attendu.insert(attendu.end(), valeur.begin(), valeur.end());
    EXPECT_EQ(octets.Octets(), attendu) << int(genre);
    *static_cast<Cardinal*>(conteneur->AdresseValeur()) = 0;
    // The number was zeroed just before, so getting 1 back for the three kinds proves the reverse
    // translation, 4 to 1 for kind 1 included.
    s->FormateurVersConteneur(conteneur, octets.Formateur.get(), false);
    EXPECT_EQ(*static_cast<Cardinal*>(conteneur->AdresseValeur()), 1u) << int(genre);
  }
  s->DetruireConteneur(conteneur, true);

  // A plain number parameter of a description gets its table's serialiser.
  EXPECT_TRUE(DeclarerSerialisateurNumeroArticle(service.get(), u"Supprimer", u"ANumero", &B.Groupes()));
  auto* installe = dynamic_cast<TSerialisateurNumeroArticle*>(
      ObjetDeInterface(methode->GetInfoParametre(u"ANumero")->FSerialisateur.get()));
  ASSERT_NE(installe, nullptr);
  EXPECT_EQ(installe->Table(), &B.Groupes());
  // An unknown method, and below an unknown parameter, is answered with false rather than an
  // exception, so callers have to look at the result.
  EXPECT_FALSE(DeclarerSerialisateurNumeroArticle(service.get(), u"Inconnue", u"ANumero", &B.Groupes()));
  EXPECT_FALSE(DeclarerSerialisateurNumeroArticle(service.get(), u"Supprimer", u"AInconnu", &B.Groupes()));

  // Its description: the kind (memory-size form), the tables by datum name, "" for none.
  Ref<IContexteSerialisation> contexte = TContexteSerialisationNetBase::Creer(B.Base.get());
  TOctetsFormates octets(contexte);
  octets.Formateur->EcrireObjet(s.get(), TFSTout::Classe());
  octets.Octets();
  Ref<IInterface> lu;
  octets.Formateur->LireObjetInterface(TFSTout::Classe(), lu);
  auto* relu = dynamic_cast<TSerialisateurNumeroEtGenreArticle*>(ObjetDeInterface(lu.get()));
  ASSERT_NE(relu, nullptr);
  // The null entry must survive the trip: dropping it would shift the table to index 0 and attach
  // it to the wrong kind.
  EXPECT_EQ(relu->Tables(), (std::vector<TXiClientServeur_*>{nullptr, &B.Groupes()}));
}

TEST_F(ServicesNetBase, TheSimulationAnnexMakesTheReceivingSideRollBack) {
  // The calling side: nothing outside a simulation, "SIMULATION" inside one.
  Ref<TGestionDonneesAnnexesBaseXi> appelant(Creer<TGestionDonneesAnnexesBaseXi>(B.Modele.get()));
  EXPECT_TRUE(appelant->DonneesAnnexes().empty());
  Ref<ITransactionBase> simulation = B.Modele->CreerTransaction(true);
  // The bytes are captured while the simulation is open; they stay usable for the receiving side
  // after the caller cancels it.
  const TBytes annexes = appelant->DonneesAnnexes();
  EXPECT_EQ(std::string(annexes.begin(), annexes.end()), "SIMULATION");
  simulation->Annuler();

  // The receiving side, another base.
  TBaseEtModele serveur;
  serveur.Creer(Chemin("serveur.profils"));
  const std::string image = Octets("serveur.profils");
  Ref<TGestionDonneesAnnexesBaseXi> receveur(Creer<TGestionDonneesAnnexesBaseXi>(serveur.Modele.get()));
  // Opening returns an object that stands for the call and must be handed back to
  // FermerDonneesAnnexes; changes made in between belong to that call.
  Ref<IInterface> appel = receveur->OuvrirDonneesAnnexes(annexes);
  serveur.Creer(1);
  // Success is reported on purpose: the annex data outweighs it, so memory, file and current
  // transaction must all be as before the call.
  receveur->FermerDonneesAnnexes(appel.get(), true);  // the call succeeded
  EXPECT_TRUE(serveur.Codes().empty());
  EXPECT_EQ(Octets("serveur.profils"), image);
  EXPECT_FALSE(serveur.Base->GetTransactionCourante());

  // Without annex data the call's changes are committed when it succeeds, dropped when it fails.
  appel = receveur->OuvrirDonneesAnnexes({});
  serveur.Creer(2);
  receveur->FermerDonneesAnnexes(appel.get(), false);
  appel = receveur->OuvrirDonneesAnnexes({});
  serveur.Creer(3);
  receveur->FermerDonneesAnnexes(appel.get(), true);
  // Code 2 belonged to the failed call and is gone, from memory too; code 3 belonged to the
  // successful one.
  EXPECT_EQ(serveur.Codes(), std::vector<Integer>{3});
  EXPECT_NE(Octets("serveur.profils"), image);

  // One letter short, one too many, the wrong case, and a single zero byte: the text must match
  // exactly, and data that is not empty is not taken for absent data.
  for (const std::string& inconnues : {std::string("SIMULATIO"), std::string("SIMULATIONS"), std::string("simulation"),
                                       std::string(1, '\0')}) {
    try {
      receveur->OuvrirDonneesAnnexes(TBytes(inconnues.begin(), inconnues.end()));
      // ADD_FAILURE lets the loop go on to the remaining cases, where FAIL would leave the test.
      ADD_FAILURE() << inconnues;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"Le serveur a reçu des données dans un format inconnu");
    }
  }
  // The refused data must not leave a transaction open behind the exception.
  EXPECT_FALSE(serveur.Base->GetTransactionCourante());

  // Sent as an object, it finds its model through the context of the receiving base.
  TOctetsFormates octets(TContexteSerialisationNetBase::Creer(serveur.Base.get()));
  octets.Formateur->EcrireObjet(appelant.get(), TFSTout::Classe());
  octets.Octets();
  Ref<IInterface> lu;
  octets.Formateur->LireObjetInterface(TFSTout::Classe(), lu);
  auto* gestion = dynamic_cast<TGestionDonneesAnnexesBaseXi*>(ObjetDeInterface(lu.get()));
  ASSERT_NE(gestion, nullptr);
  // The object written belonged to the model of the calling base; read with the server's context,
  // it is attached to the server's model.
  EXPECT_EQ(gestion->Modele(), serveur.Modele.get());
}

TEST_F(ServicesNetBase, TheContextResolvesDataFirstThenNamedObjects) {
  Ref<IContexteSerialisation> contexte = TContexteSerialisationNetBase::Creer(B.Base.get());
  EXPECT_EQ(contexte->GetObjet(u"GROUPES"), B.Base->GetNetDonneeParNom(u"GROUPES"));
  EXPECT_EQ(contexte->GetObjet(u"NetBase"), static_cast<TObject*>(B.Base.get()));
  EXPECT_EQ(contexte->GetObjet(u"BaseXi"), static_cast<TObject*>(B.Modele.get()));
  TObject autre;
  contexte->SetObjet(u"Autre", &autre);
  EXPECT_EQ(contexte->GetObjet(u"Autre"), &autre);
  // Setting null removes the name, so the next lookup raises the same EListError as a name that
  // was never set.
  contexte->SetObjet(u"Autre", nullptr);
  EXPECT_THROW(contexte->GetObjet(u"Autre"), EListError);
  EXPECT_THROW(contexte->GetObjet(u"INCONNUE"), EListError);

  Ref<IInterface> interface(Creer<essai::TListeProxiesTest>()->AsIInterface());
  contexte->SetInterface(u"Liste", interface);
  Ref<IInterface> lue;
  contexte->GetInterface(u"Liste", lue);
  EXPECT_EQ(lue.get(), interface.get());
  contexte->SetInterface(u"Liste", nullptr);
  // Interfaces differ from objects here: a removed name raises nothing and clears the output,
  // which still held the earlier interface.
  contexte->GetInterface(u"Liste", lue);
  EXPECT_FALSE(lue);
}

namespace {

// Records what a publication hands over. The lists are kept as bare pointers, good for comparing
// identity and not for keeping them alive, whereas the context is held by reference.
class TCibleServicesTest : public TObjetInterfacable, public ICibleServicesBase {
  DECLARE_CLASS(TCibleServicesTest, TObjetInterfacable)
  INTERFACES(TCibleServicesTest, TObjetInterfacable, ICibleServicesBase)

 public:
  TCibleServicesTest() : TObjetInterfacable(true) {}
  void AjouterListeProxies(const Ref<IListeProxiesServicesInvocables>& AListe) override { Listes.push_back(AListe.get()); }
  void RetirerListeProxies(const Ref<IListeProxiesServicesInvocables>& AListe) override { std::erase(Listes, AListe.get()); }
  void SetContexteSerialisation(const Ref<IContexteSerialisation>& AContexte) override { Contexte = AContexte; }
  std::vector<IListeProxiesServicesInvocables*> Listes;
  Ref<IContexteSerialisation> Contexte;
};

// Supplies the recording target in place of real services. Instancier returns null because the
// test brings its own bases.
class TInstanciateurTest : public TCustomInstanciateurBase {
  DECLARE_CLASS(TInstanciateurTest, TCustomInstanciateurBase)

 public:
  Ref<TCibleServicesTest> Cible{Creer<TCibleServicesTest>()};
  std::unique_ptr<TFichierNetBase> CreerFichierNetBase(TNetBase* ABase) override { return std::make_unique<TFichierNetBase>(ABase); }
  std::unique_ptr<TNetBaseTrans> Instancier() override { return nullptr; }

 protected:
  Ref<ICibleServicesBase> GetCibleServices() override { return Ref<ICibleServicesBase>(Cible.get()); }
};

}  // namespace

TEST_F(ServicesNetBase, OneBaseIsPublishedAtATime) {
  Ref<TInstanciateurTest> instanciateur(Creer<TInstanciateurTest>());
  Ref<essai::TListeProxiesTest> locale(Creer<essai::TListeProxiesTest>());
  // The list and the context are set before publishing, since PublierBase passes both on to the
  // target.
  B.Base->SetListeProxies(Ref<IListeProxiesServicesInvocables>(locale.get()));
  B.Base->SetContexteSerialisation(instanciateur->CreerContexteSerialisation(B.Base.get()));

  instanciateur->PublierBase(B.Base.get());
  EXPECT_EQ(instanciateur->GetBasePubliee(), B.Base.get());
  EXPECT_EQ(instanciateur->Cible->Listes, std::vector<IListeProxiesServicesInvocables*>{locale.get()});
  EXPECT_EQ(instanciateur->Cible->Contexte.get(), B.Base->GetContexteSerialisation().get());
  instanciateur->PublierBase(B.Base.get());  // the same base again: accepted, nothing more
  EXPECT_EQ(instanciateur->Cible->Listes.size(), 1u);

  TBaseEtModele autre;
  try {
    instanciateur->PublierBase(autre.Base.get());
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Impossible de publier deux bases");
  }
  // The refused attempt must leave the first publication as it was, not half replaced.
  EXPECT_EQ(instanciateur->GetBasePubliee(), B.Base.get());

  instanciateur->Depublier(B.Base.get());
  EXPECT_EQ(instanciateur->GetBasePubliee(), nullptr);
  EXPECT_TRUE(instanciateur->Cible->Listes.empty());
  EXPECT_FALSE(instanciateur->Cible->Contexte);

  // A base in its own simulation state is not published after a read.
  autre.Base->SetEnSimulation(true);
  // Unlike PublierBase, which raises when it refuses, this call just leaves the base unpublished;
  // the same call succeeds once the simulation state is lifted.
  instanciateur->PublierSiPossible(autre.Base.get());
  EXPECT_EQ(instanciateur->GetBasePubliee(), nullptr);
  autre.Base->SetEnSimulation(false);
  instanciateur->PublierSiPossible(autre.Base.get());
  EXPECT_EQ(instanciateur->GetBasePubliee(), autre.Base.get());
  TModeOuvertureFichierDynArray modes;
  instanciateur->GetModesOuverture(autre.Base.get(), modes);
  EXPECT_EQ(modes, TModeOuvertureFichierDynArray{GOF_LectureEcriture});
  // A base is withdrawn before it goes.
  instanciateur->Depublier(autre.Base.get());
  EXPECT_FALSE(instanciateur->Cible->Contexte);
}

TEST_F(ServicesNetBase, ANotificationCallBecomesABroadcastCommand) {
  Ref<TNetInvocateurNotifications> invocateur(Creer<TNetInvocateurNotifications>(B.Base.get(), 16));
  EXPECT_EQ(invocateur->GetTypeDeClient(), 16);
  const std::string image = Octets("base.profils");
  // The creations in SetUp were already broadcast; clearing them lets the counts below start from
  // zero.
  B.Diffuseur->Envois.clear();
  const TGUID service = TGUID::FromString(u"{01234567-89AB-CDEF-0123-456789ABCDEF}");

  // No transaction current: committed at once (broadcast only, never in the file).
  TBytes requete = {1, 2, 3};
  // Starts non-empty so that the check below shows the response being cleared, not merely left
  // alone.
  TBytes reponse = {9};
  invocateur->Invoquer(service, 5, requete, 0, false, reponse);
  EXPECT_TRUE(requete.empty());
  EXPECT_TRUE(reponse.empty());
  ASSERT_EQ(B.Diffuseur->Envois.size(), 1u);
  ASSERT_EQ(B.Diffuseur->Envois[0].size(), 1u);
  // Decodes the bytes as a receiver would, with the base's own formatter class and context, to
  // check the command and not just the number of sends.
  TLectureEcritureCommandesModifications lecteur(B.Base->Formateurs()->GetClasseEcriture(), B.Base->GetContexteSerialisation());
  std::unique_ptr<TCommandeModification> lue = lecteur.DeserialiserCommande(B.Diffuseur->Envois[0][0].Flux);
  auto* notification = dynamic_cast<TCommandeNotification*>(lue.get());
  ASSERT_NE(notification, nullptr);
  EXPECT_EQ(notification->Guid(), service);
  EXPECT_EQ(notification->NumeroMethode(), 5);
  EXPECT_EQ(notification->Parametres(), (TBytes{1, 2, 3}));
  EXPECT_EQ(Octets("base.profils"), image);

  // Inside a transaction: with its commit.
  Ref<ITransactionBase> t = B.Modele->CreerTransaction(false);
  // The earlier call emptied the request, so it has to be filled again before each use.
  requete = {4};
  invocateur->Invoquer(service, 6, requete, 0, false, reponse);
  // Still the one earlier send: the command waits in the transaction until Valider.
  EXPECT_EQ(B.Diffuseur->Envois.size(), 1u);
  t->Valider();
  EXPECT_EQ(B.Diffuseur->Envois.size(), 2u);
}
