#pragma once
// The event that tells the administrators that the supervisor cannot log in from another process
// yet, because the first start has not given it a password (userbase/initiaux).
#include "comm/securite/JournalSecurite.h"

class TXiUtilisateur;

// When the supervisor has no password: writes one event (category "Sécurité", priority
// "Avertissement", infos "SuperviseurSansMotDePasse") to AJournal, else to the journal published
// in the service locator, and answers true. A journal that fails loses the event.
bool SignalerSuperviseurSansMotDePasse(const TXiUtilisateur& AUtilisateurs, Ref<IEcritureJournalEvenements> AJournal = nullptr);
