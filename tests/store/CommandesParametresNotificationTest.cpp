// The "PARAMBASE" and "NOTIFICATIONS" data and their commands "MP" and "NO": bytes, round trips,
// bounds of what is read, and how they are applied.
#include <gtest/gtest.h>

#include "foundation/invocation/InterfaceInvocable.h"
#include "foundation/serialisation/BinaryFormatter.h"
#include "foundation/support/Encodage.h"
#include "foundation/support/Stream.h"
#include "store/netbase/CommandeModificationParametreBase.h"
#include "store/netbase/CommandeNotification.h"
#include "store/netbase/NetDonneeNotification.h"
#include "store/netbase/NetDonneeParametresBase.h"
#include "store/netbase/NetException.h"
#include "tests/store/DoublesComm.h"
#include "tests/store/NetBaseTest.h"
#include "tests/store/OctetsTest.h"

// Each row gives a return type, a name, the typed parameters and the argument names. The methods
// are numbered after the three of the base interface (0 to 2), so Changement is 3 and Fermeture is
// 4; adding or moving a row shifts the numbers used in the tests below.
#define INOTIFICATIONBASEESSAI_METHODES(M) \
  M(void, Changement, (Integer ACode), (ACode)) \
  M(void, Fermeture, (), ())
DECLARE_INTERFACE_INVOCABLE(INotificationBaseEssai, "{4D8E2A61-3B7C-4F19-A5D0-92E6C1B83F47}", INOTIFICATIONBASEESSAI_METHODES)

namespace {

using essai::EntreeCommande;
using essai::TGestionnaireInvocateursMultiplesCSTest;
using essai::TOctets;

// In memory the first three groups are stored low byte first, so 01234567 becomes 67 45 23 01,
// while the last eight bytes keep the order in which they are written.
const TGUID kService = TGUID::FromString(u"{01234567-89AB-CDEF-0123-456789ABCDEF}");
// kService in its memory layout.
const TBytes kOctetsService = {0x67, 0x45, 0x23, 0x01, 0xAB, 0x89, 0xEF, 0xCD,
                               0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};

template <class TP>
Ref<ICustomParametre> Parametre(const String& ANom, const typename TP::TypeValeur& AValeur) {
  TP* p = Creer<TP>(true);
  Ref<ICustomParametre> r(p->AsICustomParametre());
  p->SetNom(ANom);
  p->SetValeur(AValeur);
  return r;
}

// A group handler that records what it receives.
class TGroupeTest : public TObjetInterfacable, public IGestionnaireGroupeParametresBase {
  DECLARE_CLASS(TGroupeTest, TObjetInterfacable)
  INTERFACES(TGroupeTest, TObjetInterfacable, IGestionnaireGroupeParametresBase)

 public:
  TGroupeTest() : TObjetInterfacable(true) {}
  // A refusal throws before anything is recorded, so Operations and Titres hold only the calls
  // that went through.
  void AppliquerModificationParametres(Integer AOperation, const TDictionnaireParametres& AParametres) override {
    if (Refuser) throw Exception(u"refusé");
    Operations.push_back(AOperation);
    // When Supports yields nothing for Titre, a fixed text is stored instead, which keeps Titres
    // and Operations the same length.
    Ref<IParametreString> s = Supports<IParametreString>(AParametres.Chercher(u"Titre"));
    Titres.push_back(s ? s->GetValeur() : u"(aucun)");
  }
  std::vector<Integer> Operations;
  std::vector<String> Titres;
  bool Refuser = false;
};

// Sets up one base with both data registered as targets, and a recording manager behind the
// notifications. The tests can write a command to bytes, read it back through the same base, and
// apply the result to its data.
class CommandesParametresNotification : public ::testing::Test {
 protected:
  CommandesParametresNotification()
      : FBase(TNetDatabaseFormatter::StaticClasse(), 1),
        FGestionnaire(Creer<TGestionnaireInvocateursMultiplesCSTest>()),
        FParametres(::Creer<TNetDonneeParametresBase>(&FBase)),
        FNotifications(::Creer<TNetDonneeNotification>(&FBase, Ref<IGestionnaireInvocateursMultiplesCS>(FGestionnaire.get()))) {
    // A command's bytes identify its target by name; reading it back gives this same object
    // because it was registered here. A name that was not registered is refused, as
    // ForgedBodiesAreRefused checks.
    FBase.AjouterDonneeCible(FParametres.get());
    FBase.AjouterDonneeCible(FNotifications.get());
  }

