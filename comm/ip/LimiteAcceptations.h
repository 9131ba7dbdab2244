#pragma once
// TLimiteAcceptations: how many connections the TCP server accepts, per source and in all, decided
// as each is accepted, before anything is made for it (no notifier, record, journal line or
// notification). A source is an IPv4 address (an IPv4 peer of the dual-stack socket included), or
// the /64 of an IPv6 address: one host holds a whole /64. The sources no connection logged in from
// lately (Connues) each have a bucket of RafaleParSource accepts, refilled at ParSecondeParSource a
// second, and share besides one bucket of Rafale refilled at ParSeconde, sized to what the loop
// serves; a source a connection logged in from lately (an IPv6 /64 as an IPv4 address) is not
// limited, and one account holds a bounded share of those (TSourcesConnues). So a flood of
// connections that close at once, from a few sources or from many, is refused at the cost of an
// accept and a close, and the site's known peers still come in.
// A bucket full again is forgotten (a source that stops costs nothing), at most SourcesRetenues are
// kept: past them, a new source is weighed by the shared bucket alone. Main thread only.
#include <netinet/in.h>
#include <sys/socket.h>

#include <functional>
#include <unordered_map>

#include "comm/ip/SourcesConnues.h"
#include "foundation/support/Types.h"

class TLimiteAcceptations {
 public:
  TLimiteAcceptations();

  Cardinal RafaleParSource = 64;
  double ParSecondeParSource = 16;
  Cardinal Rafale = 1000;
  double ParSeconde = 500;
  std::size_t SourcesRetenues = 65536;
  // A monotonic clock in seconds (the system's steady clock by default).
  std::function<double()> Secondes;
  // The sources connections logged in from lately: not limited.
  TSourcesConnues Connues;
  // Set where the known sources are asked of another thread's copy of them (the intake's): it
  // answers instead of Connues.
  std::function<bool(UInt64 ASource)> Connue;

  // May this peer's connection be accepted now (its accept taken from its buckets when true).
  bool Accepter(const sockaddr_storage& APair);
  // The same weighed in two steps, where the server charges the shared bucket only once a
  // connection spoke: the source's bucket alone (a source past SourcesRetenues passes), then the
  // shared one alone. A refusal by either counts in Refusees.
  bool AccepterDeLaSource(const sockaddr_storage& APair);
  bool AccepterEnTout(const sockaddr_storage& APair);
  // The shared bucket alone for a connection that waits its turn: true when a token was taken (or
  // the source is known), else AAttente is the time until the next one; nothing counts as refused.
  bool AttendreEnTout(const sockaddr_storage& APair, double& AAttente);
  // The connections refused since the start, and since the last call of PrendreRefusRecents.
  UInt64 Refusees() const { return FRefusees; }
  UInt64 PrendreRefusRecents();
  std::size_t SourcesSuivies() const { return FSources.size(); }

 private:
  struct TSeau {
    double Jetons = 0, Instant = 0;
  };
  // Refills ASeau to AMaintenant; true when a token was there (then taken).
  static bool Prendre(TSeau& ASeau, double AMaintenant, double ARafale, double AParSeconde);
  bool EstConnue(UInt64 ACle) const;
  void CompterRefus();
  // Forgets the sources whose bucket is full again: a walk at most every 10 s, or every second
  // while the table is full.
  void Oublier(double AMaintenant, bool APlein);
  std::unordered_map<UInt64, TSeau> FSources;
  TSeau FPartage;
  double FDernierOubli = 0;
  UInt64 FRefusees = 0, FRefusRecents = 0;
};

// The source a peer counts under: the first 64 bits of its IPv6 address, or its IPv4 address (the
// IPv6 loopback as 127.0.0.1) under ffff:ffff::/32, a multicast prefix no peer comes from.
UInt64 CleSourceAcceptation(const sockaddr_storage& APair);
// The source of an IPv4 address (network order).
UInt64 CleSourceIpv4(in_addr_t AAdresse);
