/*
 * Judges whether a connection's output is still draining, from the count of bytes the kernel
 * reports as acknowledged by the peer. NoterEnvoi creates or refreshes the state of a connection,
 * and Part later decides from it; both measure progress through Mesurer.
 */
#include "comm/ip/EcoulementQueues.h"

#include <netinet/in.h>
#include <linux/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstddef>

namespace {

// What the peer of ADescripteur acknowledged since the connection began; false when unknown.
bool Acquittes(int ADescripteur, UInt64& AOctets) {
  struct tcp_info info{};
  socklen_t taille = sizeof info;
  // A kernel may fill in a shorter structure, so the returned length must cover the field before
  // it is read.
  if (::getsockopt(ADescripteur, IPPROTO_TCP, TCP_INFO, &info, &taille) != 0 ||
      taille < offsetof(struct tcp_info, tcpi_bytes_acked) + sizeof info.tcpi_bytes_acked)
    return false;
  AOctets = info.tcpi_bytes_acked;
  return true;
}

}  // namespace

void TEcoulementQueues::Mesurer(TEtat& AEtat, int ADescripteur, Horloge::time_point AMaintenant) const {
  UInt64 acquittes = 0;
  if (!Acquittes(ADescripteur, acquittes)) return;
  // The first measure is only a baseline and does not count as a read.
  if (!AEtat.Mesure) {
    AEtat.Mesure = true;
    AEtat.Acquittes = acquittes;
  } else if (acquittes >= AEtat.Acquittes + SeuilLecture) {
    AEtat.Lu = AMaintenant;
    // The baseline moves only when the threshold is reached, so smaller gains add up over several
    // measures.
    AEtat.Acquittes = acquittes;
  }
}

void TEcoulementQueues::NoterEnvoi(Integer AIdent, int ADescripteur, bool AMesurer) {
  TEtat& etat = FEtats[AIdent];
  etat.Envoi = Horloge::now();
  if (AMesurer) Mesurer(etat, ADescripteur, etat.Envoi);
}

bool TEcoulementQueues::Part(Integer AIdent, int ADescripteur, std::chrono::milliseconds AFigee, Cardinal AOctetsParSeconde) {
  const auto it = FEtats.find(AIdent);
  if (it == FEtats.end()) return false;
  TEtat& etat = it->second;
  const auto maintenant = Horloge::now();
  if (maintenant - etat.Envoi < AFigee) return true;
  Mesurer(etat, ADescripteur, maintenant);
  if (!etat.Lu) return false;
  int tampon = 0;
  socklen_t taille = sizeof tampon;
  if (::getsockopt(ADescripteur, SOL_SOCKET, SO_SNDBUF, &tampon, &taille) != 0) tampon = 0;
  // The window allows time to drain a full send buffer at the given rate: 4000000 bytes at 100000
  // per second give 40000 ms, unless AFigee or FenetreMin is longer.
  const auto fenetre = std::max({AFigee, FenetreMin,
                                  std::chrono::milliseconds(static_cast<UInt64>(std::max(tampon, 0)) * 1000 /
                                                            std::max<Cardinal>(AOctetsParSeconde, 1))});
  return maintenant - *etat.Lu < fenetre;
}

std::optional<TEcoulementQueues::Horloge::time_point> TEcoulementQueues::DerniereLecture(Integer AIdent) const {
  const auto it = FEtats.find(AIdent);
  return it == FEtats.end() ? std::nullopt : it->second.Lu;
}
