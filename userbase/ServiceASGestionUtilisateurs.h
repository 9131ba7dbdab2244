#pragma once
// The supervisor-password service the local administration tool calls: sets the password of the
// built-in supervisor from the text form of a scrambled password. The user base publishes its
// implementation under this interface; the remote administration offers it to the tool.
#include "foundation/invocation/InterfaceInvocable.h"
#include "foundation/objets/DictionnaireExtensions.h"

#define ISERVICEASGESTIONUTILISATEURS_METHODES(M) \
  M(void, AffecterMotDePasseSPR, (const String& AMotDePasseHexa), (AMotDePasseHexa))
DECLARE_INTERFACE_INVOCABLE(IServiceASGestionUtilisateurs, "{44FFB2C3-5A04-4964-AE38-CD34CAE9872D}",
                            ISERVICEASGESTIONUTILISATEURS_METHODES)
DECLARE_OBTENIR(IServiceASGestionUtilisateurs)
