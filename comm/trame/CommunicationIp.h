#pragma once
// TCommunicationIp: the frame and message codec shared by the TCP and UDP endpoints.
// Outer frame: version 1, format (1 compressed, 2 enveloped; 0 read as 1), u32 body length (at
// most 0xC800000), body. Inner message (the inflated body): version, 0, u32 order, the 5 bytes of
// TypeInfosEchange, u32 payload length, payload. A message is compressed once (zlib, default level)
// and enveloped per destination whose emission format is GFD_Cryptees.
// Reading never allocates from a declared size: a frame whose declared body could not hold a
// message within the caller's cap is refused from its header, before its body is waited for; a
// message is inflated only up to its declared payload, and a declared payload above the caller's
// cap is refused too ("Taille erronée !"), and so is one above what its order allows
// (TailleMaxMessage, asked once the order and the start of its payload are inflated). Bad
// versions, formats and decoding exceptions are reported and discard the connection's buffer;
// frames that do not decipher or inflate are dropped quietly and the next frames are read.
// Sending to destinations, dispatch and the bad-frame report are the endpoints' (virtual here).
// Messages are compressed through one deflate stream per endpoint, reset between messages.
// Main thread only.
#include <netinet/in.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "comm/fil/BufferDynamique.h"
#include "comm/trame/InfosEchange.h"
#include "foundation/support/ClassInfo.h"
#include "foundation/support/Types.h"

// A message under construction: a stack of parts, the last one first on the wire.
using TPartiesMessage = std::vector<TBytes>;

// The largest message (inner header included) its order allows, from the order identifier and the
// first bytes of its payload (at most TailleDebutParametreBorne).
using TBorneMessage = std::function<Cardinal(Cardinal AOrdreID, const Byte* ADebut, std::size_t ATaille)>;

struct TMessageRecu {
  Cardinal OrdreID = 0;
  TypeInfosEchange InfosEchange;
  TBytes Parametre;
  Byte Version = 0;
  Byte Reserve = 0;
};

enum class TResultatExtraction {
  Incomplete,  // the frame waits for more bytes
  Message,     // a message was decoded
  Ignoree,     // a frame was consumed and dropped; the next one may be read
  Rejetee,     // bad data was reported and the buffer discarded
  Differee,    // a frame was consumed and its message is inflated elsewhere (InflerAilleurs)
};

// One message being inflated out of its zlib bytes: its header and the start of its payload first
// (Commencer, where the bounds are checked), the rest of the payload after (Finir), which touches
// nothing but this object and may run on another thread.
class TInflation {
 public:
  // Over bytes the caller keeps, or over bytes of its own.
  TInflation(const Byte* AZlib, std::size_t ATaille);
  explicit TInflation(TBytes AZlib);
  ~TInflation();
  TInflation(const TInflation&) = delete;
  TInflation& operator=(const TInflation&) = delete;
  // False for bad zlib data or a short message. Raises Exception "Taille erronée !" when 15 + the
  // declared payload exceeds ATailleMax, and "Taille erronée (...)" when it exceeds what ABorne gives.
  bool Commencer(Cardinal ATailleMax, const TBorneMessage& ABorne);
  Cardinal OrdreID() const;
  // The payload bytes declared, and those still to inflate.
  Cardinal Longueur() const;
  std::size_t Reste() const;
  // False for bad data, fewer or more bytes than declared.
  bool Finir(TMessageRecu& AMessage);

 private:
  struct TEtat;
  std::unique_ptr<TEtat> F;
};

class TCommunicationIp : public TObject {
  DECLARE_CLASS(TCommunicationIp, TObject)

 public:
  TCommunicationIp();
  ~TCommunicationIp() override;

