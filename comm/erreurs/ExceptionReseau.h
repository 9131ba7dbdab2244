#pragma once
// The exceptions of the TCP and UDP endpoints when they cannot listen or send. Each builds its
// message once, at construction, from its fields and a translatable text.
#include "foundation/support/Exception.h"

struct sockaddr;

enum TypeDefinitionProtocole : Byte { UDP = 0, TCP = 1 };

// "UDP" or "TCP".
String NomProtocole(TypeDefinitionProtocole AProtocole);

DECLARE_EXCEPTION(EExceptionReseau, Exception)

// The members of a network exception whose message is built from its own fields only (no
// inherited constructor takes a ready-made message).
#define DECLARE_EXCEPTION_RESEAU_MEMBRES(T)                    \
  DECLARE_CLASS(T, EExceptionReseau)                           \
 public:                                                       \
  T() = default;                                               \
  [[noreturn]] void Raise() const override { throw *this; }    \
  Exception* Clone() const override { return new T(*this); }   \
                                                               \
 private:

// A port text that is neither a number nor a known service.
class EConversionPortImpossible : public EExceptionReseau {
  DECLARE_EXCEPTION_RESEAU_MEMBRES(EConversionPortImpossible)

 public:
  explicit EConversionPortImpossible(const String& APort);
  const String& Port() const { return FPort; }

 private:
  String FPort;
};

// Listening failed: the message names the program holding the port when the system tells it.
class EActivationImpossible : public EExceptionReseau {
  DECLARE_EXCEPTION_RESEAU_MEMBRES(EActivationImpossible)

 public:
  EActivationImpossible(TypeDefinitionProtocole AProtocole, Integer APortNum);
  TypeDefinitionProtocole Protocole() const { return FProtocole; }
  Integer PortNum() const { return FPortNum; }

 private:
  TypeDefinitionProtocole FProtocole = TCP;
  Integer FPortNum = 0;
};

// A socket error, with the remote address when one is known (none, or a size of 0, without).
class EErreurReseau : public EExceptionReseau {
  DECLARE_EXCEPTION_RESEAU_MEMBRES(EErreurReseau)

 public:
  EErreurReseau(Integer AErreur, Integer ATailleAdresse, const sockaddr* APtrAdresse);
  Integer CodeErreur() const { return FCodeErreur; }
  const String& AdrDistant() const { return FAdrDistant; }

  // "a.b.c.d:port" ("[v6]:port" for IPv6; without ":port" when the port is 0), at most 100
  // characters; empty when there is no address or it cannot be read.
  static String AdresseEnTexte(Integer ATailleAdresse, const sockaddr* APtrAdresse);

 private:
  Integer FCodeErreur = 0;
  String FAdrDistant;
};
