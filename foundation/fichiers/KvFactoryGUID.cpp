/*
 * Wraps TGUID::NewGuid; the text form formats a freshly made value.
 */
#include "foundation/fichiers/KvFactoryGUID.h"

TGUID TKvFactoryGUID::CreateTGUID() { return TGUID::NewGuid(); }

String TKvFactoryGUID::CreateGUID() { return CreateTGUID().ToString(); }
