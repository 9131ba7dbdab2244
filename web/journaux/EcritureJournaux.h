#pragma once
// TEcritureJournaux: the event journals as the layers below them see them (IEcritureJournalEvenements,
// declared with the service locator): each event goes to IJournauxEvenements::Ecrire. The program
// publishes it beside the journals, so that the store and the client/server layer can journal.
#include "foundation/objets/EcritureJournalEvenements.h"
#include "web/journaux/JournalEvenements.h"

class TEcritureJournaux : public TObjetInterfacable, public IEcritureJournalEvenements {
  DECLARE_CLASS(TEcritureJournaux, TObjetInterfacable)
  INTERFACES(TEcritureJournaux, TObjetInterfacable, IEcritureJournalEvenements)

 public:
  explicit TEcritureJournaux(Ref<IJournauxEvenements> AJournaux) : TObjetInterfacable(true), FJournaux(std::move(AJournaux)) {}

  void Ecrire(const String& ACategorie, const String& APriorite, const String& AInfos, const String& ADetail,
              Cardinal ANiveau) override {
    if (FJournaux) FJournaux->Ecrire(ACategorie, APriorite, AInfos, ADetail, ANiveau);
  }

 private:
  Ref<IJournauxEvenements> FJournaux;
};
