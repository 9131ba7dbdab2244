#pragma once
// TypeClientIP: one peer of the controller (a TCP connection, direct or relayed, or a UDP sender)
// and the tables that hold them: TXiClientConnecte (TCP) and TXiClientPresent (UDP), both kept in
// identifier order. A record is copied whole in and out; its two buffers are counted objects that
// the servers release when they remove the record.
#include <netinet/in.h>

#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "comm/erreurs/ExceptionReseau.h"
#include "comm/fil/BufferDynamique.h"
#include "comm/fil/TypesProcess.h"
#include "comm/trame/InfosEchange.h"
#include "foundation/serialisation/Version.h"
#include "userbase/chiffrement/LoginChiffre.h"
#include "userbase/chiffrement/MotDePasseChiffre.h"

class TSocketConnexion;

enum TypeStatutConnexion : Byte {
  AutoriseModif, AutoriseModifRestreinte, AutoriseConsult, DemandeModif, DemandeModifRestreinte, DemandeConsult,
  NonAutorise, DemandeInvite, DemandeAdmin, DemandeAutomatique
};
enum TypeGenreBaseDemandee : Byte { GBD_Nul, GBD_BasePubliee, GBD_BaseAnneePrecedente, GBD_BaseArchive, GBD_BaseSauvegarde };

struct TypeClientIP {
  sockaddr_in Adresse{};
  std::vector<String> AdressesIpLocales;
  TypeGenreProcess GenreClient = GP_Inconnu;
  Byte GenreClientMetier = 0;  // GCM_QUILLO 0, GCM_VIESCOLAIRE 1
  TypeProduitKelvane GenreProduit = PKV_NONASSIGNE;
  String Host;
  TypeVersion Version;
  String StrVersion;
  TSocketConnexion* SocketClient = nullptr;
  bool ConnexionPrete = true;
  Integer IdentConnexion = 0;
  Integer IdentConnexionParent = 0;
  Integer IdentConnexionServeur = 0;
  Cardinal IdentEtendu = 0;
  Cardinal IdentServeurDonnees = 0;
  Cardinal IdentServeurSecondaire = 0;
  TypeDefinitionProtocole Proto = TCP;
  TypeStatutConnexion Statut = NonAutorise;
  Byte ModeDeLogin = 0;  // TypeModeDeLogin of the last identification
  bool EnService = false;
  Byte GenreUtilisateur = 0;
  Cardinal IdentUtilisateur = 0;
  TDateTime HeureConnexion = 0;
  bool TraitementLongEnCours = false;
  TypeGenreBaseDemandee GenreBaseDemandee = GBD_Nul;
  String StrIdentiteClient;
  TypeLoginChiffre Login, LoginEtendu;  // the credentials found at identification; empty at creation
  TypeMotDePasseChiffre MotDePasse, MotDePasseEtendu;
  String StrBaseDemandee;
  TBufferDynamique* BuffersCommunication[2] = {nullptr, nullptr};
  Cardinal NbEchecsConnexionConsecutifs = 0, NbEchecsConnexionTotal = 0;
  Integer CompteurActivite = 0;
  TypeInfosFluxDonnees InfosFluxDonnees;
  Byte Challenge[16] = {};
  Byte Masque[16] = {};
  Integer NbRequetesHttpEnCours = 0, NbReponsesHttpEnAttente = 0;
  bool PointsBlackListageConnexionARecuperer = false;
  // The process kind the last successful identification was made for: the authentication and the
  // login are decided for it, and an announcement of another kind is refused while it is set.
  // GP_Inconnu before the identification and after a logout.
  TypeGenreProcess GenreClientIdentifie = GP_Inconnu;

  bool EstLogue() const { return Statut < DemandeModif; }
  // The kind every privilege goes by: the one the granted login was decided for (what the peer
  // announced since does not count); GP_Inconnu while not logged in.
  TypeGenreProcess GenreClientLogue() const { return EstLogue() ? GenreClientIdentifie : GP_Inconnu; }
  // Releases the buffers (once).
  void LibererBuffers();
};

// The 16 bytes of two addresses, byte by byte.
inline bool MemeAdresse(const sockaddr_in& A, const sockaddr_in& B) { return std::memcmp(&A, &B, sizeof A) == 0; }

// Records by identifier (unique); the other lookups give the first record in identifier order.
class TXiClients {
 public:
  virtual ~TXiClients() = default;
  virtual bool Ajouter(const TypeClientIP& AClient);
  virtual bool Supprimer(Integer AIdentConnexion);
  TypeClientIP* TrouverDIdent(Integer AIdentConnexion);
  TypeClientIP* TrouverDAdresse(const sockaddr_in& AAdresse);
  std::size_t Count() const { return FClients.size(); }
  // Identifiers in increasing order (a copy: the table may change while it is walked).
  std::vector<Integer> Idents() const;

 protected:
  std::map<Integer, TypeClientIP> FClients;
};

// A record's parent is set before it is added and never changes: the records relayed through each
// connection are indexed, so that finding them costs what they are, not what the table holds.
class TXiClientConnecte : public TXiClients {
 public:
  bool Ajouter(const TypeClientIP& AClient) override;
  bool Supprimer(Integer AIdentConnexion) override;
  TypeClientIP* TrouverDeSocket(const TSocketConnexion* ASocket);
  TypeClientIP* TrouverDIdentServeur(Integer AIdentConnexionServeur);
  // Identifiers of the records relayed through AIdentConnexion (itself excluded), in increasing order.
  std::vector<Integer> ClientsRelayes(Integer AIdentConnexion) const;
  std::size_t NbClientsRelayes(Integer AIdentConnexion) const;
  // The same visited in place, without a copy (the index must not change meanwhile); UnClientRelaye
  // stops at the first that APredicat accepts.
  void PourClientsRelayes(Integer AIdentConnexion, const std::function<void(Integer)>& AVisite) const;
  bool UnClientRelaye(Integer AIdentConnexion, const std::function<bool(Integer)>& APredicat) const;
  TypeClientIP* TrouverDUtilisateur(Byte AGenreUtilisateur, Cardinal AIdentUtilisateur);

 private:
  std::map<Integer, std::set<Integer>> FRelayes;
};

// Present clients: at most one record per address.
class TXiClientPresent : public TXiClients {
 public:
  bool Ajouter(const TypeClientIP& AClient) override;
};
