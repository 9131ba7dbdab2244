#pragma once
// What the controller and the machine's update service exchange over the pipe: the service's
// operations (IServiceServeurSvcMaj), the client's callbacks (IServiceClientSvcMaj,
// INotifClientSvcMaj) and the identity record of a client (TypeInfoMajSvcMaj). The declaration
// order of the operations, their parameter lists and modes and the field order of the records are
// the wire format both ends share: never reorder them.
#include "foundation/invocation/InterfaceInvocable.h"
#include "foundation/serialisation/Version.h"
#include "foundation/types/TypeInfo.h"
#include "web/servicesadmin/ClientSvcMaj.h"

// A version travels as the record it is: its numbers as a dynamic array of bytes.
DECLARE_RECORD(TypeVersion, Numeros)

// The identity of a client, as the service asks for it.
struct TypeInfoMajSvcMaj {
  Cardinal IdProcessus = 0;
  String NomProduit;       // product code ("SLV")
  String NomComposant;     // application-kind code ("controleur")
  String PaysDistrib;      // distribution country
  String NomCommercial;    // commercial designation of the running version
  String NomExecutable;    // full path of the executable
  String LigneDeCommande;  // the process's command line
  String CheminDemarrage;  // current directory at start
  String NomServiceNT;     // service name, empty for a desktop run
  TypeVersion Version;
  TypeOptionsSvcMaj OptionsMaj;  // empty when automatic update is off
  Integer HeureMaj = 0;          // minutes after midnight; 0 when automatic update is off
};
DECLARE_RECORD(TypeInfoMajSvcMaj, IdProcessus, NomProduit, NomComposant, PaysDistrib, NomCommercial, NomExecutable,
               LigneDeCommande, CheminDemarrage, NomServiceNT, Version, OptionsMaj, HeureMaj)

// Offered by the update service.
#define ISERVICESERVEURSVCMAJ_METHODES(M)                                                                         \
  M(void, ChangerOptionsMaj, (Cardinal AIdProcessus, const TypeOptionsSvcMaj& AOptionsMaj, Integer AHeureMaj),    \
    (AIdProcessus, AOptionsMaj, AHeureMaj))                                                                       \
  M(HRESULT, ChercherDerniereVersion, (Cardinal AIdProcessus, bool AForcerInterrogation, TypeVersion& AVersion),  \
    (AIdProcessus, AForcerInterrogation, SORTIE(AVersion)))                                                       \
  M(bool, VersionDisponible, (Cardinal AIdProcessus, const TypeVersion& AVersion), (AIdProcessus, AVersion))      \
  M(void, TelechargerVersion, (Cardinal AIdProcessus, const TypeVersion& AVersion), (AIdProcessus, AVersion))     \
  M(Integer, NombreAutresClientsDeMemeExecutable, (Cardinal AIdProcessus), (AIdProcessus))                        \
  M(void, InstallerVersion, (Cardinal AIdProcessus, const TypeVersion& AVersion), (AIdProcessus, AVersion))       \
  M(void, ValiderParametresWinhttp, (), ())                                                                       \
  M(bool, ServiceTelechargementAccessible, (), ())                                                                \
  M(bool, DroitDEcrireDans, (const String& ACheminUnc), (ACheminUnc))                                             \
  M(String, GetJournal, (TTableauOuvert<String> ACategories, Integer AIndiceJournal), (ACategories, AIndiceJournal)) \
  M(bool, InstallerVersionAEchoue, (Cardinal AIdProcessus, const TypeVersion& AVersion, Integer AIntervalle),     \
    (AIdProcessus, AVersion, AIntervalle))                                                                        \
  M(void, ChercherDerniereVersionEx, (Cardinal AIdProcessus, bool AForcerInterrogation, TypeVersion& AVersion),   \
    (AIdProcessus, AForcerInterrogation, SORTIE(AVersion)))
DECLARE_INTERFACE_INVOCABLE(IServiceServeurSvcMaj, "{44F0177D-9EA7-4DDC-902B-84F9A4D52C33}",
                            ISERVICESERVEURSVCMAJ_METHODES)

// Offered by the client: the service's questions.
#define ISERVICECLIENTSVCMAJ_METHODES(M)                                             \
  M(TypeInfoMajSvcMaj, GetInfoMaj, (), ())                                           \
  M(bool, ArretPossiblePourMaj, (String & ARaisonRefus), (SORTIE(ARaisonRefus)))     \
  M(void, ArretPourMaj, (bool& ARelancer), (SORTIE(ARelancer)))
DECLARE_INTERFACE_INVOCABLE(IServiceClientSvcMaj, "{3EC83DB8-3C0A-48DB-9B3C-A7CC4DCE44B1}",
                            ISERVICECLIENTSVCMAJ_METHODES)

// Offered by the client: the service's notifications.
#define INOTIFCLIENTSVCMAJ_METHODES(M)                                                             \
  M(void, PretAServir, (), ())                                                                     \
  M(void, NouvelleVersionDisponible, (const TypeVersion& AVersion), (AVersion))                    \
  M(void, ProgressionTelechargement, (Integer ATelecharge, Integer ATailleTotale), (ATelecharge, ATailleTotale))
DECLARE_INTERFACE_INVOCABLE(INotifClientSvcMaj, "{92180DCB-98DC-4A13-8AEB-40A137DC2289}", INOTIFCLIENTSVCMAJ_METHODES)

// The switches that say the program was started by the update service to install a version: such
// a process asks not to be started again after the installation.
inline constexpr const char16_t* COMMUTATEUR_MAJ = u"maj";
inline constexpr const char16_t* COMMUTATEUR_TEST_MAJ = u"testmaj";

// The product codes by product kind number, and the application-kind codes by kind number; empty
// beyond the tables.
String CodeProduitSvcMaj(Integer AProduit);
String CodeGenreApplicationSvcMaj(Integer AGenre);
