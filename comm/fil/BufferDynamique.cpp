/*
 * Keeps bytes as a deque of chunks read by a cursor (FPremier, FSrc), FReste being what is unread
 * after it. Reading only moves the cursor; chunks go away in ReInitSauvegarde, which EcrireAvec
 * calls after each accepted write, or in LibererMorceaux. FTenus is the size of the chunks kept,
 * read ones included, plus FRetenus. Tenir and Lacher change it together with the three optional
 * shared totals, so adding or erasing a chunk needs its matching call.
 */
#include "comm/fil/BufferDynamique.h"

#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

#include "comm/fil/RestitutionMemoire.h"

namespace {

// From this many bytes freed at once, the allocator is asked to give its free pages back (off this
// thread, at most every few seconds): the chunks of a long frame are many small blocks the
// allocator would otherwise keep.
constexpr std::size_t kSeuilRestitution = 1024 * 1024;

}  // namespace

TBufferDynamique::Ptr TBufferDynamique::Creer(Integer) { return Ptr(new TBufferDynamique()); }

void TBufferDynamique::ReleaseRef() {
  if (--FRefCount == 0) delete this;
}

// What is held leaves the old total before joining the new one, so passing the same total again
// changes nothing. With 300 bytes held, the old one drops by 300 and the new one rises by 300.
void TBufferDynamique::Compter(std::shared_ptr<Int64> ATotal) {
  if (FTotal) *FTotal -= static_cast<Int64>(FTenus);
  FTotal = std::move(ATotal);
  if (FTotal) *FTotal += static_cast<Int64>(FTenus);
}

void TBufferDynamique::CompterPart(std::shared_ptr<Int64> APart) {
  if (FPart) *FPart -= static_cast<Int64>(FTenus);
  FPart = std::move(APart);
  if (FPart) *FPart += static_cast<Int64>(FTenus);
}

void TBufferDynamique::CompterCompte(std::shared_ptr<Int64> ACompte) {
  if (FCompte) *FCompte -= static_cast<Int64>(FTenus);
  FCompte = std::move(ACompte);
  if (FCompte) *FCompte += static_cast<Int64>(FTenus);
}

void TBufferDynamique::Tenir(std::size_t AOctets) {
  FTenus += AOctets;
  for (const std::shared_ptr<Int64>* total : {&FTotal, &FPart, &FCompte})
    if (*total) **total += static_cast<Int64>(AOctets);
}

void TBufferDynamique::Lacher(std::size_t AOctets) {
  FTenus -= AOctets;
  for (const std::shared_ptr<Int64>* total : {&FTotal, &FPart, &FCompte})
    if (*total) **total -= static_cast<Int64>(AOctets);
}

bool TBufferDynamique::Put(const void* ABuf, Integer ACount) {
  if (ACount <= 0) return true;
  const Byte* p = static_cast<const Byte*>(ABuf);
  FMorceaux.emplace_back(p, p + ACount);
  FReste += static_cast<std::size_t>(ACount);
  Tenir(static_cast<std::size_t>(ACount));
  return true;
}

void TBufferDynamique::Ajouter(TBytes ADonnees) {
  // No empty chunk may enter the queue: EcrireAvec would offer 0 bytes and take an answer of 0 as
  // a refusal, leaving the chunks behind it waiting.
  if (ADonnees.empty()) return;
  const std::size_t n = ADonnees.size();
  FMorceaux.push_back(std::move(ADonnees));
  FReste += n;
  Tenir(n);
}

// With chunks of 3 and 5 bytes, asking for 4 copies 3, steps to the second chunk and copies 1,
// leaving FPremier 1, FSrc 1 and FReste 4.
bool TBufferDynamique::Get(void* ABuf, Integer ACount) {
  if (ACount < 0 || static_cast<std::size_t>(ACount) > FReste) return false;
  Byte* cible = static_cast<Byte*>(ABuf);
  std::size_t reste = static_cast<std::size_t>(ACount);
  while (reste > 0) {
    const TBytes& morceau = FMorceaux[FPremier];
    const std::size_t n = std::min(reste, morceau.size() - FSrc);
    std::memcpy(cible, morceau.data() + FSrc, n);
    cible += n;
    reste -= n;
    FSrc += n;
    if (FSrc == morceau.size()) {
      ++FPremier;
      FSrc = 0;
    }
  }
  FReste -= static_cast<std::size_t>(ACount);
  return true;
}

void TBufferDynamique::Sauver() {
  FSauve = true;
  FSauvePremier = FPremier;
  FSauveSrc = FSrc;
  FSauveReste = FReste;
}

