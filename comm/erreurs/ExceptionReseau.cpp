/*
 * Builds the messages of the network exceptions from a port, a protocol or a socket error. The
 * text is composed while the exception is constructed, so it describes the system at that moment:
 * which program holds the port, or what the error code means. Helpers compute each text from the
 * constructor's arguments, because the base class receives its message before the derived fields
 * exist.
 */
#include "comm/erreurs/ExceptionReseau.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "comm/fil/UtilitairesReseau.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(Type_CommIp_RS_ErreurConversionPortTcp,
               u"Impossible d'activer l'application sur le port '%s'. Vérifier votre configuration réseau ou "
               u"essayer avec le n° de port correspondant.");
RESOURCESTRING(Type_CommIp_RS_ErreurActivationIpPrecis,
               u"Impossible d'activer l'application sur le port %s %d car l'application %s utilise ce port.");
RESOURCESTRING(Type_CommIp_RS_ErreurActivationIpStandard,
               u"Impossible d'activer l'application sur le port %s %d. Vérifier qu'il n'est pas déjà utilisé par "
               u"une autre application.");
// Numbered placeholders pick their argument by position from 0, so a translation may reorder them.
// Here 0 is the code, 1 the address and 2 the system's text; in the shorter form below, the
// system's text is 1.
RESOURCESTRING(Type_CommIp_RS_ErreurReseauAdresse_DSS, u"Une erreur réseau est survenue (%0:d, %1:s) : %2:s");
RESOURCESTRING(Type_CommIp_RS_ErreurReseau_DS, u"Une erreur réseau est survenue (%0:d) : %1:s");

// Any value other than UDP gives "TCP".
String NomProtocole(TypeDefinitionProtocole AProtocole) { return AProtocole == UDP ? u"UDP" : u"TCP"; }

EConversionPortImpossible::EConversionPortImpossible(const String& APort)
    : EExceptionReseau(Format(Type_CommIp_RS_ErreurConversionPortTcp.Texte(), {APort})), FPort(APort) {}

namespace {
String MessageActivation(TypeDefinitionProtocole AProtocole, Integer APortNum) {
  String application;
  // The range test comes first because the cast to Word keeps only 16 bits: port 65616 would
  // become 80 and the message would name the program using port 80. Outside 0 to 65535 no lookup
  // is made and the general text is used.
  const bool trouve = APortNum >= 0 && APortNum <= 0xFFFF &&
                      (AProtocole == UDP ? ApplicationSurPortUdp(static_cast<Word>(APortNum), application)
                                         : ApplicationSurPortTcp(static_cast<Word>(APortNum), application));
  if (trouve) return Format(Type_CommIp_RS_ErreurActivationIpPrecis.Texte(), {NomProtocole(AProtocole), APortNum, application});
  return Format(Type_CommIp_RS_ErreurActivationIpStandard.Texte(), {NomProtocole(AProtocole), APortNum});
}
}  // namespace

// The message is made from the parameters, since FProtocole and FPortNum are initialised only
// after the base.
EActivationImpossible::EActivationImpossible(TypeDefinitionProtocole AProtocole, Integer APortNum)
    : EExceptionReseau(MessageActivation(AProtocole, APortNum)), FProtocole(AProtocole), FPortNum(APortNum) {}

// The size is checked against the structure of the announced family before the cast, so a
// truncated address gives an empty text instead of a read past its end. Families other than IPv4
// and IPv6 also give an empty text.
String EErreurReseau::AdresseEnTexte(Integer ATailleAdresse, const sockaddr* APtrAdresse) {
  if (APtrAdresse == nullptr || ATailleAdresse <= 0) return String();
  // INET6_ADDRSTRLEN covers the longest IPv6 text with its terminating zero, so the buffer serves
  // both families.
  char texte[INET6_ADDRSTRLEN] = {};
  std::string resultat;
  if (APtrAdresse->sa_family == AF_INET && ATailleAdresse >= static_cast<Integer>(sizeof(sockaddr_in))) {
    const auto* a = reinterpret_cast<const sockaddr_in*>(APtrAdresse);
    if (!inet_ntop(AF_INET, &a->sin_addr, texte, sizeof texte)) return String();
    resultat = texte;
    // Ports are stored in network byte order: the bytes 1F 90 mean 8080, which ntohs restores on a
    // little-endian machine.
    if (a->sin_port != 0) resultat += ":" + std::to_string(ntohs(a->sin_port));
  } else if (APtrAdresse->sa_family == AF_INET6 && ATailleAdresse >= static_cast<Integer>(sizeof(sockaddr_in6))) {
    const auto* a = reinterpret_cast<const sockaddr_in6*>(APtrAdresse);
    if (!inet_ntop(AF_INET6, &a->sin6_addr, texte, sizeof texte)) return String();
    resultat = texte;
    // The brackets separate the port from an address that itself contains colons.
    if (a->sin6_port != 0) resultat = "[" + resultat + "]:" + std::to_string(ntohs(a->sin6_port));
  } else {
    return String();
  }
  if (resultat.size() > 100) return String();
  return Utf8Decode(resultat);
}

namespace {
// An empty address, whether absent or unreadable, selects the text without one.
String MessageErreurReseau(Integer AErreur, const String& AAdresse) {
  if (!AAdresse.empty()) return Format(Type_CommIp_RS_ErreurReseauAdresse_DSS.Texte(), {AErreur, AAdresse, SysErrorMessage(AErreur)});
  return Format(Type_CommIp_RS_ErreurReseau_DS.Texte(), {AErreur, SysErrorMessage(AErreur)});
}
}  // namespace

// The address is converted twice, for the message and for the field, because the base is built
// before FAdrDistant. APtrAdresse is not kept, so it need only stay valid during construction.
EErreurReseau::EErreurReseau(Integer AErreur, Integer ATailleAdresse, const sockaddr* APtrAdresse)
    : EExceptionReseau(MessageErreurReseau(AErreur, AdresseEnTexte(ATailleAdresse, APtrAdresse))),
      FCodeErreur(AErreur),
      FAdrDistant(AdresseEnTexte(ATailleAdresse, APtrAdresse)) {}
