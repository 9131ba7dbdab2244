/*
 * Checks the errors raised when a server is activated or stopped: the text they build, what
 * survives when they are written to bytes and read back, and how GererErreur shows them and
 * changes the context it is given. The network errors are built straight from ports, error codes
 * and socket addresses. The handling tests publish a recording message manager through
 * TMessagesPublies, which must be alive while GererErreur runs, then compare the recorded boxes
 * and the flags left in the context.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

#include "application/messages/GestionMessageSimple.h"
#include "application/messages/PileGestionMessageSimple.h"
#include "comm/erreurs/ErreursActivationDesactivationServeur.h"
#include "comm/erreurs/ExceptionReseau.h"
#include "foundation/serialisation/BinaryFormatter.h"
#include "foundation/support/String.h"
#include "tests/foundation/FormateurTestUtil.h"

using essai::Formateur;

namespace {

// The stop of a data server refused for its connected clients, as the controller raises it.
class EErreurArretClientsConnectesEssai : public EErreurArretMiseEnServiceClientsConnectes {
  DECLARE_EXCEPTION_MEMBERS(EErreurArretClientsConnectesEssai, EErreurArretMiseEnServiceClientsConnectes)

 public:
  // Preparer is called from this constructor and not from a base one, because the overrides below
  // are reached by virtual calls only once construction has got to this class.
  EErreurArretClientsConnectesEssai(const String& ANom, const std::vector<String>& AClients) { Preparer(ANom, AClients); }

 protected:
  String ConstruireTitre(const String& ANom) const override { return u"Arrêt de " + ANom; }
  String ConstruireMessage(const std::vector<String>& AClients) const override {
    String m = u"Clients connectés :";
    for (const String& c : AClients) m += u" " + c;
    return m;
  }
};
// The round trip below expects the reader to rebuild this very class, so the class has to be
// registered as well as declared.
ENREGISTRER_CLASSE_SERIALISABLE(EErreurArretClientsConnectesEssai)

struct TMessageVu {
  String Message, Titre;
  // True when the box came through AfficherMessageAvecDelai, false when it came through
  // AfficherMessage.
  bool AvecDelai;
};

// Records what it is asked to show and answers a chosen result; published for one test.
class TGestionEssai : public TObjetInterfacable, public IGestionMessageSimple {
  INTERFACES(TGestionEssai, TObjetInterfacable, IGestionMessageSimple)

 public:
  explicit TGestionEssai(Integer AReponse) : TObjetInterfacable(true), FReponse(AReponse) {}
  // Returns at once with the chosen result, so the error being handled goes on as if the user had
  // pressed that button.
  Integer AfficherMessage(bool, const String& AMessage, const String& ATitre, Byte, TBoutonsMessage, TObject*, bool, bool,
                          Byte) override {
    Vus.push_back({AMessage, ATitre, false});
    return FReponse;
  }
  Integer AfficherMessageAvecDelai(const String& AMessage, const String& ATitre, Cardinal, Byte, TBoutonsMessage, bool,
                                   bool) override {
    Vus.push_back({AMessage, ATitre, true});
    return FReponse;
  }
  bool EstAffiche() override { return false; }
  std::vector<TMessageVu> Vus;

 private:
  Integer FReponse;
};

// Publishes the recorder for as long as the object lives. The extension is registered under a
// single interface id, so one instance has to be gone before the next is built.
struct TMessagesPublies {
  explicit TMessagesPublies(Integer AReponse) : Gestion(Creer<TGestionEssai>(AReponse)) {
    // The pile is built on the bare pointer of Gestion. Gestion is declared before Pile and is
    // therefore destroyed after it.
    Pile = Ref<IPileGestionMessageSimple>(Creer<TPileGestionMessageSimple>(Gestion.get()));
    TSingletonDictionnaireExtensions::AjouterExtension(IPileGestionMessageSimple::iid, Pile.get());
  }
  // The body of a destructor runs before the members are released, so the extension is withdrawn
  // while Pile still holds the object.
  ~TMessagesPublies() { TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::iid); }
  Ref<TGestionEssai> Gestion;
  Ref<IPileGestionMessageSimple> Pile;
};

// Writes the error to bytes and reads a new object from them, which the caller owns. The result is
// typed as the common base, so callers compare ClassType before casting down.
template <class E>
std::unique_ptr<EExceptionSerialisable> AllerRetour(E& AErreur) {
  Formateur<TBinaryFormatter> w;
  w->EcrireObjet(&AErreur, TFSTout::Classe());
  auto r = Formateur<TBinaryFormatter>::Lecteur(w.Octets());
  return std::unique_ptr<EExceptionSerialisable>(r->template LireObjetDe<EExceptionSerialisable>(TFSTout::Classe()));
}

// The test holds the port itself, so the program the message must name is this process, whose name
// Linux gives in /proc/self/comm.
TEST(ExceptionReseau, ActivationOnAHeldPortNamesTheProgram) {
  std::ifstream comm("/proc/self/comm");
  std::string nous;
  std::getline(comm, nous);
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(s, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port in the zeroed address is 0, which lets the system pick a free one; getsockname then
  // tells which.
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(s, 1), 0);
  socklen_t l = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &l);
  const Integer port = ntohs(a.sin_port);
  // Built while the socket is still listening, since the message is expected to name the holder of
  // the port.
  const EActivationImpossible tenu(TCP, port);
  EXPECT_EQ(tenu.Message(), Utf8Decode("Impossible d'activer l'application sur le port TCP " + std::to_string(port) +
                                       " car l'application " + nous + " utilise ce port."));
  EXPECT_EQ(tenu.PortNum(), port);
  close(s);
  // With the socket closed and UDP asked for, there is no holder to name and the message falls
  // back to general advice.
  const EActivationImpossible libre(UDP, port);
  EXPECT_EQ(libre.Message(), Utf8Decode("Impossible d'activer l'application sur le port UDP " + std::to_string(port) +
                                        ". Vérifier qu'il n'est pas déjà utilisé par une autre application."));
  EXPECT_TRUE(dynamic_cast<const EExceptionReseau*>(&libre));
}

TEST(ExceptionReseau, MessagesOfTheOtherNetworkErrors) {
  EXPECT_EQ(EConversionPortImpossible(u"htp").Message(),
            u"Impossible d'activer l'application sur le port 'htp'. Vérifier votre configuration réseau ou essayer avec "
            u"le n° de port correspondant.");
  // Without an address the brackets hold the error code alone and AdrDistant is empty.
  const EErreurReseau sans(ECONNREFUSED, 0, nullptr);
  EXPECT_EQ(sans.Message(), u"Une erreur réseau est survenue (" + IntToStr(ECONNREFUSED) + u") : " + SysErrorMessage(ECONNREFUSED));
  EXPECT_EQ(sans.AdrDistant(), u"");
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(8080);
  a.sin_addr.s_addr = htonl(0x7F000001);
  const EErreurReseau avec(ECONNRESET, sizeof a, reinterpret_cast<sockaddr*>(&a));
  EXPECT_EQ(avec.AdrDistant(), u"127.0.0.1:8080");
  EXPECT_EQ(avec.Message(), u"Une erreur réseau est survenue (" + IntToStr(ECONNRESET) + u", 127.0.0.1:8080) : " +
                                SysErrorMessage(ECONNRESET));
  // The pointer is valid, but 4 bytes cannot hold a sockaddr_in, so the announced size decides and
  // no address is given.
  EXPECT_EQ(EErreurReseau(ECONNRESET, 4, reinterpret_cast<sockaddr*>(&a)).AdrDistant(), u"") << "a size too small";
}

TEST(ErreursActivation, CrossProcessesWithTitleFlagAndOwnFields) {
  EErreurMiseEnServiceEmplacementBaseInaproprie emplacement(u"Emplacement", u"La base est sur un disque réseau.",
                                                            u"planning.profils", true);
  std::unique_ptr<EExceptionSerialisable> lu = AllerRetour(emplacement);
  ASSERT_TRUE(lu);
  ASSERT_EQ(lu->ClassType(), EErreurMiseEnServiceEmplacementBaseInaproprie::StaticClass());
  // The cast is sound because the assertion on ClassType above leaves the test for any other
  // class.
  auto& e = static_cast<EErreurMiseEnServiceEmplacementBaseInaproprie&>(*lu);
  EXPECT_EQ(e.Message(), u"La base est sur un disque réseau.");
  EXPECT_EQ(e.Titre(), u"Emplacement");
  EXPECT_TRUE(e.Recuperable());
  EXPECT_EQ(e.NomBase(), u"planning.profils");
  EXPECT_TRUE(e.DisqueReseau());

  // The texts come from the two overrides: each client is added after a space, which gives
  // "Clients connectés : poste1 poste2".
  EErreurArretClientsConnectesEssai clients(u"Serveur A", std::vector<String>{u"poste1", u"poste2"});
  EXPECT_EQ(clients.Titre(), u"Arrêt de Serveur A");
  EXPECT_EQ(clients.Message(), u"Clients connectés : poste1 poste2");
  lu = AllerRetour(clients);
  ASSERT_EQ(lu->ClassType(), EErreurArretClientsConnectesEssai::StaticClass());
  auto& c = static_cast<EErreurArretMiseEnServiceClientsConnectes&>(*lu);
  EXPECT_EQ(c.NomServeurDonnees(), u"Serveur A");
  EXPECT_EQ(c.Titre(), u"Arrêt de Serveur A");
  EXPECT_TRUE(c.Recuperable());

  // Built without a recoverable flag, this error must read back as not recoverable, unlike the two
  // before it.
  EErreurMiseEnServiceEmplacementSauvegardeEnLectureSeule lecture(u"Sauvegarde", u"Dossier en lecture seule");
  lu = AllerRetour(lecture);
  ASSERT_EQ(lu->ClassType(), EErreurMiseEnServiceEmplacementSauvegardeEnLectureSeule::StaticClass());
  EXPECT_FALSE(static_cast<EErreurActivationDesactivationServeur&>(*lu).Recuperable());
  EXPECT_EQ(static_cast<EErreurActivationDesactivationServeur&>(*lu).Titre(), u"Sauvegarde");
  try {
    // Raise throws the object under its real class, so a handler for a parent class catches it. A
    // plain throw of *lu would copy only the EExceptionSerialisable part.
    lu->Raise();
  } catch (const EErreurMiseEnServiceMauvaisParamertesSauvegardeArchivage& levee) {
    EXPECT_EQ(levee.Message(), u"Dossier en lecture seule");
  }
  EErreurActivationServeur telQuel(u"t", u"m", true);
  lu = AllerRetour(telQuel);
  EXPECT_TRUE(static_cast<EErreurActivationDesactivationServeur&>(*lu).Recuperable());
}

// Here a true result goes with a check switched off in the context. The recorder is never emptied,
// so the number of boxes adds up from 1 to 3 over the test.
TEST(ErreursActivation, HandlingAgainstTheContext) {
  TMessagesPublies publies(mrYes);
  TypeContexteActivation activation = TypeContexteActivation::Creer({TCP, UDP}, true, true);
  EXPECT_FALSE(EErreurRecuperableActivationServeur(u"t", u"récupérable").GererErreur(activation));
  EXPECT_TRUE(publies.Gestion->Vus.empty()) << "a recoverable error shows nothing";
  // The published answer is Yes and the result is still false: this error informs and offers no
  // way to go on.
  EXPECT_FALSE(EErreurMiseEnServiceBaseNonChargee(u"Base", u"non chargée").GererErreur(activation));
  ASSERT_EQ(publies.Gestion->Vus.size(), 1u);
  EXPECT_EQ(publies.Gestion->Vus[0].Message, u"non chargée");
  EXPECT_EQ(publies.Gestion->Vus[0].Titre, u"Base");
  EXPECT_FALSE(publies.Gestion->Vus[0].AvecDelai);

  // Yes switches off the check of the base location and leaves the one on the backup archive as it
  // was.
  EXPECT_TRUE(EErreurMiseEnServiceEmplacementBaseInaproprie(u"E", u"disque réseau", u"b", true).GererErreur(activation));
  EXPECT_FALSE(activation.VerifierEmplacementBase);
  EXPECT_TRUE(activation.VerifierArchiveSauvegarde);
  EXPECT_EQ(publies.Gestion->Vus.size(), 2u);

  // Run as a service: the box closes by itself.
  EErreurActivationDesactivationServeur::DefinirDetecteurModeService([] { return true; });
  TypeContexteDesactivation desactivation;
  EXPECT_FALSE(EErreurArretMiseEnServiceClientEnModeExclusif(u"X", u"exclusif").GererErreur(desactivation));
  // The detector is shared by the whole process. It is removed before the next ASSERT, which could
  // leave the test early and keep service mode on for the tests that follow.
  EErreurActivationDesactivationServeur::DefinirDetecteurModeService(nullptr);
  ASSERT_EQ(publies.Gestion->Vus.size(), 3u);
  EXPECT_TRUE(publies.Gestion->Vus[2].AvecDelai);
  EXPECT_TRUE(desactivation.VerifierClients);
}

// The same error meets the same context twice, so the answer alone makes the difference: No leaves
// the clients check on, Yes switches it off and keeps the reason of the stop.
TEST(ErreursActivation, ConnectedClientsAskBeforeStopping) {
  EErreurArretClientsConnectesEssai erreur(u"S", std::vector<String>{u"p"});
  TypeContexteDesactivation contexte = TypeContexteDesactivation::Creer({TCP}, MDA_ArretFonctionServeur, true);
  {
    TMessagesPublies non(mrNo);
    EXPECT_FALSE(erreur.GererErreur(contexte));
    EXPECT_TRUE(contexte.VerifierClients);
    ASSERT_EQ(non.Gestion->Vus.size(), 1u);
    EXPECT_EQ(non.Gestion->Vus[0].Titre, u"Arrêt de S");
  }
  TMessagesPublies oui(mrYes);
  EXPECT_TRUE(erreur.GererErreur(contexte));
  EXPECT_FALSE(contexte.VerifierClients);
  EXPECT_EQ(contexte.Motif, MDA_ArretFonctionServeur);
}

}  // namespace
