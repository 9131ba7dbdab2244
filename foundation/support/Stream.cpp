/*
 * Implements byte streams over memory and over files, with the exact-or-throw reads and writes and
 * the block copies built on their Read, Write and Seek. A file stream uses one buffer for both
 * directions: pending writes are flushed before a read, and bytes read ahead are given back before
 * a write, so the two never share it. The logical position therefore differs from the descriptor's
 * while the buffer is in use. Failed writes also leave a lasting error code, and callers who need
 * to hear of a late failure must flush before destruction.
 */
#include "foundation/support/Stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>

#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(Stream_RS_ErreurLecture, u"Erreur de lecture du flux");
RESOURCESTRING(Stream_RS_ErreurEcriture, u"Erreur d'écriture dans le flux");
RESOURCESTRING(Stream_RS_ErreurCreation_SS, u"Impossible de créer le fichier \"%s\". %s");
RESOURCESTRING(Stream_RS_ErreurOuverture_SS, u"Impossible d'ouvrir le fichier \"%s\". %s");
RESOURCESTRING(Stream_RS_ErreurSysteme_SDS, u"%0:s (0x%1:.8x) : %2:s");
RESOURCESTRING(Stream_RS_TailleInvalide, u"Taille de flux invalide");

namespace {

constexpr Int64 kTailleBloc = 64 * 1024;

String TexteSysteme(int ACode) { return Format(u"(0x%0:.8x) : %1:s", {ACode, SysErrorMessage(ACode)}); }

}  // namespace

String TexteErreurLecture() { return Stream_RS_ErreurLecture.Texte(); }
String TexteErreurEcriture() { return Stream_RS_ErreurEcriture.Texte(); }

// Measured by moving to the end and back, so the position is unchanged afterwards.
Int64 TStream::Size() {
  const Int64 position = Seek(0, TSeekOrigin::soCurrent);
  const Int64 taille = Seek(0, TSeekOrigin::soEnd);
  Seek(position, TSeekOrigin::soBeginning);
  return taille;
}

Int64 TStream::Restant() {
  const Int64 reste = Size() - Position();
  // The position may lie past the end, which would make the difference negative.
  return reste > 0 ? reste : 0;
}

// Reserves four bytes at the current position for a count that is known only once the content
// after them is written.
TCompteDevant::TCompteDevant(TStream& AFlux) : FFlux(AFlux), FDebut(AFlux.Position()) {
  const Byte zero[4] = {};
  FFlux.WriteBuffer(zero, 4);
}

TCompteDevant::~TCompteDevant() {
  // Unless Fermer completed, the stream is cut back to where the count began, so that no
  // half-written block stays behind.
  if (FFerme) return;
  try {
    FFlux.SetSize(FDebut);
    FFlux.SetPosition(FDebut);
  } catch (...) {
    // The stream that cannot be cut back is the caller's to drop.
  }
}

Int64 TCompteDevant::Fermer() {
  // The content is taken to end at the current position, so the writer must stand there when
  // calling.
  const Int64 fin = FFlux.Position();
  const Int64 taille = fin - FDebut - 4;
  // Too long for the count: FFerme stays false, so the destructor removes the block.
  if (taille > std::numeric_limits<Integer>::max()) return -1;
  const auto n = static_cast<std::uint32_t>(taille);
  // Lowest byte first, whatever the machine. With FDebut 10 and fin 314, taille is 300 and the
  // bytes are 2C 01 00 00.
  const Byte compte[4] = {static_cast<Byte>(n), static_cast<Byte>(n >> 8), static_cast<Byte>(n >> 16), static_cast<Byte>(n >> 24)};
  FFlux.SetPosition(FDebut);
  FFlux.WriteBuffer(compte, 4);
  FFlux.SetPosition(fin);
  FFerme = true;
  return taille;
}

void TStream::ReadBuffer(void* ABuffer, Int64 ACount) {
  // A short read throws, but the bytes it did obtain are consumed and already in ABuffer.
  if (ACount > 0 && Read(ABuffer, ACount) != ACount) throw EReadError(Stream_RS_ErreurLecture);
}

