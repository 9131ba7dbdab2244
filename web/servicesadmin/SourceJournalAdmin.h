#pragma once
// The administration journal as a source of the journal viewer: its pages, by number and
// category, each in a document of its own. Main thread, like the journal.
#include "web/journaux/AdminServeurJournalEvenement.h"
#include "web/servicesadmin/ClientSvcMaj.h"

// AJournal: the journal read (none: every page is missing).
Ref<ISourceJournalEvenements> CreerSourceJournalAdmin(Ref<IAdminJournalEvenement> AJournal);
