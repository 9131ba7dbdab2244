#pragma once
// TEcoulementQueues: whether the send queue of a connection leaves, that is whether its peer reads
// it. A socket taking bytes is not proof enough: a peer that never reads still takes what the
// system's buffers hold once. What the peer acknowledged (the system's count of the bytes it
// received) moving by SeuilLecture is: a peer that reads, however slowly and with pauses, moves it
// again and again. A queue leaves when its socket took bytes within a short delay (a reply just
// queued), or when its peer read within a window proportionate to the socket's send buffer (the
// time a peer reading at the least rate waited for takes to read it): a buffer of a few megabytes
// frees room in steps of a third of it, which a slow reader takes seconds to read.
// Main thread only.
#include <chrono>
#include <map>
#include <optional>

#include "foundation/support/Types.h"

class TEcoulementQueues {
 public:
  using Horloge = std::chrono::steady_clock;

  // The socket ADescripteur of AIdent took bytes of its queue; AMesurer: what its peer acknowledged
  // is read too (its socket is full, or was: the first such read is the mark its reading is
  // measured from).
  void NoterEnvoi(Integer AIdent, int ADescripteur, bool AMesurer);
  // Whether the queue of AIdent leaves: its socket took bytes within AFigee, or its peer read
  // SeuilLecture within the window of its socket (its send buffer read at AOctetsParSeconde;
  // AFigee and FenetreMin at the least).
  bool Part(Integer AIdent, int ADescripteur, std::chrono::milliseconds AFigee, Cardinal AOctetsParSeconde);
  // Since when its peer read last (none when it never read since it was followed).
  std::optional<Horloge::time_point> DerniereLecture(Integer AIdent) const;
  void Oublier(Integer AIdent) { FEtats.erase(AIdent); }
  // The queue of AIdent begins anew (it was empty): its reading is measured from its next send
  // that fills the socket.
  void Recommencer(Integer AIdent) {
    if (const auto it = FEtats.find(AIdent); it != FEtats.end()) {
      it->second.Lu.reset();
      it->second.Mesure = false;
    }
  }

  // What a peer must have read to count as reading (above what a peer that never reads lets in:
  // its first receive window), and the shortest window (a small buffer still waits for a peer that
  // pauses a few seconds between its reads).
  Cardinal SeuilLecture = 256 * 1024;
  std::chrono::milliseconds FenetreMin{10'000};

 private:
  struct TEtat {
    Horloge::time_point Envoi{};
    std::optional<Horloge::time_point> Lu;
    // What the peer had acknowledged when it was last seen reading (or first measured).
    UInt64 Acquittes = 0;
    bool Mesure = false;
  };
  void Mesurer(TEtat& AEtat, int ADescripteur, Horloge::time_point AMaintenant) const;
  std::map<Integer, TEtat> FEtats;
};
