#pragma once
// The remotable types of the controller's SOAP administration services. Their XML names are the
// C++ names. Two arrays of strings travel under names of their own (TArrayOfGUID,
// TListeAdressesIP): each is a distinct C++ type deriving from std::vector<String>, so that the
// SOAP registry, which knows a type by its description, can tell them apart.
#include <vector>

#include "foundation/support/Exception.h"
#include "foundation/types/TypeInfo.h"
#include "web/soap/XSDateTime.h"

// A named array of strings; AMarque only makes the type distinct.
template <class AMarque>
struct TTableauTextesNomme : std::vector<String> {
  using std::vector<String>::vector;
  TTableauTextesNomme() = default;
  explicit TTableauTextesNomme(std::vector<String> ATextes) : std::vector<String>(std::move(ATextes)) {}
};

template <class AMarque>
struct TTypeInfoDe<TTableauTextesNomme<AMarque>> {
  static PTypeInfo Get() {
    static const TTypeInfo info = detail::InfoVecteur<TTableauTextesNomme<AMarque>>(AMarque::kNom);
    return &info;
  }
};

struct TMarqueArrayOfGUID {
  static constexpr const char16_t* kNom = u"TArrayOfGUID";
};
struct TMarqueListeAdressesIP {
  static constexpr const char16_t* kNom = u"TListeAdressesIP";
};
// GUIDs in text form.
using TArrayOfGUID = TTableauTextesNomme<TMarqueArrayOfGUID>;
// IP addresses.
using TListeAdressesIP = TTableauTextesNomme<TMarqueListeAdressesIP>;

DECLARE_ENUM(TypeSWGenreServeurSecondaire, GS_ServeurHTTP, GS_ServiceWeb)

// The publication parameters of a data or secondary server, field for field.
struct TParametresPublication {
  String AdresseIPEcoute;
  String PortTcpEcoute;
  String AdresseIPEcouteAdmin;
  String PortTcpAdmin;
  bool Chiffre = false;
  String Racine;
  TListeAdressesIP AdressesIPLocale;
  String NomMachineLocal;
  String AdressePublique;
  String PortTcpPublic;
  TXSDateTime DateDerniereUtilisation;
};
DECLARE_RECORD(TParametresPublication, AdresseIPEcoute, PortTcpEcoute, AdresseIPEcouteAdmin, PortTcpAdmin, Chiffre,
               Racine, AdressesIPLocale, NomMachineLocal, AdressePublique, PortTcpPublic, DateDerniereUtilisation)

struct TInfosServeurDonnees {
  String GUID;
  String NomSysteme;
  String NomPublie;
  String FichierBase;
  TParametresPublication ParametresPublication;
};
DECLARE_RECORD(TInfosServeurDonnees, GUID, NomSysteme, NomPublie, FichierBase, ParametresPublication)

struct TInfosServeurSecondaire {
  String GUID;
  String NomPublie;
  TypeSWGenreServeurSecondaire Genre = GS_ServeurHTTP;
  String GUIDServeurDonnees;
  TParametresPublication ParametresPublication;
};
DECLARE_RECORD(TInfosServeurSecondaire, GUID, NomPublie, Genre, GUIDServeurDonnees, ParametresPublication)

struct TInfosMiseAJourAutomatique {
  bool Active = false;
  Cardinal HeureFixe = 0;
  bool AuDemarrage = false;
};
DECLARE_RECORD(TInfosMiseAJourAutomatique, Active, HeureFixe, AuDemarrage)

struct TInfosPublication {
  bool ActiverUdp = false;
  String PortUdp;
  String PortTcp;
};
DECLARE_RECORD(TInfosPublication, ActiverUdp, PortUdp, PortTcp)

struct TContexteArretMiseEnService {
  bool ForcerArret = false;
};
DECLARE_RECORD(TContexteArretMiseEnService, ForcerArret)

// The supervisor's password is too short (remotable: the fault carries the class).
DECLARE_EXCEPTION(REMotDePasseNonValide, Exception)
// Clients are still connected and the stop was not forced (remotable, with the error's message).
DECLARE_EXCEPTION(REDesactivationImpossibleClientsConnectes, Exception)