void TStream::WriteBuffer(const void* ABuffer, Int64 ACount) {
  if (ACount > 0 && Write(ABuffer, ACount) != ACount) throw EWriteError(Stream_RS_ErreurEcriture);
}

Int64 TStream::CopierDepuis(TStream* ASource, Int64 ACount) {
  // Zero means the whole source from its start; another count copies from the source's current
  // position.
  if (ACount == 0) {
    ASource->SetPosition(0);
    ACount = ASource->Size();
  }
  if (ACount <= 0) return 0;
  // Sized to the copy when that is smaller than a block. 150000 bytes go through as 65536, 65536
  // and 18928.
  TBytes tampon(static_cast<std::size_t>(std::min(ACount, kTailleBloc)));
  Int64 copie = 0;
  while (copie < ACount) {
    const Int64 bloc = std::min(ACount - copie, static_cast<Int64>(tampon.size()));
    const Int64 lu = ASource->Read(tampon.data(), bloc);
    if (lu <= 0) break;
    const Int64 ecrit = Write(tampon.data(), lu);
    // Only bytes that this stream accepted are counted, so a partial write gives a partial result
    // and ends the copy.
    if (ecrit > 0) copie += ecrit;
    if (ecrit != lu) break;
  }
  return copie;
}

Int64 TStream::CopyFrom(TStream* ASource, Int64 ACount) {
  Int64 attendu = ACount;
  if (attendu == 0) attendu = ASource->Size();
  const Int64 copie = CopierDepuis(ASource, ACount);
  if (copie != attendu) {
    // The source ran short, or this stream refused bytes.
    if (ASource->Restant() == 0) throw EReadError(Stream_RS_ErreurLecture);
    throw EWriteError(Stream_RS_ErreurEcriture);
  }
  return copie;
}

// TMemoryStream

Int64 TMemoryStream::Read(void* ABuffer, Int64 ACount) {
  const Int64 taille = Size();
  // Seek may have left the position past the end; without this test the difference below would be
  // negative and become a huge size for memcpy.
  if (ACount <= 0 || FPosition >= taille) return 0;
  const Int64 n = std::min(ACount, taille - FPosition);
  std::memcpy(ABuffer, FDonnees.data() + FPosition, static_cast<std::size_t>(n));
  FPosition += n;
  return n;
}

Int64 TMemoryStream::Write(const void* ABuffer, Int64 ACount) {
  if (ACount <= 0) return 0;
  const Int64 fin = FPosition + ACount;
  const auto* octets = static_cast<const Byte*>(ABuffer);
  // Tells whether the source lies inside this very buffer, where an insertion could move the bytes
  // being copied.
  const bool interne = !FDonnees.empty() && octets >= FDonnees.data() && octets < FDonnees.data() + FDonnees.size();
  if (FPosition == Size() && !interne) {
    // Appending from outside the buffer, the common case: no zero fill before the copy.
    FDonnees.insert(FDonnees.end(), octets, octets + ACount);
    FPosition = fin;
    return ACount;
  }
  // Bytes taken from this stream's own buffer are set aside first: growing it moves them.
  TBytes copie;
  if (interne) {
    copie.assign(octets, octets + ACount);
    octets = copie.data();
  }
  // Capacity grows by at least half, so that many small writes do not each reallocate: from 1000,
  // a need of 1001 reserves 1500. The resize also zeroes any gap: with 10 bytes held and the
  // position at 15, bytes 10 to 14 become zero.
  if (fin > Size()) {
    if (FDonnees.capacity() < static_cast<std::size_t>(fin))
      FDonnees.reserve(std::max(static_cast<std::size_t>(fin), FDonnees.capacity() + FDonnees.capacity() / 2));
    FDonnees.resize(static_cast<std::size_t>(fin));
  }
  std::memmove(FDonnees.data() + FPosition, octets, static_cast<std::size_t>(ACount));
  FPosition = fin;
  return ACount;
}