  TypeCommandeSerialisee Serialiser(TCommandeModification& ACommande) {
    TLectureEcritureCommandesModifications ecrivain(TNetDatabaseFormatter::StaticClasse(), Contexte());
    return ecrivain.SerialiserCommande(&ACommande);
  }
  std::unique_ptr<TCommandeModification> Lire(const TBytes& AFlux) {
    TLectureEcritureCommandesModifications lecteur(TNetDatabaseFormatter::StaticClasse(), Contexte());
    return lecteur.DeserialiserCommande(AFlux);
  }
  template <class T>
  std::unique_ptr<T> LireDe(const TBytes& AFlux) {
    std::unique_ptr<TCommandeModification> c = Lire(AFlux);
    // A command of another class fails the test here and yields null, so callers check the result
    // before they use it.
    EXPECT_NE(dynamic_cast<T*>(c.get()), nullptr);
    return std::unique_ptr<T>(dynamic_cast<T*>(c.release()));
  }
  Ref<IContexteSerialisation> Contexte() { return Ref<IContexteSerialisation>(static_cast<IContexteSerialisation*>(&FBase)); }

  // Declared first, so it is built before the data that receive its address and destroyed after
  // them.
  TBaseNetTest FBase;
  Ref<TGestionnaireInvocateursMultiplesCSTest> FGestionnaire;
  std::unique_ptr<TNetDonneeParametresBase> FParametres;
  std::unique_ptr<TNetDonneeNotification> FNotifications;
};

}  // namespace

TEST_F(CommandesParametresNotification, BytesOfANOWithAndWithoutParameters) {
  // An empty block still writes its length, 0; the other one holds 00, 7F and FF so that a byte
  // changed by a text conversion or a sign would show.
  for (const TBytes& parametres : {TBytes{}, TBytes{0x00, 0x7F, 0xFF}}) {
    TCommandeNotification commande(FNotifications.get(), parametres, 5, kService);
    const TypeCommandeSerialisee s = Serialiser(commande);
    TOctets corps;
    // Body of a notification: target name, the 16 bytes of the GUID, method number, length of the
    // parameters, then those bytes unchanged.
    corps.Chaine("NOTIFICATIONS").Brut(kOctetsService).Entier(5).Entier(static_cast<Integer>(parametres.size())).Brut(parametres);
    EXPECT_EQ(s.Flux, EntreeCommande("NO", corps.o)) << parametres.size();
    // Broadcast only: never appended to the base file.
    EXPECT_TRUE(s.Actions.Contient(ACS_DiffusionClient));
    EXPECT_FALSE(s.Actions.Contient(ACS_EcritureDansFichier));
  }
}

TEST_F(CommandesParametresNotification, BytesOfAnMPWithOneParameter) {
  // Four different bytes, so a swapped byte order in the stream cannot pass unseen.
  Ref<ICustomParametre> semaines = Parametre<TParametreCardinal>(u"Semaines", 0x01020304u);
  TCommandeModificationParametreBase commande(FParametres.get(), {semaines.get()}, 7, u"Calendrier");
  const TypeCommandeSerialisee s = Serialiser(commande);
  TOctets corps;
  // Target name, group, operation and number of parameters come first; then each parameter gives
  // its name, its class name and its value.
  corps.Chaine("PARAMBASE").Chaine("Calendrier").Entier(7).Entier(1);
  corps.Chaine("Semaines").Chaine("TPARAMETRECARDINAL").Entier(0x01020304);
  EXPECT_EQ(s.Flux, EntreeCommande("MP", corps.o));
  // Unlike a notification, a parameter change is also kept in the base file, so both actions are
  // set.
  EXPECT_TRUE(s.Actions.Contient(ACS_EcritureDansFichier));
  EXPECT_TRUE(s.Actions.Contient(ACS_DiffusionClient));
}

