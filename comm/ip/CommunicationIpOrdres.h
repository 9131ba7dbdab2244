#pragma once
// TCommunicationIpOrdres: what the TCP and UDP endpoints share above the frame codec: identity
// (kind, product, name, addresses and ports), the order table with its size-checked dispatch,
// the report of malformed exchanges to the blacklist, the activation protocol with its hooks,
// the disconnection notice and the host announcement of this process.
// Main thread only.
#include <netinet/in.h>

#include <functional>
#include <map>

#include "comm/annonce/EnvoiHost.h"
#include "comm/erreurs/ErreursActivationDesactivationServeur.h"
#include "comm/erreurs/ExceptionReseau.h"
#include "comm/ordres/TransportOrdres.h"
#include "comm/trame/CommunicationIp.h"

class TClassBlackListageClientServeur;

// AParametre is null when the payload is empty. False stops the processing of the buffer.
using TypeTraitementOrdre = std::function<bool(const sockaddr_in& AAdresseDistant, const TypeInfosEchange& AInfosEchange,
                                               Cardinal AOrdreId, const Byte* AParametre, Cardinal ATaille)>;

struct TypeOrdreReseau {
  Cardinal OrdreID = 0;
  String Nom;
  Cardinal TailleMin = 0;
  Cardinal TailleMax = 0;
  TypeTraitementOrdre TraitementOrdre;
};

// The head of order 0x70003 (before the order bytes) and of 0x70004 (before the reply bytes).
constexpr Cardinal TailleTeteOrdreReseau = 277;
constexpr Cardinal TailleTeteReponseOrdreReseau = 262;
// The largest size an order row may allow.
constexpr Cardinal TailleMaxOrdre = 0xC800000;
static_assert(TailleTeteOrdreReseau <= TailleDebutParametreBorne && TailleTeteReponseOrdreReseau <= TailleDebutParametreBorne);
// The largest message a logged-in peer may send: a network order of the largest class bound.
constexpr Cardinal TailleMaxMessageApresLogin = 15 + TailleTeteOrdreReseau + TailleMaxOrdreBaseUtilisateurs;
// The largest message of a logged-in peer whose login does not grant the import of a whole user
// base: a network order of the ordinary class bound.
constexpr Cardinal TailleMaxMessageLogueOrdinaire = 15 + TailleTeteOrdreReseau + TailleMaxOrdreCourant;
// The payload of an order the table does not know, or of a heartbeat, read at the most (to report it).
constexpr Cardinal TailleMaxOrdreInconnu = 64 * 1024;

constexpr Cardinal OrdreDemanderPresence = 0x000001;
constexpr Cardinal OrdreSignalerPresence = 0x000002;

using TypeProduitsKelvane = Word;  // one bit per TypeProduitKelvane
constexpr TypeProduitsKelvane ProduitDansEnsemble(TypeProduitKelvane AProduit) { return Word(1u << AProduit); }

class TCommunicationIpOrdres : public TCommunicationIp {
  DECLARE_CLASS(TCommunicationIpOrdres, TCommunicationIp)

 public:
  explicit TCommunicationIpOrdres(TClassBlackListageClientServeur* ABlackList = nullptr);
  ~TCommunicationIpOrdres() override;

  String AdresseLocal = u"0.0.0.0";
  String AdresseDistant = u"127.0.0.1";
  String PortLocal = u"0";
  TypeGenreProcess GenreApplication = GP_Client;
  TypeProduitKelvane GenreProduit = PKV_NONASSIGNE;
  String NomApplication;
  TypeProduitsKelvane ProduitsCompatibles = 0;

  std::function<void(const sockaddr_in& AAdresseIp, const String& AIdentMachine, const String& ARaison)>
      SurMauvaisFormatEchangeDonnees;
  std::function<bool(TCommunicationIpOrdres& ASender)> SurRequeteActivation, SurRequeteDesactivation;
  std::function<void(TCommunicationIpOrdres& ASender)> SurActivation, SurDesactivation;
  std::function<bool(const sockaddr_in& AAdresse)> SurDemandeCreationInfosDistant;
  std::function<void(Integer AIdentConnexion, Integer AIdentConnexionServeur)> SurSuppressionInfosDistant;
  std::function<void(TCommunicationIpOrdres& ASender, Integer AIdentConnexion, TEnvoiHostServeur& AHostServeur)>
      OnRemplirInfosHostServeur;
  std::function<void(TCommunicationIpOrdres& ASender, Integer AIdentConnexion, const TEnvoiHostClient& AHostClient)>
      OnReceptionHostClient;

  const String& PortDistant() const { return FPortDistant; }
  virtual void SetPortDistant(const String& APort) { FPortDistant = APort; }
  virtual String PortServeur() const = 0;
  TypeDefinitionProtocole Protocole() const { return FProtocole; }
  String NomProtocole() const override;
  void SetBlackListageClientServeur(TClassBlackListageClientServeur* ABlackList) { FBlackList = ABlackList; }