Int64 TMemoryStream::Seek(Int64 AOffset, TSeekOrigin AOrigin) {
  Int64 base = 0;
  if (AOrigin == TSeekOrigin::soCurrent) base = FPosition;
  if (AOrigin == TSeekOrigin::soEnd) base = Size();
  // A position before the start is refused; past the end is allowed (a write fills the gap).
  const Int64 nouvelle = base + AOffset;
  if (nouvelle >= 0) FPosition = nouvelle;
  // A refused move is not signalled otherwise: the caller sees the old position returned.
  return FPosition;
}

// TFluxOctetsLus

Int64 TFluxOctetsLus::Read(void* ABuffer, Int64 ACount) {
  if (ACount <= 0 || FPosition >= FTaille) return 0;
  const Int64 n = std::min(ACount, FTaille - FPosition);
  std::memcpy(ABuffer, FOctets + FPosition, static_cast<std::size_t>(n));
  FPosition += n;
  return n;
}

Int64 TFluxOctetsLus::Seek(Int64 AOffset, TSeekOrigin AOrigin) {
  Int64 base = 0;
  if (AOrigin == TSeekOrigin::soCurrent) base = FPosition;
  if (AOrigin == TSeekOrigin::soEnd) base = FTaille;
  // As a memory stream: a position before the start is refused, one past the end reads nothing.
  const Int64 nouvelle = base + AOffset;
  if (nouvelle >= 0) FPosition = nouvelle;
  return FPosition;
}

// The length is fixed, so every request is refused, even one for the present size.
void TFluxOctetsLus::SetSize(Int64) { throw EWriteError(Stream_RS_ErreurEcriture); }

void TMemoryStream::SetSize(Int64 ASize) {
  if (ASize < 0) throw EStreamError(Stream_RS_TailleInvalide);
  FDonnees.resize(static_cast<std::size_t>(ASize));
  // After a cut, the position is brought back to the new end; growing leaves it where it was.
  if (FPosition > ASize) FPosition = ASize;
}

void TMemoryStream::Clear() {
  FDonnees.clear();
  // clear alone keeps the capacity; this asks for the memory to be returned.
  FDonnees.shrink_to_fit();
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream* AStream) {
  AStream->SetPosition(0);
  const Int64 taille = AStream->Size();
  // Sized before reading, so if ReadBuffer throws, the former content is already replaced.
  SetSize(taille);
  FPosition = 0;
  AStream->ReadBuffer(FDonnees.data(), taille);
}

// Writes the whole content whatever FPosition is, at the target's own position, and does not move
// FPosition.
void TMemoryStream::SaveToStream(TStream* AStream) { AStream->WriteBuffer(FDonnees.data(), Size()); }

void TMemoryStream::LoadFromFile(const String& AFichier) {
  TFileStream f(AFichier, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&f);
}

void TMemoryStream::SaveToFile(const String& AFichier) {
  TFileStream f(AFichier, fmCreate);
  SaveToStream(&f);
  // Flushed explicitly because the destructor swallows a write failure, which would leave the
  // caller believing the file was saved.
  f.Vider();
}

// TFileStream

TFileStream::TFileStream(const String& AFichier, Word AMode) : FNomFichier(AFichier) {
  if (AMode == fmCreate) {
    if (!FFichier.EssayerOuvrir(AFichier, TFichierPosix::foCreation)) {
      // Saved at once: building the message may change errno.
      const int code = errno;
      throw EFCreateError(Stream_RS_ErreurCreation_SS, {AFichier, TexteSysteme(code)});
    }
  } else {
    TFichierPosix::TypeOuverture ouverture = TFichierPosix::foLecture;
    // The two low bits choose the access; the other bits of the mode are not used here.
    FLectureSeule = (AMode & 3) == fmOpenRead;
    if ((AMode & 3) == fmOpenWrite) ouverture = TFichierPosix::foEcriture;
    if ((AMode & 3) == fmOpenReadWrite) ouverture = TFichierPosix::foLectureEcriture;
    if (!FFichier.EssayerOuvrir(AFichier, ouverture)) {
      const int code = errno;
      throw EFOpenError(Stream_RS_ErreurOuverture_SS, {AFichier, TexteSysteme(code)});
    }
  }
}

TFileStream::~TFileStream() {
  try {
    Vider();
  } catch (...) {
    // Nothing can be reported from here; Vider is how callers learn of it.
  }
}

