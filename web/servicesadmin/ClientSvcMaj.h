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

// A source of journal pages for the journal viewer. A page is a document
//   <ROOT><JOURNALPRECEDENT>true|false</JOURNALPRECEDENT><JOURNALSUIVANT>true|false</JOURNALSUIVANT>
//   <EVENTS><EVENT>...</EVENT>...</EVENTS></ROOT>
// page 0 the live one, page k the k-th archive (older with each step); only the events of the
// categories given (none: every event). No document when the source has no such page; a source
// that cannot give it raises.
struct ISourceJournalEvenements : IInterface {
  DECLARE_IID(ISourceJournalEvenements, "{DFF49C21-9B87-4347-9238-F965F93028EA}")
  virtual DomDocument GetPage(const TArrayString& ACategories, Integer APage) = 0;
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