  using TCommunicationIp::Actif;
  bool Activer(bool AForcer = false);
  bool Desactiver(TypeModeDeconnexionApplicatif AMode, bool AForcer = false);

  // Adds a row (sizes clamped to TailleMaxOrdre); false when the identifier is already defined.
  bool DefinirOrdreReseau(Cardinal AOrdreID, const String& ANom, Cardinal ATailleMin, Cardinal ATailleMax,
                          TypeTraitementOrdre ATraitement);
  const TypeOrdreReseau* TrouverOrdreReseau(Cardinal AOrdreID) const;
  String StrOrdreReseau(Cardinal AOrdreId) const override;

  // Sends "CM_DECONNEXION" (the reason, 7 zero bytes, the date). Never waits: the TCP server
  // closes a connection told so once the notice has left.
  void SignalerArretImminent(const TypeInfosEchange& AInfosEchange, TypeModeDeconnexionApplicatif AMode, TDateTime AParam);
  // Builds this process's announcement (OnRemplirInfosHostServeur, then host, product and kind)
  // and sends it as order 6.
  void EnvoyerHostServeur(const TypeInfosEchange& AInfosEchange, TypeVersionHostServeur AVersion);
  void EnvoyerHostServeur(const TypeInfosEchange& AInfosEchange, const TEnvoiHostServeur& AHostServeur,
                          TypeVersionHostServeur AVersion);
  void EnvoyerHostServeur_(const TypeInfosEchange& AInfosEchange, const TBytes& AHost);
  virtual TypeInfosEchange AToutLeMondeConnecte() const { return {0, GE_TousConnectes}; }
  // A peer's product is accepted when unassigned, ours or among the compatible ones.
  bool ProduitAccepte(TypeProduitKelvane AProduit) const;

 protected:
  // A network order (0x70003) as its head gives it; its order bytes are a view of the payload
  // (valid while the handler runs), never copied.
  struct TypeOrdreReseauRecu {
    TypeChaineCourte128 Nom;
    Integer AutorisationsSpeciales = 0;
    Integer IdentifiantInterlocuteur = 0;
    std::span<const Byte> Ordre;
  };
  enum class TLectureOrdreReseau { Lu, TeteMalFormee, ClasseDifferente };
  // Reads the head and the order bytes of a payload whose version byte is 1; the class the head
  // names must be the class the body holds. Otherwise ARaison says why, for the report.
  static TLectureOrdreReseau LireOrdreReseau(const Byte* AParametre, Cardinal ATaille, TypeOrdreReseauRecu& AOrdre,
                                             String& ARaison);
  // The reply " Réponse forcée sur requete non autorisée" to an order refused, to ADestination,
  // unless the order says it expects none (one that cannot be read is answered).
  void RepondreOrdreRefuse(const TypeInfosEchange& ADestination, std::span<const Byte> AOrdre);
  bool TraiterOrdreReseau(const sockaddr_in& AAdresse, TMessageRecu& AMessage) override;
  // The order row's maximum; for a network order or its reply, the bound of the class its head
  // names (TListeOrdresAcceptes::TailleMax) with the head; an unknown order or a heartbeat,
  // TailleMaxOrdreInconnu. Never above ATailleMax.
  Cardinal TailleMaxMessage(Cardinal AOrdreID, const Byte* ADebut, std::size_t ATaille,
                            Cardinal ATailleMax) const override;
  void SignalerMauvaisFormat(const sockaddr_in& AAdresse, const String& AMachine, const String& ARaison) override;
  virtual void SignalerActiviteDistant(const sockaddr_in& AAdresse, const TypeInfosEchange& AInfosEchange, Cardinal AOrdreId) {}
  virtual bool TraiterEnvoiHost(const sockaddr_in& AAdresse, const TypeInfosEchange& AInfosEchange, const Byte* AParametre,
                                Cardinal ATaille) {
    return true;
  }
  virtual bool TraiterDeconnexion(const sockaddr_in& AAdresse, const TypeInfosEchange& AInfosEchange, const Byte* AParametre,
                                  Cardinal ATaille) {
    return false;
  }
  // The process-wide simple trace "Reseau", when the program created one and switched it on.
  bool TraceActive() const override;
  void Tracer(const String& ALigne) override;
  virtual bool ActiverCommunication();
  virtual bool DesactiverCommunication(TypeModeDeconnexionApplicatif AMode);
  // The machine text of a report ("" for UDP).
  TClassBlackListageClientServeur* BlackList() const { return FBlackList; }

  // Set when the last dispatch stopped the processing of a buffer (a handler's False result).
  bool FArretParTraitement = false;
  TypeDefinitionProtocole FProtocole = UDP;

 private:
  String FPortDistant = u"0";
  TClassBlackListageClientServeur* FBlackList;
  std::map<Cardinal, TypeOrdreReseau> FTableOrdreReseau;
};

// sockaddr_in of a dotted IPv4 text and a port (host order).
sockaddr_in AdresseIPv4(const char* ADotted, Word APort);
// "a.b.c.d" of an address.
String TexteAdresse(const sockaddr_in& AAdresse);
