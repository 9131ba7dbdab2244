/*
 * Compares what is written with the present content and opens the real target only when the two
 * part ways. Until then the new content is the first FFin bytes of FActuel, corrected by the few
 * bytes in FEcarts; Basculer replays that into the target, and later calls go straight to it.
 * Terminer has to come last, since a shorter content or a few kept differences reach the target
 * only there. The mapped-file classes supply content to read and let its pages go as the position
 * advances.
 */
#include "foundation/support/EcritureSiDifferente.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "foundation/support/Exception.h"
#include "foundation/support/String.h"

TFluxSiDifferent::TFluxSiDifferent(std::span<const unsigned char> AActuel, std::function<TStream&()> AOuvrirCible)
    : FActuel(AActuel), FOuvrirCible(std::move(AOuvrirCible)) {}

// FCible is set only after the copy and the corrections have succeeded, so a failure leaves the
// stream without a target. An exception is kept in FEchec, which blocks further attempts until
// Terminer rethrows it.
bool TFluxSiDifferent::Basculer() {
  if (FEchec) return false;
  try {
    TStream& cible = FOuvrirCible();
    // What was written so far is the current content's first bytes, but those kept aside: copied
    // by steps, each let go once written (read again from the start, the pages come back).
    TRelachementProjete copie = FRelachement.Reprise();
    for (Int64 fait = 0; fait < FFin;) {
      const Int64 n = std::min(FFin - fait, TRelachementProjete::KPasRelache);
      if (cible.Write(FActuel.data() + fait, n) != n) return false;
      fait += n;
      copie.Lacher(fait);
    }
    for (const auto& [position, octet] : FEcarts)
      if (cible.Seek(position, TSeekOrigin::soBeginning) != position || cible.Write(&octet, 1) != 1) return false;
    FEcarts.clear();
    FCible = &cible;
  } catch (...) {
    FEchec = std::current_exception();
    return false;
  }
  // The copy and the corrections moved the target's position; the writer's own may lie elsewhere,
  // after a Seek for instance.
  FCible->SetPosition(FPosition);
  return true;
}

Int64 TFluxSiDifferent::Read(void* ABuffer, Int64 ACount) {
  if (FCible != nullptr) return FCible->Read(ABuffer, ACount);
  const Int64 n = std::max<Int64>(0, std::min(ACount, FFin - FPosition));
  if (n <= 0) return 0;
  auto* octets = static_cast<unsigned char*>(ABuffer);
  std::memcpy(octets, FActuel.data() + FPosition, static_cast<std::size_t>(n));
  // Lays the kept differences over the bytes copied from the old content, so that a reader sees
  // what was written.
  for (auto it = FEcarts.lower_bound(FPosition); it != FEcarts.end() && it->first < FPosition + n; ++it)
    octets[it->first - FPosition] = it->second;
  FPosition += n;
  return n;
}

bool TFluxSiDifferent::GarderEcarts(const unsigned char* AOctets, Int64 ACount) {
  // A size or a count left for later, not a content that changed.
  constexpr Int64 kEcritureCourte = 16;
  constexpr std::size_t kEcartsMax = 4096;
  if (ACount > kEcritureCourte) return false;
  // A byte that returns to its old value leaves the map. A size first written as 0 and later
  // filled in with the same number as before thus ends with no difference.
  for (Int64 i = 0; i < ACount; ++i) {
    const Int64 position = FPosition + i;
    if (AOctets[i] == FActuel[static_cast<std::size_t>(position)])
      FEcarts.erase(position);
    else
      FEcarts[position] = AOctets[i];
  }
  return FEcarts.size() <= kEcartsMax;
}

Int64 TFluxSiDifferent::Write(const void* ABuffer, Int64 ACount) {
  if (FCible != nullptr) return FCible->Write(ABuffer, ACount);
  if (ACount <= 0) return 0;
  const auto* octets = static_cast<const unsigned char*>(ABuffer);
  // A write starting beyond FFin would leave a gap that passes for old content, so it needs the
  // target. The second test keeps the comparison inside FActuel, and its subtraction avoids an
  // overflowing sum.
  if (FPosition <= FFin && ACount <= static_cast<Int64>(FActuel.size()) - FPosition) {
    bool garde = std::memcmp(FActuel.data() + FPosition, octets, static_cast<std::size_t>(ACount)) == 0;
    // A block equal to the old content cancels the differences kept earlier in its range.
    if (garde && !FEcarts.empty())
      FEcarts.erase(FEcarts.lower_bound(FPosition), FEcarts.lower_bound(FPosition + ACount));
    else if (!garde)
      garde = GarderEcarts(octets, ACount);
    if (garde) {
      FPosition += ACount;
      FFin = std::max(FFin, FPosition);
      FRelachement.Avancer(FPosition);
      return ACount;
    }
  }
  if (!Basculer()) return 0;
  return FCible->Write(ABuffer, ACount);
}

