#pragma once
// The error pages of the console in the program's language: a title and an explanation for each
// status the console answers with a page (resource strings, so a language module translates
// them). No state; any thread.
#include "foundation/support/Types.h"

// The page of the status; empty for a status without a page of its own.
String PageErreurHttp(Word AStatut);
