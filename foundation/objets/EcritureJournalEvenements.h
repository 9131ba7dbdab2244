#pragma once
// What components below the journals need of the event journals: writing one event. The journals
// of the program publish it in the service locator (an adapter over their own interface); a
// component that finds none published writes nothing.
#include "foundation/objets/DictionnaireExtensions.h"
#include "foundation/support/Types.h"

struct IEcritureJournalEvenements : IInterface {
  DECLARE_IID(IEcritureJournalEvenements, "{5C0B3E8A-7D21-4F6C-9A43-2E8D61B7C90F}")
  // Same meaning as the journals' own Ecrire: category, priority text, infos, detail, level.
  virtual void Ecrire(const String& ACategorie, const String& APriorite, const String& AInfos, const String& ADetail,
                      Cardinal ANiveau) = 0;
};

DECLARE_OBTENIR(IEcritureJournalEvenements)