TEST_F(CommandesParametresNotification, RoundTripOfANO) {
  // 300 bytes make the length need more than one byte, and the pattern wraps at 256: index 37
  // gives 259, stored as 3.
  TBytes parametres(300);
  for (std::size_t i = 0; i < parametres.size(); ++i) parametres[i] = static_cast<Byte>(i * 7);
  for (const TBytes& p : {TBytes{}, parametres}) {
    TCommandeNotification commande(FNotifications.get(), p, -3, kService);
    auto lue = LireDe<TCommandeNotification>(Serialiser(commande).Flux);
    ASSERT_TRUE(lue);
    EXPECT_EQ(lue->Cible(), FNotifications.get());
    EXPECT_EQ(lue->NomCible(), u"NOTIFICATIONS");
    EXPECT_EQ(lue->Guid(), kService);
    EXPECT_EQ(lue->NumeroMethode(), -3);
    EXPECT_EQ(lue->Parametres(), p);
  }
}

TEST_F(CommandesParametresNotification, RoundTripOfAnMPKeepsEveryParameter) {
  Ref<ICustomParametre> titre = Parametre<TParametreString>(u"Titre", u"Année 2025 – été");
  Ref<ICustomParametre> jours = Parametre<TParametreIntegerArray>(u"Jours", {1, -2, 300000});
  Ref<ICustomParametre> actif = Parametre<TParametreBooleen>(u"Actif", true);
  Ref<ICustomParametre> debut = Parametre<TParametreDateTime>(u"Début", 45123.5);
  TCommandeModificationParametreBase commande(FParametres.get(), {titre.get(), jours.get(), actif.get(), debut.get()}, -9,
                                              u"Période");
  // The command holds copies: the caller's parameters may change or go away afterwards.
  Supports<IParametreString>(titre)->SetValeur(u"changé");
  titre = nullptr;

  auto lue = LireDe<TCommandeModificationParametreBase>(Serialiser(commande).Flux);
  ASSERT_TRUE(lue);
  EXPECT_EQ(lue->Cible(), FParametres.get());
  EXPECT_EQ(lue->Nom(), u"Période");
  EXPECT_EQ(lue->Operation(), -9);
  const TDictionnaireParametres& p = lue->Parametres();
  ASSERT_EQ(p.Nombre(), 4);
  EXPECT_EQ(Supports<IParametreString>(p.Chercher(u"Titre"))->GetValeur(), u"Année 2025 – été");
  EXPECT_EQ(Supports<IParametreIntegerArray>(p.Chercher(u"Jours"))->GetValeur(), (std::vector<Integer>{1, -2, 300000}));
  EXPECT_TRUE(Supports<IParametreBooleen>(p.Chercher(u"Actif"))->GetValeur());
  EXPECT_EQ(Supports<IParametreDateTime>(p.Chercher(u"Début"))->GetValeur(), 45123.5);
  for (const auto& [nom, parametre] : p) EXPECT_EQ(parametre->GetNom(), nom);

  // And an empty command.
  TCommandeModificationParametreBase vide(FParametres.get(), {}, 0, u"");
  auto videLue = LireDe<TCommandeModificationParametreBase>(Serialiser(vide).Flux);
  ASSERT_TRUE(videLue);
  EXPECT_EQ(videLue->Parametres().Nombre(), 0);
}

