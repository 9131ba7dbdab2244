#pragma once
// Attach points: where the I/O thread of a channel service gets its channels, without knowing
// whether it listens or connects. The server attach point listens on a pipe name and accepts
// clients one after the other; the client attach point connects to one pipe and hands it over
// as the one channel. Every operation answers an errno value (0 = success) instead of raising:
// they run on the I/O thread, which turns codes into error events. Built on the main thread,
// then used by the I/O thread of its service only.
#include <memory>

#include "foundation/objets/ObjetInterfacable.h"
#include "platform/pipes/Tubes.h"

// A system channel: the socket descriptor.
using TDescripteurCanal = int;

struct IPointDAttacheCanauxCommunication : IInterface {
  DECLARE_IID(IPointDAttacheCanauxCommunication, "{6633BA11-4591-4C5F-B57F-59551E666192}")
  // Prepares the first connection.
  virtual Cardinal Demarrer() = 0;
  // Releases what is left.
  virtual Cardinal Terminer() = 0;
  // The descriptor that becomes readable when a channel can be accepted; -1 when none is expected.
  virtual int EvenementConnexion() = 0;
  // Stops offering connections.
  virtual Cardinal ArreterConnexions() = 0;
  // The new channel; EAGAIN when no client was waiting after all.
  virtual Cardinal Accepter(TDescripteurCanal& ACanal) = 0;
  // Closes one channel; -1 is accepted and does nothing.
  virtual Cardinal FermerCanal(TDescripteurCanal ACanal) = 0;
  // The pipe carries messages (no length header).
  virtual bool EnModeMessage() = 0;
};

// Pipe modes and client read modes, as the program gives them.
constexpr Cardinal PIPE_TYPE_MESSAGE = 4;
constexpr Cardinal PIPE_READMODE_MESSAGE = 2;
constexpr Cardinal FILE_FLAG_FIRST_PIPE_INSTANCE = 0x80000;
constexpr Cardinal PIPE_UNLIMITED_INSTANCES = 255;

// Listens on a pipe name. A second server of the same name fails at Demarrer (EADDRINUSE); the
// socket file of a dead server is replaced. Accepted peers are checked against AAcces.
class TPointDAttacheServeurTubesNommes : public TObjetInterfacable, public IPointDAttacheCanauxCommunication {
  DECLARE_CLASS(TPointDAttacheServeurTubesNommes, TObjetInterfacable)
  INTERFACES(TPointDAttacheServeurTubesNommes, TObjetInterfacable, IPointDAttacheCanauxCommunication)

 public:
  // AInstancesMax: channels open at once, 1 to 254, or PIPE_UNLIMITED_INSTANCES (255) for no
  // limit; any other count fails at Demarrer (EINVAL). A client past the limit is closed before a
  // byte is read, as a busy pipe refuses it. The buffer sizes are what each accepted channel's
  // socket buffers hold at least (never less than the system gives: a message-mode socket refuses
  // a message larger than its buffer). The default time-out is that of clients waiting for a free
  // instance, which never happens here (a connection waits in the listening queue); it is kept.
  // AAcces stands for the security descriptor.
  TPointDAttacheServeurTubesNommes(const String& ANomTube, Cardinal AModeOuverture, Cardinal AModeTube,
                                   Cardinal AInstancesMax, Cardinal ATailleTamponSortie, Cardinal ATailleTamponEntree,
                                   Cardinal ADelaiParDefaut, const TAccesTube& AAcces);
  ~TPointDAttacheServeurTubesNommes() override;

  Cardinal Demarrer() override;
  Cardinal Terminer() override;
  int EvenementConnexion() override;
  Cardinal ArreterConnexions() override;
  Cardinal Accepter(TDescripteurCanal& ACanal) override;
  Cardinal FermerCanal(TDescripteurCanal ACanal) override;
  bool EnModeMessage() override { return (FModeTube & PIPE_TYPE_MESSAGE) != 0; }

  // The socket file of the pipe.
  const std::string& Chemin() const { return FChemin; }
  Cardinal DelaiParDefaut() const { return FDelaiParDefaut; }

 private:
  std::string FChemin;
  Cardinal FModeOuverture;
  Cardinal FModeTube;
  Cardinal FInstancesMax;
  Cardinal FTailleTamponSortie;
  Cardinal FTailleTamponEntree;
  Cardinal FDelaiParDefaut;
  TAccesTube FAcces;
  std::unique_ptr<TEcouteTube> FEcoute;
  // The channels accepted and not yet closed (I/O thread only).
  Cardinal FCanauxOuverts = 0;
};

// Connects to one pipe and hands it over as the one channel. A missing server is reported by
// Demarrer (ENOENT, or ECONNREFUSED for a socket file without a server); a server of an account
// that is not allowed, EACCES.
class TPointDAttacheClientTubeNomme : public TObjetInterfacable, public IPointDAttacheCanauxCommunication {
  DECLARE_CLASS(TPointDAttacheClientTubeNomme, TObjetInterfacable)
  INTERFACES(TPointDAttacheClientTubeNomme, TObjetInterfacable, IPointDAttacheCanauxCommunication)

 public:
  TPointDAttacheClientTubeNomme(const String& ANomTube, Cardinal AAccesDemande, Cardinal AModeLecture,
                                const TAccesTube& AAcces);
  ~TPointDAttacheClientTubeNomme() override;

  Cardinal Demarrer() override;
  Cardinal Terminer() override;
  int EvenementConnexion() override { return FEvenement; }
  Cardinal ArreterConnexions() override;
  Cardinal Accepter(TDescripteurCanal& ACanal) override;
  Cardinal FermerCanal(TDescripteurCanal ACanal) override;
  bool EnModeMessage() override { return (FModeLecture & PIPE_READMODE_MESSAGE) != 0; }

 private:
  std::string FChemin;
  Cardinal FModeLecture;
  TAccesTube FAcces;
  int FEvenement = -1;  // an eventfd, signalled once connected
  TDescripteurCanal FTube = -1;
};

// Closes a channel descriptor: 0 or the errno value.
Cardinal FermerDescripteurCanal(TDescripteurCanal ACanal);