Int64 TFluxSiDifferent::Seek(Int64 AOffset, TSeekOrigin AOrigin) {
  if (FCible != nullptr) return FCible->Seek(AOffset, AOrigin);
  Int64 position = AOffset;
  if (AOrigin == TSeekOrigin::soCurrent) position += FPosition;
  if (AOrigin == TSeekOrigin::soEnd) position += FFin;
  // The position may go beyond FFin: reads there give 0 bytes, and a write switches to the target.
  FPosition = std::max<Int64>(0, position);
  return FPosition;
}

Int64 TFluxSiDifferent::Size() { return FCible != nullptr ? FCible->Size() : FFin; }

void TFluxSiDifferent::SetSize(Int64 ASize) {
  // Shrinking needs no target. Differences from the new end on are dropped, or they would reappear
  // once that part is written again.
  if (FCible == nullptr && ASize <= FFin) {
    FFin = std::max<Int64>(0, ASize);
    FEcarts.erase(FEcarts.lower_bound(FFin), FEcarts.end());
    return;
  }
  if (FCible != nullptr || Basculer()) FCible->SetSize(ASize);
}

bool TFluxSiDifferent::Different() const {
  // The size counts too: 80 matching bytes written over a content of 100 are a difference.
  return FCible != nullptr || FFin != static_cast<Int64>(FActuel.size()) || !FEcarts.empty();
}

bool TFluxSiDifferent::Terminer() {
  if (FEchec) std::rethrow_exception(FEchec);
  if (!Different()) return false;
  if (FCible == nullptr) {
    // Basculer restores FPosition in the target, which is thus left at the end of the content.
    FPosition = FFin;
    if (!Basculer()) {
      if (FEchec) std::rethrow_exception(FEchec);
      // Reached on a short write or a failed seek, which leave no exception in FEchec.
      throw EWriteError(TexteErreurEcriture());
    }
  }
  return true;
}

TContenuFichierProjete::TContenuFichierProjete(const String& AChemin) {
  const int fd = ::open(Utf8Encode(AChemin).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  // The mapping outlives the descriptor, which can be closed at once.
  Projeter(fd);
  ::close(fd);
}

TContenuFichierProjete::TContenuFichierProjete(int ADescripteur) {
  if (ADescripteur >= 0) Projeter(ADescripteur);
}

void TContenuFichierProjete::Projeter(int ADescripteur) {
  struct stat etat {};
  // An empty file stops here because mmap refuses a zero length; like the other failures, it
  // leaves FAdresse unset.
  if (::fstat(ADescripteur, &etat) != 0 || !S_ISREG(etat.st_mode) || etat.st_size <= 0) return;
  void* adresse = ::mmap(nullptr, static_cast<std::size_t>(etat.st_size), PROT_READ, MAP_PRIVATE, ADescripteur, 0);
  if (adresse == MAP_FAILED) return;
  ::madvise(adresse, static_cast<std::size_t>(etat.st_size), MADV_SEQUENTIAL);
  FAdresse = adresse;
  FTaille = static_cast<std::size_t>(etat.st_size);
}

TContenuFichierProjete::~TContenuFichierProjete() {
  if (FAdresse != nullptr) ::munmap(FAdresse, FTaille);
}

void TContenuFichierProjete::Relacher(std::size_t ADebut, std::size_t AFin) const noexcept {
  static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  AFin = std::min(AFin, FTaille);
  // Rounded inwards so that only whole pages go: with pages of 4096, the range 5000 to 13000
  // releases 8192 to 12288.
  const std::size_t debut = (ADebut + page - 1) / page * page, fin = AFin / page * page;
  if (FAdresse == nullptr || fin <= debut) return;
  // A private mapping never written: its pages are the file's, read again on a later use.
  ::madvise(static_cast<unsigned char*>(FAdresse) + debut, fin - debut, MADV_DONTNEED);
}

void TRelachementProjete::Avancer(Int64 APosition) {
  // Waits for a full step, to spare a system call on each small read or write; a position that
  // moved back releases nothing.
  if (APosition - FRelache >= KPasRelache) Lacher(APosition);
}

void TRelachementProjete::Lacher(Int64 APosition) {
  if (FContenu == nullptr || APosition <= FRelache) return;
  FContenu->Relacher(static_cast<std::size_t>(FRelache), static_cast<std::size_t>(APosition));
  FRelache = APosition;
}

TFluxContenuProjete::TFluxContenuProjete(const TContenuFichierProjete& AContenu)
    : TFluxOctetsLus(AContenu.Octets().data(), AContenu.Octets().size()), FRelachement(&AContenu) {}

Int64 TFluxContenuProjete::Read(void* ABuffer, Int64 ACount) {
  const Int64 lus = TFluxOctetsLus::Read(ABuffer, ACount);
  // Called after the copy, so only bytes already handed over are let go; seeking back reads them
  // from the file again.
  FRelachement.Avancer(Position());
  return lus;
}