  // A message without payload (version 0 means 1).
  void EnvoyerOrdre(const TypeInfosEchange& AInfosEchange, Cardinal AOrdreID, Byte AVersion = 0);
  // Appends the inner header to the parts, joins them last to first, compresses and sends.
  void EnvoyerOrdre(const TypeInfosEchange& AInfosEchange, Cardinal AOrdreID, TPartiesMessage ABuffer,
                    Byte AVersion = 0);
  void EnvoyerOrdreRecord(const TypeInfosEchange& AInfosEchange, Cardinal AOrdreID, const void* ABuffer,
                          Integer ATaille, Byte AVersion = 0);
  // Order 0x70003: a 277-byte head (1, 0, the exchange info, the class name, authorisations,
  // interlocutor, length) before the serialised order.
  void EnvoyerOrdreReseau(const TypeInfosEchange& AInfosEchange, const TypeChaineCourte128& ANomOrdre,
                          Integer AAutorisations, Integer AIdentifiantInterlocuteur, TBytes ABuffer);
  // Order 0x70004: the class name and the length before the serialised reply.
  void RepondreOrdreReseau(const TypeInfosEchange& AInfosEchange, const TypeChaineCourte128& ANomOrdre,
                           const void* ABuffer, Cardinal ATailleBuffer);

  // The format-1 frame of a 0x70004 reply, as RepondreOrdreReseau sends it, built with a deflate
  // state of its own and without joining the reply to its heads: it touches nothing but its
  // arguments and may run on another thread (a reply of megabytes is framed there). False when
  // compression fails or the frame would pass TailleMaxTrame. The reply is taken: its pages go
  // back to the system as they are compressed. Once AAbandon (when given) is set, it stops within a
  // few megabytes (false): the reply is no longer wanted.
  static bool TrameReponseOrdreReseau(const TypeInfosEchange& AInfosEchange, const TypeChaineCourte128& ANomOrdre,
                                      TBytes AReponse, TBytes& ATrame, const std::atomic<bool>* AAbandon = nullptr);

  // The format-1 frame of a short message (a payload of at most 200 bytes), the same bytes
  // EnvoyerOrdreRecord makes of it, through a deflate state of its own sized for short messages
  // (little to clear for each). It touches nothing but itself and its arguments: a thread that
  // frames messages of its own keeps one.
  // A deflate state (opaque).
  struct TFluxCompression;
  class TTrameCourte {
   public:
    TTrameCourte();
    ~TTrameCourte();
    TTrameCourte(const TTrameCourte&) = delete;
    TTrameCourte& operator=(const TTrameCourte&) = delete;
    // False when the payload is not short or compression fails.
    bool Faire(const TypeInfosEchange& AInfosEchange, Cardinal AOrdreID, const void* ABuffer, std::size_t ATaille,
               TBytes& ATrame);

   private:
    std::unique_ptr<TFluxCompression> FFlux;
  };

  // The order's name from the order table; here, its identifier in hexadecimal.
  virtual String StrOrdreReseau(Cardinal AOrdreId) const;
  virtual String NomProtocole() const { return u"???"; }

  // Plain message -> format-1 frame; false when compression fails.
  bool CompresserTrame(const TBytes& AMessage, TBytes& ATrame);
  // The largest frame body (as its header declares it) that may carry a message of at most
  // ATailleMaxMessage bytes, compressed and possibly enveloped; TailleMaxTrame at most.
  static Cardinal TailleMaxCorps(Cardinal ATailleMaxMessage);
  // Format-1 frame -> the bytes for a destination of that emission format; false for a format
  // that sends nothing.
  static bool ChiffrerTrame(const TBytes& ATrame, const TypeFormatFluxDonnees& AFormat, TBytes& AResultat);
  // Format-2 body -> the zlib bytes of the wrapped frame; false when the frame is to be dropped.
  // A malformed envelope raises EExceptionChiffrement.
  static bool DechiffrerTrame(const TBytes& ACorps, const TypeFormatFluxDonnees& AReception, TBytes& AZlib);
  // zlib bytes -> message; false for bad zlib data, a short message or more bytes than declared.
  // Raises Exception "Taille erronée !" when 15 + the declared payload exceeds ATailleMax, and
  // "Taille erronée (...)" when it exceeds what ABorne gives once the start of the payload is
  // inflated: nothing beyond that start is inflated for a message its order does not allow.
  static bool DecompresserOrdre(const Byte* AZlib, std::size_t ATaille, Cardinal ATailleMax, TMessageRecu& AMessage,
                                const TBorneMessage& ABorne = {});

