#pragma once
// TBufferDynamique: the byte queue of a connection. Received bytes wait in it until whole frames
// can be cut out; bytes a socket would not take wait in it until the socket can write. Reads go
// ahead under a save point that Restaurer goes back to, so a frame is taken only once complete.
// Read chunks are kept until ReInitSauvegarde or Clear frees them. Frames are copied out across
// chunks; the queue is never joined into one block. A queue that held a megabyte or more has the
// freed memory given back to the system when it is cleared or freed, within a few seconds and off
// this thread (TRestitutionMemoire): a refused or closed connection leaves nothing resident.
// The bytes it holds may be added to a total shared with other queues (Compter), and besides to
// the total of a part of them (CompterPart) and to that of an account (CompterCompte).
// Counted: created with one reference (Creer), freed when the last holder calls ReleaseRef.
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "foundation/support/Types.h"

// A socket descriptor of the system.
using TSocket = int;

class TBufferDynamique {
 public:
  struct TRelache {
    void operator()(TBufferDynamique* ABuffer) const { ABuffer->ReleaseRef(); }
  };
  // Holds one reference and releases it.
  using Ptr = std::unique_ptr<TBufferDynamique, TRelache>;

  // ATailleBuffer is not used (chunks take the size of what is put).
  static Ptr Creer(Integer ATailleBuffer = 0);
  TBufferDynamique(const TBufferDynamique&) = delete;
  TBufferDynamique& operator=(const TBufferDynamique&) = delete;

  void AddRef() { ++FRefCount; }
  void ReleaseRef();

  // Appends a copy of ACount bytes as a new chunk (nothing for 0). True.
  bool Put(const void* ABuf, Integer ACount);
  // The same with bytes moved in as the new chunk (nothing for none): a long frame is not copied.
  void Ajouter(TBytes ADonnees);
  // False and nothing moves when fewer than ACount bytes are left to read; else copies them out.
  bool Get(void* ABuf, Integer ACount);
  // Bytes left to read.
  Integer GetSize() const { return static_cast<Integer>(FReste); }
  // A constant, as the other ends expect: 0x7FFFFFE.
  static constexpr Integer GetFreeSize() { return 0x7FFFFFE; }
  bool EstVide() const { return FReste == 0; }

  void Sauver();
  // Back to the saved position, which is forgotten; nothing without a save point.
  void Restaurer();
  // Frees every chunk read completely and forgets the saved position.
  void ReInitSauvegarde();
  void Clear();

  // Appends what the socket holds (FIONREAD), AMax bytes at most, as one chunk. False when it holds
  // nothing; a failed receive adds nothing (True).
  bool LireSocket(TSocket ASocket, std::size_t AMax = SIZE_MAX);
  // Sends the queue a chunk at a time, each offered whole in one call (a frame put at once leaves
  // in one write), until the socket takes less than offered; what it did not take stays queued,
  // the rest of a chunk begun offered first next time. True.
  bool EcrireSocket(TSocket ASocket);
  // The same over any sender: it answers the bytes taken (0 or less: none).
  using TEnvoi = std::function<Int64(const Byte* ADonnees, Integer ATaille)>;
  bool EcrireAvec(const TEnvoi& AEnvoyer);

  // Chunks held (read ones included); for the tests of what is freed.
  std::size_t NombreMorceaux() const { return FMorceaux.size(); }
  // Bytes held (read chunks not yet freed included).
  std::size_t OctetsTenus() const { return FTenus; }
  // A total shared by several queues: what this one holds is added to it, and taken off as it is
  // freed (the queue may outlive its owner: the total is shared).
  void Compter(std::shared_ptr<Int64> ATotal);
  // The same for the total of a part of the queues (none: nullptr); what it holds moves from the
  // part it counted in to the new one.
  void CompterPart(std::shared_ptr<Int64> APart);
  // The same for a third total (the bytes of one account's connections; none: nullptr).
  void CompterCompte(std::shared_ptr<Int64> ACompte);
  // Bytes held for the connection out of the queue (a message taken from it, still being inflated
  // or handled, or held for a client it relays): counted in OctetsTenus and in the total like the queue's own until Rendre gives
  // them back, or the queue is freed. Clearing the queue keeps them.
  void Retenir(std::size_t AOctets);
  void Rendre(std::size_t AOctets);
  // Drops what waits, but the rest of a chunk begun (a frame partly sent stays whole on the wire);
  // the bytes dropped unread. A save point is gone back to first.
  std::size_t AbandonnerSaufEntame();

 protected:
  TBufferDynamique() = default;
  ~TBufferDynamique();

 private:
  std::deque<TBytes> FMorceaux;  // from the head of the storage to the last chunk
  std::size_t FPremier = 0;      // chunk holding the next byte; FMorceaux.size() when none
  std::size_t FSrc = 0;          // read offset inside it
  std::size_t FReste = 0;
  bool FSauve = false;
  std::size_t FSauvePremier = 0;
  std::size_t FSauveSrc = 0;
  std::size_t FSauveReste = 0;
  Integer FRefCount = 1;
  std::size_t FTenus = 0;
  std::size_t FRetenus = 0;
  std::shared_ptr<Int64> FTotal;
  std::shared_ptr<Int64> FPart;
  std::shared_ptr<Int64> FCompte;
  void Tenir(std::size_t AOctets);
  void Lacher(std::size_t AOctets);
  void LibererMorceaux();
};
