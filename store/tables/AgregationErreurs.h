#pragma once
// Error aggregation of the database readers and writers: errors are gathered as sub-results of
// one aggregate error per step and raised once at the end, never one by one.
#include "foundation/support/Format.h"
#include "foundation/serialisation/Resultat.h"

// Nothing when ASource is none (or no result); otherwise AAgregat becomes a new TErreur with the
// text when empty, and ASource is added to it as a sub-result.
void AjouterErreurTexte(IResultat* ASource, Ref<IErreur>& AAgregat, const String& ATexte);
void AjouterErreurTexte(IInterface* ASource, Ref<IErreur>& AAgregat, const String& ATexte);
// The same; the aggregate's text is the format applied to the arguments, formatted only when the
// aggregate is created.
void AgregerErreur(IResultat* ASource, Ref<IErreur>& AAgregat, std::u16string_view AFormat, TArgs AArgs);
void AgregerErreur(IInterface* ASource, Ref<IErreur>& AAgregat, std::u16string_view AFormat, TArgs AArgs);

// A new error with its message.
Ref<IErreur> CreerErreur(const String& AMessage);
