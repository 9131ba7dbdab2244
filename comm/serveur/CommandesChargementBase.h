#pragma once
// The two orders about the base a connection works on. TCommandeModificationChargementBase tells a
// relaying process which base one of its relayed connections asks for; received, it records the
// kind for that connection, which must be the sender itself or one of its relayed connections.
// TCommandeSignalerDechargementBase: the sender no longer works on a base. Both run through the
// published IServeur; they are commands (no reply). Not counted; main thread only.
#include "comm/ip/ClientIP.h"
#include "comm/ordres/OrdreReseau.h"

class TCommandeModificationChargementBase : public TCommandeReseau {
  DECLARE_CLASS(TCommandeModificationChargementBase, TCommandeReseau)

 public:
  explicit TCommandeModificationChargementBase(bool ADetruireAZero = false) : TCommandeReseau(ADetruireAZero) {}
  TCommandeModificationChargementBase(Ref<IInterlocuteur> AInterlocuteur, Cardinal AIdentConnexion,
                                      TypeGenreBaseDemandee AGenre, const String& ANomBase = String())
      : TCommandeReseau(std::move(AInterlocuteur)), IdentConnexionBase(AIdentConnexion), NomBase(ANomBase), Genre(AGenre) {}

  // The identifier (LongWord), the base name (string), the kind (LongWord; refused above the
  // last kind).
  void SerialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserRequete(IFormatter* AFormateur, TypeClasseFormatSerialisation AFormat) override;
  Ref<IResultat> TraiterOrdre() override;

  Cardinal IdentConnexionBase = 0;
  String NomBase;
  TypeGenreBaseDemandee Genre = GBD_Nul;
};

class TCommandeSignalerDechargementBase : public TCommandeReseau {
  DECLARE_CLASS(TCommandeSignalerDechargementBase, TCommandeReseau)

 public:
  using TCommandeReseau::TCommandeReseau;
  // GBD_Nul and an empty name for the sender's connection.
  Ref<IResultat> TraiterOrdre() override;
};
