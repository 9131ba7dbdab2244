#pragma once
// The nine orders of the login exchange. The controller receives the first four and answers them
// (their treatment goes to the published login manager; without one the result is the error
// "Impossible de trouver le gestionnaire de login"); it sends the four TSignaler...Client orders
// to a relaying process about its child connections; a server sends TSignalerReconnexion to its
// clients. Fields follow the base order's in the binary formatter: u8, u32 little-endian, strings
// as a byte count and UTF-8, Booleans as one byte, blocks as a u32 count and the bytes.
#include "comm/login/GestionnaireLoginServeur.h"
#include "comm/ordres/OrdreReseau.h"

class TDemanderIdentification : public TCommandeReseau {
  DECLARE_CLASS(TDemanderIdentification, TCommandeReseau)

 public:
  using TCommandeReseau::TCommandeReseau;
  Ref<IResultat> TraiterOrdre() override;
  void SerialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserReponse(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserReponse(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  Byte ModeDeLogin = ML_ModeAdministratif;
  TBytes Bloc;
  TypeReponseIdentification Reponse;
  Byte ResultatLogin = LoginInconnu;
};

class TDemanderAuthentification : public TCommandeReseau {
  DECLARE_CLASS(TDemanderAuthentification, TCommandeReseau)

 public:
  using TCommandeReseau::TCommandeReseau;
  Ref<IResultat> TraiterOrdre() override;
  void SerialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserReponse(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserReponse(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  TBytes Bloc;
  TypeReponseAuthentification Reponse;
  Byte ResultatLogin = MotDePasseIncorrect;
};

class TSeLoguer : public TCommandeReseau {
  DECLARE_CLASS(TSeLoguer, TCommandeReseau)

 public:
  using TCommandeReseau::TCommandeReseau;
  Ref<IResultat> TraiterOrdre() override;
  void SerialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserReponse(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserReponse(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  Byte StatutDemande = DemandeAutomatique;
  bool Drapeau = false;  // carried; does not change the decision
  Byte StatutObtenu = NonAutorise;
  Byte ResultatLogin = LoginInconnu;
};

class TSeDeloguer : public TCommandeReseau {
  DECLARE_CLASS(TSeDeloguer, TCommandeReseau)

 public:
  using TCommandeReseau::TCommandeReseau;
  Ref<IResultat> TraiterOrdre() override;
};

// The notifications to a relaying process.
class TSignalerClientDelogue : public TCommandeReseau {
  DECLARE_CLASS(TSignalerClientDelogue, TCommandeReseau)

 public:
  using TCommandeReseau::TCommandeReseau;
  Ref<IResultat> TraiterOrdre() override;
  void SerialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  Integer IdentConnexionClient = 0;
};

class TSignalerReponseIdentificationClient : public TSignalerClientDelogue {
  DECLARE_CLASS(TSignalerReponseIdentificationClient, TSignalerClientDelogue)

 public:
  using TSignalerClientDelogue::TSignalerClientDelogue;
  Ref<IResultat> TraiterOrdre() override;
  void SerialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  Byte ResultatLogin = LoginInconnu;
  Byte GenreUtilisateur = 0;
  Cardinal IdentUtilisateur = 0, IdentEtendu = 0;
  String Identite;
};

class TSignalerReponseAuthentificationClient : public TSignalerReponseIdentificationClient {
  DECLARE_CLASS(TSignalerReponseAuthentificationClient, TSignalerReponseIdentificationClient)

 public:
  using TSignalerReponseIdentificationClient::TSignalerReponseIdentificationClient;
  Ref<IResultat> TraiterOrdre() override;
  void SerialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  String CleSession;
};

class TSignalerReponseLoginClient : public TSignalerClientDelogue {
  DECLARE_CLASS(TSignalerReponseLoginClient, TSignalerClientDelogue)

 public:
  using TSignalerClientDelogue::TSignalerClientDelogue;
  Ref<IResultat> TraiterOrdre() override;
  void SerialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  Byte StatutDemande = NonAutorise, StatutObtenu = NonAutorise;
};

// Declared only: a server asks its clients to reconnect. Its treatment belongs to the client side.
class TSignalerReconnexion : public TCommandeReseau {
  DECLARE_CLASS(TSignalerReconnexion, TCommandeReseau)

 public:
  using TCommandeReseau::TCommandeReseau;
  Ref<IResultat> TraiterOrdre() override;
};

// The relaying process's view of its child connections, for the notification orders (published
// by its server object; "Impossible de trouver le Serveur" when absent). Events are raised in the
// published login manager's multicast when there is one.
void PublierServeurRelais(IServeurLogin* AServeur);

// Declares the nine orders and puts the four the controller receives on the accepted request list.
void DeclarerOrdresLogin();
