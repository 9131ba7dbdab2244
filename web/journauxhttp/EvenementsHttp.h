#pragma once
// The HTTP events the server reports about its exchanges, the journals that record them and the
// manager that hands each event to the active journals that want it. An event lives for one call
// of the manager, which frees it; the connection it names is the caller's. Main thread only.
#include <memory>
#include <vector>

#include "foundation/objets/Interface.h"
#include "foundation/support/ClassInfo.h"
#include "foundation/support/Types.h"
#include "web/journaux/CustomJournal.h"

struct IConnexionHttp;

enum TypeGenreEvenementHttp : Byte {
  GEH_Activation = 0,
  GEH_ErreurActivation = 1,
  GEH_Desativation = 2,
  GEH_LigneEnteteLue = 3,
  GEH_EnteteRequete = 4,
  GEH_DonneesRequete = 5,
  GEH_Reponse = 6,
  GEH_LogICS = 7,
};

class TEvenementHttp : public TObject {
  DECLARE_CLASS(TEvenementHttp, TObject)
 public:
  explicit TEvenementHttp(TypeGenreEvenementHttp AGenre) : FGenre(AGenre) {}
  TypeGenreEvenementHttp Genre() const { return FGenre; }

 private:
  TypeGenreEvenementHttp FGenre;
};

class TEvenementConnexion : public TEvenementHttp {
  DECLARE_CLASS(TEvenementConnexion, TEvenementHttp)
 public:
  TEvenementConnexion(TypeGenreEvenementHttp AGenre, IConnexionHttp* AConnexion)
      : TEvenementHttp(AGenre), FConnexion(AConnexion) {}
  IConnexionHttp* Connexion() const { return FConnexion; }

 private:
  IConnexionHttp* FConnexion;
};

class TReceptionEnteteRequeteHttp : public TEvenementConnexion {
  DECLARE_CLASS(TReceptionEnteteRequeteHttp, TEvenementConnexion)
 public:
  explicit TReceptionEnteteRequeteHttp(IConnexionHttp* AConnexion) : TEvenementConnexion(GEH_EnteteRequete, AConnexion) {}
};

// Holds a copy of the body received, taken at creation.
class TReceptionDonneesRequeteHttp : public TEvenementConnexion {
  DECLARE_CLASS(TReceptionDonneesRequeteHttp, TEvenementConnexion)
 public:
  explicit TReceptionDonneesRequeteHttp(IConnexionHttp* AConnexion);
  const TBytes& PostedDataBuffer() const { return FPostedDataBuffer; }

 private:
  TBytes FPostedDataBuffer;
};

class TEnvoiReponseHttp : public TEvenementConnexion {
  DECLARE_CLASS(TEnvoiReponseHttp, TEvenementConnexion)
 public:
  explicit TEnvoiReponseHttp(IConnexionHttp* AConnexion, String AEntete = String())
      : TEvenementConnexion(GEH_Reponse, AConnexion), FEntete(std::move(AEntete)) {}
  const String& Entete() const { return FEntete; }

 private:
  String FEntete;
};

class TEvenementICS : public TEvenementHttp {
  DECLARE_CLASS(TEvenementICS, TEvenementHttp)
 public:
  explicit TEvenementICS(String AMessage) : TEvenementHttp(GEH_LogICS), FMessage(std::move(AMessage)) {}
  const String& GetMessage() const { return FMessage; }

 private:
  String FMessage;
};

struct IJournalHttp : IActivationJournal {
  DECLARE_IID(IJournalHttp, "{64A374E5-E620-4B6B-B958-8AFAE98E29A1}")
  virtual bool AccepteEvenement(const TEvenementHttp& AEvenement) = 0;
  virtual void EnregistrerEvenement(const TEvenementHttp& AEvenement) = 0;
};

class TGestionnaireJournauxHttp : public TObject {
  DECLARE_CLASS(TGestionnaireJournauxHttp, TObject)
 public:
  void AjouterJournal(Ref<IJournalHttp> AJournal) { FJournaux.push_back(std::move(AJournal)); }
  void Vider() { FJournaux.clear(); }
  // Each active journal that accepts the event records it (its failures are ignored); the event
  // is freed in every case.
  void EnregistrerPuisLibererEvenement(std::unique_ptr<TEvenementHttp> AEvenement);

 private:
  std::vector<Ref<IJournalHttp>> FJournaux;
};
