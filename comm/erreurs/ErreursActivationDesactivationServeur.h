#pragma once
// Why a server process was not put into or out of service: serialisable exceptions that cross
// processes with their title and whether the administrator may go on, and that handle themselves
// against the activation or deactivation context (possibly asking to retry without one check).
// The two context records live here too. Messages are shown through the application's message
// helpers, on the main thread.
#include <functional>
#include <vector>

#include "comm/erreurs/ExceptionReseau.h"
#include "foundation/serialisation/ExceptionSerialisable.h"

// The reason sent to the clients when a server stops serving.
enum TypeModeDeconnexionApplicatif : Byte {
  MDA_Aucun = 0,
  MDA_Silencieux = 1,
  MDA_DeconnexionParAdministrateur = 2,
  MDA_ArretFonctionServeur = 4,
  MDA_ProduitsIncompatibles = 5,
  MDA_VersionsIncompatibles = 6,
  MDA_DistributionsIncompatibles = 7,
  MDA_AdresseIpInterdite = 8,
  MDA_AdresseIpInterditeACeTypeDeClient = 9,
  MDA_AdresseIpBlacklistee = 10,
  MDA_DeconnexionParAdministrateurAvantRedemarrage = 11,
  MDA_DeconnexionSurMiseEnVeille = 12,
  MDA_DeconnexionSurChangementSessionWindows = 13,
  MDA_TypeClientIncompatible = 14,
  MDA_ServeurNonConnecteAuControleur = 16,
};

// A set of TypeDefinitionProtocole, one bit per protocol.
struct TypeEnsembleProtocoles {
  Byte Bits = 0;
  TypeEnsembleProtocoles() = default;
  TypeEnsembleProtocoles(std::initializer_list<TypeDefinitionProtocole> AProtocoles) {
    for (TypeDefinitionProtocole p : AProtocoles) Bits |= static_cast<Byte>(1u << p);
  }
  bool Contient(TypeDefinitionProtocole AProtocole) const { return (Bits >> AProtocole) & 1u; }
  friend bool operator==(TypeEnsembleProtocoles A, TypeEnsembleProtocoles B) { return A.Bits == B.Bits; }
};

struct TypeContexteActivation {
  TypeEnsembleProtocoles Protocoles;
  bool VerifierEmplacementBase = true;   // check that the base file is in a suitable place
  bool VerifierArchiveSauvegarde = true; // check the backup and archive settings
  static TypeContexteActivation Creer(TypeEnsembleProtocoles AProtocoles, bool AVerifierEmplacementBase,
                                      bool AVerifierArchiveSauvegarde) {
    return {AProtocoles, AVerifierEmplacementBase, AVerifierArchiveSauvegarde};
  }
};

struct TypeContexteDesactivation {
  TypeEnsembleProtocoles Protocoles;
  TypeModeDeconnexionApplicatif Motif = MDA_Aucun;
  bool VerifierClients = true;  // refuse while clients are connected
  static TypeContexteDesactivation Creer(TypeEnsembleProtocoles AProtocoles, TypeModeDeconnexionApplicatif AMotif,
                                         bool AVerifierClients) {
    return {AProtocoles, AMotif, AVerifierClients};
  }
};

class EErreurActivationDesactivationServeur : public EExceptionSerialisable {
  DECLARE_EXCEPTION_MEMBERS(EErreurActivationDesactivationServeur, EExceptionSerialisable)

 public:
  EErreurActivationDesactivationServeur(const String& ATitre, const String& AMessage, bool ARecuperable = false)
      : EExceptionSerialisable(AMessage), FTitre(ATitre), FRecuperable(ARecuperable) {}

  // The message, then the title and the recoverable flag.
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  const String& Titre() const { return FTitre; }
  bool Recuperable() const { return FRecuperable; }

  // Shows the message with its title: in a box that closes itself after 10 s when the program
  // runs as a service, else as an information.
  void AfficherMessageDErreur() const;

  // Whether the program runs as a service; the application frame installs the answer (none:
  // not a service).
  static void DefinirDetecteurModeService(std::function<bool()> ADetecteur);

 protected:
  // The shared handling: a non-recoverable error shows its message; false.
  bool GererErreurCommune() const;
  void SetTitre(String ATitre) { FTitre = std::move(ATitre); }

 private:
  String FTitre;
  bool FRecuperable = false;
};

class EErreurActivationServeur : public EErreurActivationDesactivationServeur {
  DECLARE_EXCEPTION_MEMBERS(EErreurActivationServeur, EErreurActivationDesactivationServeur)

 public:
  // True when the caller may retry the activation with the changed context.
  virtual bool GererErreur(TypeContexteActivation& AContexte) { return GererErreurCommune(); }
};

class EErreurDesactivationServeur : public EErreurActivationDesactivationServeur {
  DECLARE_EXCEPTION_MEMBERS(EErreurDesactivationServeur, EErreurActivationDesactivationServeur)

 public:
  // True when the caller may retry the deactivation with the changed context.
  virtual bool GererErreur(TypeContexteDesactivation& AContexte) { return GererErreurCommune(); }
};

// The recoverable and non-recoverable branches fix the flag; the classes under them keep it.
#define DECLARE_ERREUR_SERVEUR_MEMBRES(T, TParent, ...)                                           \
  DECLARE_CLASS(T, TParent)                                                                      \
 public:                                                                                         \
  T() : TParent(String(), String() __VA_ARGS__) {}                                               \
  T(const String& ATitre, const String& AMessage) : TParent(ATitre, AMessage __VA_ARGS__) {}     \
  [[noreturn]] void Raise() const override { throw *this; }                                      \
  Exception* Clone() const override { return new T(*this); }                                     \
                                                                                                 \
 private:
