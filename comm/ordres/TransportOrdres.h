#pragma once
// The bytes of network orders on the wire and the lists of order classes the controller accepts.
// A request: reply expected (Boolean), then the order in request form (its class meta name first);
// a reply: the order in reply form. An order is created from received bytes only when its class
// is on the list of its direction: requests received (TOrdreDeclencherException is never one) and
// replies received (the order sent itself, or a class on the reply list, TOrdreDeclencherException
// by default); a third list says which requests may also come over UDP. TOrdreInvocationService is an accepted request from the start; the owners of the
// other order classes put theirs on the list. Main thread only.
#include <span>

#include "comm/ordres/OrdreReseau.h"

// The largest order or reply bytes (a network order's serialised object) of a class that declared
// none, and of the classes that may carry a whole user base or profile file. The import of a base
// of 1,000,000 users is a service call of some 148 MB (comm/ordres/README.md): 192 MiB admits it
// with room for longer names, below the wire's 200 MiB frame.
constexpr Cardinal TailleMaxOrdreCourant = 1024 * 1024;
constexpr Cardinal TailleMaxOrdreBaseUtilisateurs = 192 * 1024 * 1024;

class TListeOrdresAcceptes {
 public:
  // The classes (and only them, not their descendants) accepted as received requests.
  static void AccepterRequete(TClass AClasse);
  static void RetirerRequete(TClass AClasse);
  static bool RequeteAcceptee(TClass AClasse);
  template <class T>
  static void AccepterRequete() {
    MetaInfoClasse<T>();
    AccepterRequete(T::StaticClass());
  }
  // The classes accepted as replies other than the order sent.
  static void AccepterReponse(TClass AClasse);
  static bool ReponseAcceptee(TClass AClasse);
  // The classes a sender may have run over UDP, where nobody is ever logged in and any address may
  // be forged: none unless their owner puts them on (an accepted request besides). Such an order
  // runs for nobody and must not take its connection identifier for one of the TCP server's.
  static void AccepterRequeteUdp(TClass AClasse);
  // The largest serialised request or reply of a class (TailleMaxOrdreCourant unless declared; the
  // remote service calls may carry a whole user base). By name, as a message names it (letter case
  // ignored); an unknown name gets TailleMaxOrdreCourant.
  static void DefinirTailleMax(TClass AClasse, Cardinal ATailleMax);
  static Cardinal TailleMax(const String& ANomClasse);
  static void RetirerRequeteUdp(TClass AClasse);
  static bool RequeteUdpAcceptee(TClass AClasse);
};

// Reply expected, then the order in request form.
TBytes SerialiserRequeteOrdre(TOrdreReseau& AOrdre, IContexteSerialisation* AContexte, bool AReponseAttendue);
// The order in reply form; when writing it raises, a TOrdreDeclencherException of that exception
// (on the order's interlocutor) is written instead. ANomClasse receives the class written.
TBytes SerialiserReponseOrdre(TOrdreReseau& AOrdre, IContexteSerialisation* AContexte, String& ANomClasse);
// Reads a received request in place (the bytes are not copied; what the order keeps of them, it
// copies): AReponseAttendue is set as soon as it is read (it keeps the value given when the bytes
// are too short). Raises when the class is not an accepted request, when it is not the class
// AClasseAnnoncee names (the name the message announced it under, when given; letter case
// ignored), when the bytes do not read or when bytes are left after the order; the order is the
// caller's.
TOrdreReseauPossede LireRequeteOrdre(std::span<const Byte> AOctets, IContexteSerialisation* AContexte,
                                     bool& AReponseAttendue, const String* AClasseAnnoncee = nullptr);
// The class meta name of a request, after its reply-expected Boolean (empty when unreadable),
// read in place.
String NomClasseRequete(std::span<const Byte> AOctets);
// Reads a reply to AOrdre: its own class is read into it (null returned); another class must be
// an accepted reply and is returned as a new order. Raises "Réponse inattendue du serveur "%0:s"
// au lieu de "%1:s"" otherwise.
TOrdreReseauPossede LireReponseOrdre(const TBytes& AOctets, IContexteSerialisation* AContexte, TOrdreReseau& AOrdre);
// The class meta name at the head of a reply (empty when unreadable).
String NomClasseEnTete(const TBytes& AOctets);
