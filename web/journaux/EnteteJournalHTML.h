#pragma once
// The header of the HTML event journal: a self-contained page (byte-order mark first) that lists
// the events added below it by lines "<SCRIPT>AjouterEvenement (...);</SCRIPT>", with filters on
// process, category, priority and a date range, and sorting on each column. Values reach the page
// as text only (never as markup). The page is left open: the event lines follow it.
#include "foundation/support/Types.h"

String EnteteJournalHTML();