// Forged entries: counts and lengths beyond what remains, and objects that are no parameter, are
// refused before anything is allocated or created.
TEST_F(CommandesParametresNotification, ForgedBodiesAreRefused) {
  // In order for NO: a huge length with nothing behind it, 5 bytes announced where one 4-byte
  // integer follows, and a negative length. For MP: a count far too large, a negative one, three
  // objects that are not parameters, and a target the base does not know.
  const std::pair<const char*, TBytes> cas[] = {
      {"NO", TOctets().Chaine("NOTIFICATIONS").Brut(kOctetsService).Entier(1).Entier(0x7FFFFFFF).o},
      {"NO", TOctets().Chaine("NOTIFICATIONS").Brut(kOctetsService).Entier(1).Entier(5).Entier(0).o},
      {"NO", TOctets().Chaine("NOTIFICATIONS").Brut(kOctetsService).Entier(1).Entier(-1).o},
      {"MP", TOctets().Chaine("PARAMBASE").Chaine("G").Entier(0).Entier(0x10000000).o},
      {"MP", TOctets().Chaine("PARAMBASE").Chaine("G").Entier(0).Entier(-1).o},
      {"MP", TOctets().Chaine("PARAMBASE").Chaine("G").Entier(0).Entier(1).Chaine("x").Chaine("NIL").o},
      {"MP", TOctets().Chaine("PARAMBASE").Chaine("G").Entier(0).Entier(1).Chaine("x").Chaine("MA").o},
      {"MP", TOctets().Chaine("PARAMBASE").Chaine("G").Entier(0).Entier(1).Chaine("x").Chaine("TARTICLENETXISERIALISE").o},
      {"MP", TOctets().Chaine("INCONNUE").Chaine("G").Entier(0).Entier(0).o},
  };
  for (const auto& [alias, corps] : cas) {
    // EntreeCommande also builds the expected bytes in the writing tests, so the envelope here is
    // the one the writer makes and the refusal comes from the body.
    EXPECT_THROW(Lire(EntreeCommande(alias, corps)), EExceptionLectureStream) << alias << " " << corps.size();
  }
}

TEST_F(CommandesParametresNotification, MPHandedOnlyToTheHandlerOfItsGroup) {
  Ref<TGroupeTest> groupe(Creer<TGroupeTest>());
  FParametres->DeclarerGroupe(u"Calendrier", Ref<IGestionnaireGroupeParametresBase>(groupe.get()));
  Ref<ICustomParametre> titre = Parametre<TParametreString>(u"Titre", u"Rentrée");
  // The command goes through its bytes before it is applied, so the handler sees parameters
  // rebuilt from the stream. The returned reference is null when nothing was reported.
  auto appliquer = [&](const String& AGroupe) {
    TCommandeModificationParametreBase commande(FParametres.get(), {titre.get()}, 3, AGroupe);
    auto lue = Lire(Serialiser(commande).Flux);
    Ref<IErreur> erreur;
    FParametres->AppliquerCommande(lue.get(), erreur);
    return erreur;
  };

  EXPECT_FALSE(appliquer(u"Inconnu"));  // a group the base does not know changes nothing
  EXPECT_TRUE(groupe->Operations.empty());

  EXPECT_FALSE(appliquer(u"Calendrier"));
  EXPECT_EQ(groupe->Operations, std::vector<Integer>{3});
  EXPECT_EQ(groupe->Titres, std::vector<String>{u"Rentrée"});

  // The handler now throws; AppliquerCommande must not let the exception out but hand back its
  // message in the error.
  groupe->Refuser = true;
  Ref<IErreur> erreur = appliquer(u"Calendrier");
  ASSERT_TRUE(erreur);
  EXPECT_EQ(erreur->GetMessage(), u"refusé");

  FParametres->RetirerGroupe(u"Calendrier");
  // Accepting again matters here: a handler still called after its removal would record an
  // operation and be noticed.
  groupe->Refuser = false;
  EXPECT_FALSE(appliquer(u"Calendrier"));
  EXPECT_EQ(groupe->Operations.size(), 1u);
}

TEST_F(CommandesParametresNotification, NOReplayedThroughTheMulticastManager) {
  const TBytes parametres = {1, 2, 3, 4, 5};
  FNotifications->DeclarerInterfaceNotification<INotificationBaseEssai>();
  // The bytes are handed over without being decoded, so it does not matter that method 4,
  // Fermeture, takes no arguments.
  TCommandeNotification commande(FNotifications.get(), parametres, 4, INotificationBaseEssai::iid);
  auto lue = Lire(Serialiser(commande).Flux);
  Ref<IErreur> erreur;
  FNotifications->AppliquerCommande(lue.get(), erreur);
  EXPECT_FALSE(erreur);
  ASSERT_EQ(FGestionnaire->Appels.size(), 1u);
  const auto& appel = FGestionnaire->Appels[0];
  EXPECT_EQ(appel.Service, INotificationBaseEssai::iid);
  EXPECT_EQ(appel.Methode, 4);
  EXPECT_EQ(appel.Parametres, parametres);
  EXPECT_FALSE(appel.AvecAnnexe);
  EXPECT_FALSE(appel.AvecContexte);

  // Without manager the replay does nothing and reports nothing.
  TNetDonneeNotification sansGestionnaire(&FBase, nullptr);
  sansGestionnaire.DeclarerInterfaceNotification<INotificationBaseEssai>();
  // The first call goes through the fixture's data as a control and brings the count from 1 to 2;
  // the one without manager must leave it there.
  FNotifications->AppliquerCommande(lue.get(), erreur);
  sansGestionnaire.AppliquerCommande(lue.get(), erreur);
  EXPECT_FALSE(erreur);
  EXPECT_EQ(FGestionnaire->Appels.size(), 2u);
}