  // One frame out of the buffer (see TResultatExtraction). ATailleMax caps the inflated message,
  // and through TailleMaxCorps the frame's declared length.
  TResultatExtraction ExtraireTrame(TBufferDynamique& ABuffer, const sockaddr_in& AAdresse,
                                    const TypeFormatFluxDonnees& AReception, const String& AMachine,
                                    Cardinal ATailleMax, TMessageRecu& AMessage);
  // Extracts and dispatches frames while the endpoint is active, the buffer holds whole frames,
  // AvantTrame lets the next one come and the handlers go on. The buffer is held and the other
  // arguments copied for the whole call (a handler may remove the record they come from).
  void TraiterBufferReception(TBufferDynamique& ABuffer, const sockaddr_in& AAdresse,
                              const TypeFormatFluxDonnees& AReception, const String& AMachine, Cardinal ATailleMax);

 protected:
  // Each selected connection gets ChiffrerTrame of the frame, then the transport's send.
  virtual void EnvoyerAuxDestinataires(const TypeInfosEchange& AInfosEchange, const TBytes& ATrame) {}
  // The frame of the same message addressed to one client behind a relay alone (GE_Unique under
  // its identifier), byte for byte what a message sent to that client only would be; false when
  // it cannot be made.
  using TTrameAPart = std::function<bool(Integer AClient, TBytes& ATrame)>;
  // A message's frame to its destinations: EnvoyerAuxDestinataires, unless the endpoint sends
  // some clients behind relays a frame of their own (ATrameAPart).
  virtual void EnvoyerTrame(const TypeInfosEchange& AInfosEchange, const TBytes& ATrame, const TTrameAPart& ATrameAPart) {
    EnvoyerAuxDestinataires(AInfosEchange, ATrame);
  }
  // False stops the processing of the buffer.
  virtual bool TraiterOrdreReseau(const sockaddr_in& AAdresse, TMessageRecu& AMessage) { return true; }
  // Before each frame of TraiterBufferReception: false stops the pass. The endpoint may bring the
  // reception format and the cap up to date (a login between two frames changes them).
  virtual bool AvantTrame(TBufferDynamique& ABuffer, TypeFormatFluxDonnees& AReception, Cardinal& ATailleMax) {
    return true;
  }
  // The largest message its order allows (see TBorneMessage); ATailleMax (the connection's cap) here.
  virtual Cardinal TailleMaxMessage(Cardinal AOrdreID, const Byte* ADebut, std::size_t ATaille,
                                    Cardinal ATailleMax) const {
    return ATailleMax;
  }
  // A message whose payload still to inflate exceeds SeuilInflationAilleurs is offered here once
  // its bounds are checked: true when the endpoint takes it (it inflates it elsewhere and handles
  // it later; the pass stops). Here, never: it is inflated at once.
  virtual bool InflerAilleurs(std::unique_ptr<TInflation>& AInflation, const sockaddr_in& AAdresse) { return false; }
  std::size_t SeuilInflationAilleurs = 1024 * 1024;
  // A frame was consumed and dropped unread (empty, not deciphered or not inflated): false stops the pass.
  virtual bool TrameIgnoree() { return true; }
  virtual void SignalerMauvaisFormat(const sockaddr_in& AAdresse, const String& AMachine, const String& ARaison) {}
  virtual bool Actif() const { return FActif; }
  virtual bool TraceActive() const { return false; }
  virtual void Tracer(const String& ALigne) {}

  bool FActif = false;

 private:
  std::unique_ptr<TFluxCompression> FCompression;
  void Rapporter(TBufferDynamique& ABuffer, const sockaddr_in& AAdresse, const String& AMachine, const String& ARaison);
  void TracerEnvoi(const char16_t* AOperation, const TypeInfosEchange& AInfosEchange, const String& ANom);
};
