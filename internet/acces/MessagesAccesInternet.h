#pragma once
// The messages of the internet access check, shared by the check and the administration screen.
#include "foundation/support/Types.h"

inline constexpr std::u16string_view kMsgAccesInternetOk = u"%s parvient à accéder à internet.";
inline constexpr std::u16string_view kMsgProxyTrouve =
    u"%s ne parvient pas à accéder à internet mais des paramètres de proxy corrigeant cela ont été trouvés.\r\n"
    u"Voulez-vous les appliquer ?";
inline constexpr std::u16string_view kTitreEchecAccesInternet = u"%s ne parvient pas à accéder à internet.";

// The application's name for the messages (IInformationApplication's title).
String NomApplicationPourMessages();
// The text of the failure: the DNS message with the maker's host when no name was resolved, else
// the check list with the executable's file name.
String MessageEchecAccesInternet(bool ANomResolu);