#define DECLARE_ERREUR_SERVEUR_BRANCHE(T, TParent, ARecuperable) \
  class T : public TParent {                                     \
    DECLARE_ERREUR_SERVEUR_MEMBRES(T, TParent, , ARecuperable)   \
  };
#define DECLARE_ERREUR_SERVEUR(T, TParent)  \
  class T : public TParent {                \
    DECLARE_ERREUR_SERVEUR_MEMBRES(T, TParent) \
  };

DECLARE_ERREUR_SERVEUR_BRANCHE(EErreurRecuperableActivationServeur, EErreurActivationServeur, true)
DECLARE_ERREUR_SERVEUR_BRANCHE(EErreurNonRecuperableActivationServeur, EErreurActivationServeur, false)
DECLARE_ERREUR_SERVEUR_BRANCHE(EErreurRecuperableDesactivationServeur, EErreurDesactivationServeur, true)
DECLARE_ERREUR_SERVEUR_BRANCHE(EErreurNonRecuperableDesactivationServeur, EErreurDesactivationServeur, false)

// The base file lies in an unsuitable place (a network disk...): shown, then the activation is
// retried without that check.
class EErreurMiseEnServiceEmplacementBaseInaproprie : public EErreurRecuperableActivationServeur {
  DECLARE_EXCEPTION_MEMBERS(EErreurMiseEnServiceEmplacementBaseInaproprie, EErreurRecuperableActivationServeur)

 public:
  EErreurMiseEnServiceEmplacementBaseInaproprie(const String& ATitre, const String& AMessage, const String& ANomBase,
                                                bool ADisqueReseau)
      : EErreurRecuperableActivationServeur(ATitre, AMessage), FNomBase(ANomBase), FDisqueReseau(ADisqueReseau) {}

  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  bool GererErreur(TypeContexteActivation& AContexte) override;

  const String& NomBase() const { return FNomBase; }
  bool DisqueReseau() const { return FDisqueReseau; }

 private:
  String FNomBase;
  bool FDisqueReseau = false;
};

// Clients are still connected: the administrator is asked whether to stop all the same. The
// title and the message come from the subclass raised, through the two operations below, which the
// subclass's constructor has Preparer call.
class EErreurArretMiseEnServiceClientsConnectes : public EErreurRecuperableDesactivationServeur {
  DECLARE_EXCEPTION_MEMBERS(EErreurArretMiseEnServiceClientsConnectes, EErreurRecuperableDesactivationServeur)

 public:
  void Serialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  // Yes: VerifierClients becomes false and the deactivation is retried; No: unchanged, false.
  bool GererErreur(TypeContexteDesactivation& AContexte) override;

  const String& NomServeurDonnees() const { return FNomServeurDonnees; }

 protected:
  // Sets the title from the name and the message from the clients, through the subclass.
  void Preparer(const String& ANomServeurDonnees, const std::vector<String>& AClients);
  virtual String ConstruireTitre(const String& ANomServeurDonnees) const { return ANomServeurDonnees; }
  virtual String ConstruireMessage(const std::vector<String>& AClients) const { return String(); }

 private:
  String FNomServeurDonnees;
};

DECLARE_ERREUR_SERVEUR(EErreurArretMiseEnServiceClientEnModeExclusif, EErreurNonRecuperableDesactivationServeur)

DECLARE_ERREUR_SERVEUR(EErreurMiseEnServiceServeurDeconnecteDuControleur, EErreurNonRecuperableActivationServeur)
DECLARE_ERREUR_SERVEUR(EErreurMiseEnServiceBaseNonChargee, EErreurNonRecuperableActivationServeur)
DECLARE_ERREUR_SERVEUR(EErreurMiseEnServiceFichierInaccessible, EErreurNonRecuperableActivationServeur)
DECLARE_ERREUR_SERVEUR(EErreurMiseEnServiceBaseNonSauvee, EErreurNonRecuperableActivationServeur)
DECLARE_ERREUR_SERVEUR(EErreurMiseEnServiceFichiersBaseInvalides, EErreurNonRecuperableActivationServeur)
DECLARE_ERREUR_SERVEUR(EErreurMiseEnServiceFormatFichierInconnu, EErreurNonRecuperableActivationServeur)
DECLARE_ERREUR_SERVEUR(EErreurMiseEnServiceArchiveOuverte, EErreurNonRecuperableActivationServeur)
DECLARE_ERREUR_SERVEUR(EErreurMiseEnServiceMdPAdminNonValide, EErreurNonRecuperableActivationServeur)
DECLARE_ERREUR_SERVEUR(EErreurMiseEnServiceServiceNTPresent, EErreurNonRecuperableActivationServeur)
DECLARE_ERREUR_SERVEUR(EErreurMiseEnServiceServeurDonneesSansNomPublie, EErreurNonRecuperableActivationServeur)
DECLARE_ERREUR_SERVEUR(EErreurMiseEnServiceParametresSecuriteIncorrects, EErreurNonRecuperableActivationServeur)
DECLARE_ERREUR_SERVEUR(EErreurMiseEnServiceMauvaisParamertesSauvegardeArchivage, EErreurNonRecuperableActivationServeur)
DECLARE_ERREUR_SERVEUR(EErreurMiseEnServiceEmplacementSauvegardeEnLectureSeule, EErreurMiseEnServiceMauvaisParamertesSauvegardeArchivage)
DECLARE_ERREUR_SERVEUR(EErreurMiseEnServiceEmplacementArchivageEnLectureSeule, EErreurMiseEnServiceMauvaisParamertesSauvegardeArchivage)
