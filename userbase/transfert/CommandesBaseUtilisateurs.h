#pragma once
// The whole-base transfers: TCommandeRecupererBaseUtilisateurs brings back the user base (or only
// its servers) as a stream in the user-base file format and loads it on the requesting side;
// TCommandeFichierProfils brings back the user-base file itself with its name.
//
// The base with its users and the file (which holds the users' passwords) go only to a logged-in
// data server or HTTP server (GP_Serveur, GP_ServeurHttp), the peers that receive passwords in
// replication; any other peer gets an error result and no user data. The servers alone, which
// hold no user data, go to any logged-in peer.
#include <memory>

#include "comm/ordres/OrdreReseau.h"
#include "foundation/support/Stream.h"

// The common base of the user-base commands.
class TCommandeReseauBaseUtilisateurs : public TCommandeReseau {
  DECLARE_CLASS(TCommandeReseauBaseUtilisateurs, TCommandeReseau)

 public:
  using TCommandeReseau::TCommandeReseau;
};

class TCommandeRecupererBaseUtilisateurs : public TCommandeReseauBaseUtilisateurs {
  DECLARE_CLASS(TCommandeRecupererBaseUtilisateurs, TCommandeReseauBaseUtilisateurs)

 public:
  using TCommandeReseauBaseUtilisateurs::TCommandeReseauBaseUtilisateurs;

  // The export of the registered file manager into the stream (created when absent); in the
  // controller, at the request's turn among the whole-base transfers (TTourTransfertsBase).
  Ref<IResultat> TraiterOrdre() override;
  // On the requesting side: the stream imported by the requester's file manager, servers only
  // choosing the import mode (replace when true, merge when false).
  Ref<IResultat> TraiterReponse() override;
  // Request: servers only.
  void SerialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  // Reply: the result, servers only, then the stream (int32 count, bytes); a binary formatter only.
  void SerialiserReponse(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserReponse(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  bool ServeursSeulement = false;
  // Created on first need, freed with the command.
  TMemoryStream* FluxBase();
  bool AFluxBase() const { return FFlux != nullptr; }

 private:
  Ref<IResultat> Exporter();
  std::unique_ptr<TMemoryStream> FFlux;
  // Set on a reply made at its turn: the base is exported as the reply is written, not before.
  bool FExporterEnEcrivant = false;
};

class TCommandeFichierProfils : public TCommandeReseau {
  DECLARE_CLASS(TCommandeFichierProfils, TCommandeReseau)

 public:
  using TCommandeReseau::TCommandeReseau;

  // The file name without folder and a copy of the whole open file; "Profil pas dispo" when the
  // manager has no open file. In the controller, at the request's turn as the base's transfer.
  Ref<IResultat> TraiterOrdre() override;
  // Reply: the result, the file name, then the content (int32 count, bytes); read back at its start.
  void SerialiserReponse(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserReponse(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;

  String NomFichier;
  std::unique_ptr<TMemoryStream> Contenu;

 private:
  // The open file, NomFichier set; none, ARefus set, when the connection may not have it or no
  // file is open.
  TStream* FichierOuvert(Ref<IResultat>& ARefus);
  // The checks, then the copy into Contenu, or with AEnEcrivant straight into the reply as it is
  // written (at the request's turn, in the same pass: the file is not held twice).
  Ref<IResultat> Copier(bool AEnEcrivant);
  bool FCopierEnEcrivant = false;
};

// Puts both commands on the list of requests the controller accepts.
void AccepterCommandesBaseUtilisateurs();