// FReste goes back as a saved value, so it counts only the bytes present at Sauver. The saved
// indexes hold because whatever erases chunks also forgets the save point.
void TBufferDynamique::Restaurer() {
  if (!FSauve) return;
  FPremier = FSauvePremier;
  FSrc = FSauveSrc;
  FReste = FSauveReste;
  FSauve = false;
}

void TBufferDynamique::ReInitSauvegarde() {
  std::size_t liberes = 0;
  for (std::size_t i = 0; i < FPremier; ++i) liberes += FMorceaux[i].size();
  Lacher(liberes);
  FMorceaux.erase(FMorceaux.begin(), FMorceaux.begin() + static_cast<std::ptrdiff_t>(FPremier));
  // The chunk being read is now at index 0; FSrc, an offset inside it, still holds.
  FPremier = 0;
  FSauve = false;
}

TBufferDynamique::~TBufferDynamique() {
  LibererMorceaux();
  // Takes off what was retained and not given back, so that the shared totals keep nothing of this
  // queue.
  Lacher(FRetenus);
}

void TBufferDynamique::Retenir(std::size_t AOctets) {
  FRetenus += AOctets;
  Tenir(AOctets);
}

void TBufferDynamique::Rendre(std::size_t AOctets) {
  // Capped so that giving back too much cannot wrap the unsigned counts.
  AOctets = std::min(AOctets, FRetenus);
  FRetenus -= AOctets;
  Lacher(AOctets);
}

void TBufferDynamique::LibererMorceaux() {
  std::size_t liberes = 0;
  for (const TBytes& morceau : FMorceaux) liberes += morceau.size();
  // The swap gives up the deque's own storage too. The cursor is left stale, for Clear to reset.
  std::deque<TBytes>().swap(FMorceaux);
  Lacher(liberes);
  if (liberes >= kSeuilRestitution) TRestitutionMemoire::Processus().Demander();
}

// With 4 bytes sent of a chunk of 10 and a chunk of 20 behind it, FReste is 26: the 6 bytes left
// are copied out before Clear, put back alone, and 20 is returned.
std::size_t TBufferDynamique::AbandonnerSaufEntame() {
  Restaurer();
  const std::size_t aEnvoyer = FReste;
  if (FPremier >= FMorceaux.size() || FSrc == 0) {
    Clear();
    return aEnvoyer;
  }
  // The rest of the chunk begun stays, alone.
  TBytes entame(FMorceaux[FPremier].begin() + static_cast<std::ptrdiff_t>(FSrc), FMorceaux[FPremier].end());
  Clear();
  Put(entame.data(), static_cast<Integer>(entame.size()));
  return aEnvoyer - entame.size();
}

void TBufferDynamique::Clear() {
  LibererMorceaux();
  FPremier = 0;
  FSrc = 0;
  FReste = 0;
  FSauve = false;
}

bool TBufferDynamique::LireSocket(TSocket ASocket, std::size_t AMax) {
  int disponibles = 0;
  if (ioctl(ASocket, FIONREAD, &disponibles) != 0 || disponibles <= 0) return false;
  TBytes morceau(std::min(static_cast<std::size_t>(disponibles), AMax));
  const ssize_t lus = recv(ASocket, morceau.data(), morceau.size(), MSG_DONTWAIT);
  if (lus <= 0) return true;
  morceau.resize(static_cast<std::size_t>(lus));
  FReste += morceau.size();
  Tenir(morceau.size());
  FMorceaux.push_back(std::move(morceau));
  return true;
}

bool TBufferDynamique::EcrireSocket(TSocket ASocket) {
  return EcrireAvec([ASocket](const Byte* ADonnees, Integer ATaille) -> Int64 {
    return send(ASocket, ADonnees, static_cast<std::size_t>(ATaille), MSG_DONTWAIT | MSG_NOSIGNAL);
  });
}

bool TBufferDynamique::EcrireAvec(const TEnvoi& AEnvoyer) {
  // Each chunk is offered whole (what was put at once, a frame, leaves in one write), or the rest
  // of it that the sender did not take last time.
  while (FReste > 0) {
    const TBytes& morceau = FMorceaux[FPremier];
    const std::size_t offert = std::min<std::size_t>(morceau.size() - FSrc, 0x7FFFFFFF);
    const Int64 envoyes = AEnvoyer(morceau.data() + FSrc, static_cast<Integer>(offert));
    if (envoyes <= 0) break;
    const std::size_t pris = std::min(static_cast<std::size_t>(envoyes), offert);
    FSrc += pris;
    FReste -= pris;
    if (FSrc == morceau.size()) {
      ++FPremier;
      FSrc = 0;
    }
    // May erase the chunk that morceau refers to: after this only pris and offert are read. It
    // also drops any save point.
    ReInitSauvegarde();
    if (pris < offert) break;
  }
  return true;
}
