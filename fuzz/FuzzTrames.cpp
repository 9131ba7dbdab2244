// libFuzzer target of the client/server readers: random bytes cut into reads of a connection's
// buffer and decoded as frames (compressed, or enveloped under a known session key), and read as a
// client host announcement (XML or binary). Bad data must end in a report, a dropped frame or an
// exception of the program, never in a crash, a sanitizer report, a leak or an allocation that
// only a declared size asked for (the run sets a memory limit).
// The first byte chooses: bit 0 the reception format (enveloped when set), bits 1-7 the size of
// the reads (1 to 128 bytes).
#include <cstddef>
#include <cstdint>

#include "comm/annonce/EnvoiHost.h"
#include "comm/trame/CommunicationIp.h"
#include "foundation/support/Exception.h"

namespace {

class TCommFuzz : public TCommunicationIp {
 public:
  TCommFuzz() { FActif = true; }

 protected:
  bool TraiterOrdreReseau(const sockaddr_in&, TMessageRecu& AMessage) override {
    // Every decoded message says what it declared.
    if (AMessage.Parametre.size() > TailleMaxMessageAvantLogin) __builtin_trap();
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  if (ATaille < 1) return 0;
  TypeFormatFluxDonnees reception;
  if (AData[0] & 1) {
    reception.Genre = GFD_Cryptees;
    reception.Cle.Affecter(u"k");
  }
  const std::size_t pas = static_cast<std::size_t>(AData[0] >> 1) + 1;
  TCommFuzz comm;
  auto buffer = TBufferDynamique::Creer();
  for (std::size_t pos = 1; pos < ATaille; pos += pas) {
    const std::size_t n = ATaille - pos < pas ? ATaille - pos : pas;
    buffer->Put(AData + pos, static_cast<Integer>(n));
    comm.TraiterBufferReception(*buffer, sockaddr_in{}, reception, u"fuzz", TailleMaxMessageAvantLogin);
  }

  TEnvoiHostClient annonce;
  TypeVersionHostClient version{};
  try {
    annonce.Deserialiser(AData + 1, ATaille - 1, version);
  } catch (const Exception&) {
  }
  return 0;
}
