/*
 * Sends blacklist events and authorisation requests down the direct or the relayed path. A relayed
 * client is named by its relay's address together with the key from CleClientRelaye; both
 * functions build that pair the same way, so a request is weighed under the names its events were
 * recorded with.
 */
#include "comm/ip/ScoreClient.h"

#include "comm/ip/CommunicationIpOrdres.h"
#include "comm/securite/BlackListageClientServeur.h"
#include "foundation/support/Format.h"

namespace {
// A direct connection is its own parent.
bool Direct(const TypeClientIP& AClient) { return AClient.IdentConnexion == AClient.IdentConnexionParent; }
}  // namespace

String CleClientRelaye(const TypeClientIP& AClient) {
  if (AClient.Adresse.sin_addr.s_addr != 0) return u"Client relayé " + TexteAdresse(AClient.Adresse);
  // Without an address the identifier tells clients apart: 42 gives "Client relayé #42".
  return Format(u"Client relayé #%d", {AClient.IdentConnexion});
}

void EnregistrerEvenementClient(TClassBlackListageClientServeur& ABlackList, const TypeClientIP& AClient,
                                const TypeClientIP* ARelais, const String& AEvenement, bool AEchec, const String& ALibelle) {
  if (Direct(AClient))
    ABlackList.EnregistrerResultatEvenement(AEvenement, TexteAdresse(AClient.Adresse), AClient.Host, AEchec, ALibelle);
  else if (ARelais != nullptr)
    ABlackList.EnregistrerResultatEvenementRelaye(AEvenement, TexteAdresse(ARelais->Adresse), CleClientRelaye(AClient), AEchec,
                                                  ALibelle);
}

bool AutoriserClient(TClassBlackListageClientServeur& ABlackList, const TypeClientIP& AClient, const TypeClientIP* ARelais,
                     TDateTime& ADelai) {
  if (Direct(AClient)) return ABlackList.AutoriserEvenement(TexteAdresse(AClient.Adresse), AClient.Host, ADelai);
  // ADelai is left as the caller set it on this refusal.
  if (ARelais == nullptr) return false;
  return ABlackList.AutoriserEvenementRelaye(TexteAdresse(ARelais->Adresse), CleClientRelaye(AClient), ADelai);
}
