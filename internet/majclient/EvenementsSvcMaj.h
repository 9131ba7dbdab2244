#pragma once
// The events of the update service's journal: each journal element names its class in its
// attribute "metainfo" and holds the event's fields as attributes. Every class of the family is
// one row of a single declaration table (EvenementsSvcMaj.cpp): its attributes in order (text,
// integer or Boolean), its resource string and the order in which the attributes fill the
// string's placeholders. An integer attribute that is not a decimal number, or a Boolean one that
// is neither a number nor True/False, raises EConvertError when the element is read; a missing
// text attribute reads as the empty text. Counted objects; main thread.
#include <vector>

#include "foundation/serialisation/ObjetSerialisable.h"
#include "web/journaux/AdminServeurJournalEvenement.h"

struct TDescriptionEvenementSvcMaj;

class TEvenementSvcMaj : public TObjetSerialisable, public IEvenementJournal {
  DECLARE_CLASS(TEvenementSvcMaj, TObjetSerialisable)
  INTERFACES(TEvenementSvcMaj, TObjetSerialisable, IFSSerialisableXml, IEvenementJournal)

 public:
  Ref<IMetaInfoClasse> GetMetaInfoClasse() override { return TObjetSerialisable::GetMetaInfoClasse(); }
  // Writes the attributes of the class's row, in order.
  void SerialiserDansXml(const DomNode& AElement) override;
  // Reads them back (all or nothing: a value refused leaves the event as it was).
  void DeserialiserDepuisXml(const DomNode& AElement) override;
  // The French text of the row, formatted.
  virtual String GetLibelle();
  String GetMessage() override { return GetLibelle(); }

  // A field by its attribute name (EConvertError for a name the class does not have).
  String Texte(const String& ANom) const;
  Integer Entier(const String& ANom) const;
  bool Booleen(const String& ANom) const;
  void DefinirTexte(const String& ANom, const String& AValeur);
  void DefinirEntier(const String& ANom, Integer AValeur);
  void DefinirBooleen(const String& ANom, bool AValeur);

 protected:
  // Every field empty, 0 or False. Always counted, whatever the factory asks.
  explicit TEvenementSvcMaj(TClass AClasse);
  // The value that fills placeholder argument 'x' of the row (see TEvenementEchecKillProc).
  virtual String ValeurSupplementaire() const { return String(); }

 private:
  struct TValeur {
    String Texte;
    Integer Entier = 0;
    bool Booleen = false;
  };
  std::size_t Indice(const String& ANom) const;
  const TDescriptionEvenementSvcMaj& FDescription;
  std::vector<TValeur> FValeurs;
};

// The classes whose text is the row's resource string.
#define EVENEMENTS_SVCMAJ_SIMPLES(E)                                                                       \
  E(TEvenementEnreProd) E(TEvenementEnreNouvInstProd) E(TEvenementEnreMajProd) E(TEvenementDemarrage)      \
  E(TEvenementFermeture) E(TEvenementChangProx) E(TEvenementInterOK) E(TEvenementPertInter)                \
  E(TEvenementErrHttp) E(TEvenementErrSoapServeur) E(TEvenementErrConnex) E(TEvenementErrNamedPipe)        \
  E(TEvenementErrNamedPipeMess) E(TEvenementMeillVers) E(TEvenementVersionExacte) E(TEvenementTraceInfo)   \
  E(TEvenementNouvelleVersion) E(TEvenementServeurOccupe) E(TEvenementDebTel) E(TEvenementFinTele)         \
  E(TEvenementErrTele) E(TEvenementErreurTeleIna) E(TEvenementTypeMimeInvalid) E(TEvenementFichierNonSigne) \
  E(TEvenementPlaceDisponibleInsuffisante) E(TEvenementDossierInaccessible) E(TEvenementEffacTele)          \
  E(TEvenementClean) E(TEvenementDemInst) E(TEvenementInstChang) E(TEvenementDebutInst)                    \
  E(TEvenementFinInstallation) E(TEvenementRefusArret) E(TEvenementArretApp) E(TEvenementErrPre)           \
  E(TEvenementErrImp) E(TEvenementErrInstCreatProc) E(TEvenementTimeOut) E(TEvenementRelanProc)            \
  E(TEvenementPathProcessus) E(TEvenementKillProc) E(TEvenementRelServNT) E(TEvenementStopNT)              \
  E(TEvenementEchecServiceNT)

#define EVENEMENT_SVCMAJ_CLASSE_(T)                                        \
  class T : public TEvenementSvcMaj {                                      \
    DECLARE_CLASS(T, TEvenementSvcMaj)                                     \
                                                                           \
   public:                                                                 \
    explicit T(bool = true) : TEvenementSvcMaj(T::StaticClass()) {}        \
  };
EVENEMENTS_SVCMAJ_SIMPLES(EVENEMENT_SVCMAJ_CLASSE_)

// The connection error of the HTTP client, also made from its code.
class TEvenementErrConnecWinHttp : public TEvenementSvcMaj {
  DECLARE_CLASS(TEvenementErrConnecWinHttp, TEvenementSvcMaj)

 public:
  explicit TEvenementErrConnecWinHttp(bool = true) : TEvenementSvcMaj(StaticClass()) {}
  explicit TEvenementErrConnecWinHttp(Integer ACodeErreur);
};

// A change of the automatic-update options: disabled, silent at a fixed hour, or as soon as
// possible.
class TEvenementChangOpt : public TEvenementSvcMaj {
  DECLARE_CLASS(TEvenementChangOpt, TEvenementSvcMaj)

 public:
  explicit TEvenementChangOpt(bool = true) : TEvenementSvcMaj(StaticClass()) {}
  String GetLibelle() override;
};

// A process the service could not stop: the reason of the failure is shown but not kept in the
// journal (an event read back shows an empty reason).
class TEvenementEchecKillProc : public TEvenementSvcMaj {
  DECLARE_CLASS(TEvenementEchecKillProc, TEvenementSvcMaj)

 public:
  explicit TEvenementEchecKillProc(bool = true) : TEvenementSvcMaj(StaticClass()) {}
  const String& Raison() const { return FRaison; }
  void SetRaison(const String& ARaison) { FRaison = ARaison; }

 protected:
  String ValeurSupplementaire() const override { return FRaison; }

 private:
  String FRaison;
};

// The download of additional languages: succeeded, failed (with or without an HTTP code), or an
// unexpected error; another kind shows no text.
class TEvenementTelechargementLangue : public TEvenementSvcMaj {
  DECLARE_CLASS(TEvenementTelechargementLangue, TEvenementSvcMaj)

 public:
  explicit TEvenementTelechargementLangue(bool = true) : TEvenementSvcMaj(StaticClass()) {}
  String GetLibelle() override;
};

// The classes of the family, in table order.
std::vector<TClass> ClassesEvenementsSvcMaj();
// Declares the meta-information and factories of the 48 classes (after those of the errors),
// so that a journal element is turned back into its object by its "metainfo" name. Runs at module
// initialisation; calling it again changes nothing.
void DeclarerMetaInfosEvenementsSvcMaj();