void TFileStream::LeverErreurEcriture(int ACode) {
  // The first failure is kept and later ones do not replace it, so it can still be seen after its
  // exception was caught; the exception itself carries the code of this failure.
  if (FCodeErreur == 0) FCodeErreur = ACode;
  throw EWriteError(Stream_RS_ErreurSysteme_SDS, {Stream_RS_ErreurEcriture.Texte(), ACode, SysErrorMessage(ACode)});
}

// Writes past the buffer until everything is out or the system refuses, and returns the bytes that
// went out. With ALeverSiRien, a failure before the first byte throws; a later one returns the
// short count with its code in errno.
Int64 TFileStream::EcrireDirect(const char* ABuffer, Int64 ACount, bool ALeverSiRien) {
  Int64 total = 0;
  int code = 0;
  while (total < ACount) {
    const ssize_t n = ::write(FFichier.Descripteur(), ABuffer + total, static_cast<std::size_t>(ACount - total));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that accepts nothing without an error is treated as a full disk; otherwise the
      // loop might never end.
      code = n < 0 ? errno : ENOSPC;
      // Nothing of this call reached the file: report it with the system's reason.
      if (total == 0 && ALeverSiRien) LeverErreurEcriture(code);
      break;
    }
    total += n;
  }
  // A partial write does not throw here, so its code has to be recorded for later checks.
  if (code != 0 && FCodeErreur == 0) FCodeErreur = code;
  // The count advances only when a step is set. With a step of 1048576, writes of 300000 bytes
  // trigger the request on the fourth, at 1200000, and counting restarts from zero.
  if (FPasEcritureDisque > 0 && (FNonLances += total) >= FPasEcritureDisque) {
    FNonLances = 0;
    // Only a request: a failure shows at the flush that follows.
    ::sync_file_range(FFichier.Descripteur(), 0, 0, SYNC_FILE_RANGE_WRITE);
  }
  // Set last, since sync_file_range may have changed errno, which Vider reads after a short write.
  errno = code;
  return total;
}

void TFileStream::Vider() {
  if (FEcrits == 0) return;
  const Int64 n = static_cast<Int64>(FEcrits);
  // Reset before writing, so bytes that fail are dropped rather than written again by the next
  // call or by the destructor; FCodeErreur keeps the trace.
  FEcrits = 0;
  // A short write leaves its system code in errno.
  if (EcrireDirect(FTampon.data(), n, true) != n) LeverErreurEcriture(errno);
}

void TFileStream::OublierLecture() {
  // The descriptor is ahead of the logical position by the bytes not yet consumed. With FLus 4096
  // and FPosLue 100, it moves back 3996, so the next write lands where the caller believes it is.
  if (FPosLue < FLus) ::lseek(FFichier.Descripteur(), -static_cast<off_t>(FLus - FPosLue), SEEK_CUR);
  FLus = FPosLue = 0;
}

Int64 TFileStream::Read(void* ABuffer, Int64 ACount) {
  // Pending writes leave first: the read would otherwise overwrite them in the shared buffer and
  // miss them in the file.
  Vider();
  auto* p = static_cast<char*>(ABuffer);
  Int64 total = 0;
  while (total < ACount) {
    if (FPosLue < FLus) {
      const std::size_t n = std::min(FLus - FPosLue, static_cast<std::size_t>(ACount - total));
      std::memcpy(p + total, FTampon.data() + FPosLue, n);
      FPosLue += n;
      total += static_cast<Int64>(n);
      continue;
    }
    FLus = FPosLue = 0;
    // A large rest goes straight to the caller's memory; a small one through the buffer.
    const bool direct = ACount - total >= static_cast<Int64>(KTailleTampon);
    if (!direct && FTampon.size() < KTailleTampon) FTampon.resize(KTailleTampon);
    char* cible = direct ? p + total : FTampon.data();
    const std::size_t demande = direct ? static_cast<std::size_t>(ACount - total) : KTailleTampon;
    const ssize_t n = ::read(FFichier.Descripteur(), cible, demande);
    if (n < 0 && errno == EINTR) continue;
    // End of file and a read error both stop here and show only as a shorter count, which
    // ReadBuffer turns into an exception.
    if (n <= 0) break;
    if (direct) total += n;
    else FLus = static_cast<std::size_t>(n);
  }
  return total;
}

