#pragma once
// IClientSvcMaj: the facade of the client of the local update service, as the rest of the
// program sees it (its component comes with the Internet services client and publishes itself in
// the service locator). The administration services read and write its options.
#include "application/information/InformationApplication.h"
#include "foundation/objets/DictionnaireExtensions.h"
#include "foundation/objets/Interface.h"
#include "foundation/serialisation/Version.h"
#include "foundation/support/ChainesUtilitaires.h"
#include "foundation/types/EnsembleDeBits.h"
#include "platform/xml/DomDocument.h"

DECLARE_ENUM(TypeOptionSvcMaj, osmMajAutomatique, osmMajHeureFixe, osmDerniereVersion)
// One byte, bit n for value n.
using TypeOptionsSvcMaj = TEnsemble<osmMajAutomatique, osmDerniereVersion>;

// The client parameters kept by the controller.
struct TypeParamClientSvcMajV1 {
  TypeOptionsSvcMaj OptionsMaj;
  Integer HeureMaj = 0;  // minutes after midnight
  bool MajDemarrage = false;
};

// A source of journal XML for the journal viewer.
struct ISourceJournalEvenements : IInterface {
  DECLARE_IID(ISourceJournalEvenements, "{DFF49C21-9B87-4347-9238-F965F93028EA}")
  virtual void ChargerJournal(const TArrayString& ACategories, Integer AIndiceJournal, DomDocument& ADocument) = 0;
};

struct IClientSvcMaj : ISourceJournalEvenements {
  DECLARE_IID(IClientSvcMaj, "{58DA1C67-183D-4814-A268-A8C518F3A919}")
  virtual bool EstConnecte() = 0;
  virtual bool ServiceTelechargementAccessible() = 0;
  virtual TypeParamClientSvcMajV1 GetParametres() = 0;
  // Applies and stores the options.
  virtual void SetParametres(const TypeParamClientSvcMajV1& AParametres) = 0;
  virtual Ref<IInformationApplication> GetInformationApplication() = 0;
  virtual TypeVersion GetDerniereVersionConnue() = 0;
  virtual void Demarrer() = 0;
  virtual void Connecter() = 0;
  virtual void RechercherMiseAJour() = 0;
};
DECLARE_OBTENIR(IClientSvcMaj)