TEST_F(CommandesParametresNotification, CommandOfAnotherKindIsReported) {
  TCommandeNotification notification(FNotifications.get(), {}, 1, kService);
  TCommandeModificationParametreBase parametres(FParametres.get(), {}, 1, u"G");
  Ref<IErreur> erreur;
  FParametres->AppliquerCommande(&notification, erreur);
  EXPECT_TRUE(erreur);
  // Emptied so that the error left by the first call cannot satisfy the second check.
  erreur = nullptr;
  FNotifications->AppliquerCommande(&parametres, erreur);
  EXPECT_TRUE(erreur);
  EXPECT_TRUE(FGestionnaire->Appels.empty());
}

TEST_F(CommandesParametresNotification, DataWithoutContentInTheFile) {
  for (TCustomNetDonnee* d : {static_cast<TCustomNetDonnee*>(FParametres.get()), static_cast<TCustomNetDonnee*>(FNotifications.get())}) {
    TMemoryStream flux;
    TBinaryFormatter formateur(TEncoding::UTF8(), &flux, false);
    EXPECT_NO_THROW(d->Serialiser(&formateur, TFSTout::Classe()));
    EXPECT_EQ(flux.Size(), 0) << Utf8Encode(d->Nom());
    // Reading starts on the same empty stream, so it must not expect a single byte.
    EXPECT_NO_THROW(d->Deserialiser(&formateur, TFSTout::Classe()));
  }
}

// The GUID and the method number of a received "NO" come from the wire: only the methods of an
// interface the program declared as a notification of the base are called.
TEST_F(CommandesParametresNotification, NOOfAnUndeclaredInterfaceOrMethodIsRefused) {
  struct Cas {
    TGUID Guid;
    Integer Methode;
    bool Declarer;
  };
  // The interface's own methods are 3 and 4, so the numbers tried with it declared lie below and
  // above that range, extremes included.
  const Cas refuses[] = {
      {kService, 4, true},                          // not an interface of the base's notifications
      {INotificationBaseEssai::iid, 4, false},      // invocable, but not declared a notification
      {INotificationBaseEssai::iid, 2, true},       // _Release
      {INotificationBaseEssai::iid, 0, true},       // QueryInterface
      {INotificationBaseEssai::iid, 5, true},       // past its last method
      {INotificationBaseEssai::iid, -1, true},
      {INotificationBaseEssai::iid, 0x7FFFFFFF, true},
  };
  for (const Cas& c : refuses) {
    // A new object for each case keeps a declaration from carrying over to the next, while the
    // shared manager would keep a trace of any call let through.
    TNetDonneeNotification donnee(&FBase, Ref<IGestionnaireInvocateursMultiplesCS>(FGestionnaire.get()));
    if (c.Declarer) donnee.DeclarerInterfaceNotification<INotificationBaseEssai>();
    TCommandeNotification commande(&donnee, {9}, c.Methode, c.Guid);
    Ref<IErreur> erreur;
    donnee.AppliquerCommande(&commande, erreur);
    EXPECT_TRUE(erreur) << c.Methode;
    EXPECT_TRUE(FGestionnaire->Appels.empty()) << c.Methode;
  }
  // An interface that was never declared invocable cannot be declared a notification.
  EXPECT_THROW(FNotifications->DeclarerInterfaceNotification(kService), EInvalidOperation);
}