Int64 TFileStream::Write(const void* ABuffer, Int64 ACount) {
  if (ACount <= 0) return 0;
  OublierLecture();
  const auto* p = static_cast<const char*>(ABuffer);
  // Also keeps the order of bytes: a block large enough to bypass the buffer finds it already
  // emptied of earlier writes.
  if (FEcrits + static_cast<std::size_t>(ACount) > KTailleTampon) Vider();
  // A read-only stream skips the buffer so that the system's refusal is raised by this call, not
  // by a later flush.
  if (FLectureSeule || ACount >= static_cast<Int64>(KTailleTampon)) return EcrireDirect(p, ACount, true);
  if (FTampon.size() < KTailleTampon) FTampon.resize(KTailleTampon);
  std::memcpy(FTampon.data() + FEcrits, p, static_cast<std::size_t>(ACount));
  FEcrits += static_cast<std::size_t>(ACount);
  return ACount;
}

Int64 TFileStream::Seek(Int64 AOffset, TSeekOrigin AOrigin) {
  const int fd = FFichier.Descripteur();
  if (AOrigin == TSeekOrigin::soCurrent && AOffset == 0) {
    // The logical position, without moving anything.
    const off_t r = ::lseek(fd, 0, SEEK_CUR);
    if (r < 0) return 0;
    // Pending writes put the logical position ahead of the descriptor, and unread bytes put it
    // behind. A descriptor at 8192 with 8092 bytes unread gives 100; one at 1000 with 20 bytes
    // pending gives 1020.
    return static_cast<Int64>(r) + static_cast<Int64>(FEcrits) - static_cast<Int64>(FLus - FPosLue);
  }
  Vider();
  // Must precede a relative move, which would otherwise start from the read-ahead position.
  OublierLecture();
  int origine = SEEK_SET;
  if (AOrigin == TSeekOrigin::soCurrent) origine = SEEK_CUR;
  if (AOrigin == TSeekOrigin::soEnd) origine = SEEK_END;
  const off_t r = ::lseek(fd, static_cast<off_t>(AOffset), origine);
  // A refused move leaves the descriptor in place, and that position is returned, as with a memory
  // stream.
  if (r < 0) return ::lseek(fd, 0, SEEK_CUR);
  return r;
}

Int64 TFileStream::Size() {
  struct stat st;
  if (::fstat(FFichier.Descripteur(), &st) != 0) return 0;
  // Buffered bytes may lie past the end of the file.
  const off_t courant = FEcrits == 0 ? 0 : ::lseek(FFichier.Descripteur(), 0, SEEK_CUR);
  // With 100 bytes on file, the descriptor at 90 and 30 pending, the size is 120. Nothing is
  // flushed to find it.
  return std::max<Int64>(st.st_size, static_cast<Int64>(courant) + static_cast<Int64>(FEcrits));
}

void TFileStream::SetSize(Int64 ASize) {
  if (ASize < 0) throw EStreamError(Stream_RS_TailleInvalide);
  // Flushed before the cut, or pending bytes could lengthen the file again afterwards; read-ahead
  // is dropped because it may hold bytes that the cut removes.
  Vider();
  OublierLecture();
  if (::ftruncate(FFichier.Descripteur(), static_cast<off_t>(ASize)) != 0) LeverErreurEcriture(errno);
  // ftruncate does not move the descriptor, so a position beyond the new end is brought back here.
  if (Position() > ASize) SetPosition(ASize);
}

void TFileStream::FlushToDisk() {
  // fsync covers only what the system has received, so the buffer must go out first.
  Vider();
  if (::fsync(FFichier.Descripteur()) != 0) LeverErreurEcriture(errno);
}

void ViderFlux(TStream* AFlux) {
  // Any other kind of stream, or a null pointer, fails the cast and is left alone.
  if (auto* fichier = dynamic_cast<TFileStream*>(AFlux)) fichier->Vider();
}
