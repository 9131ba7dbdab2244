#pragma once
// Byte streams: the base TStream (read, write, seek, size), TMemoryStream over a growable buffer and
// TFileStream over a POSIX file. Read and Write may transfer less than asked; ReadBuffer and
// WriteBuffer raise EReadError and EWriteError on a short transfer.
#include <cstddef>
#include <cstring>
#include <vector>

#include "foundation/support/ClassInfo.h"
#include "foundation/support/FichierPosix.h"
#include "foundation/support/Types.h"

// The texts of a short read and a short write ("Erreur de lecture du flux"...).
String TexteErreurLecture();
String TexteErreurEcriture();

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
  DECLARE_CLASS(TStream, TObject)

 public:
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;

  // Bytes actually transferred (0 at the end of the stream or on failure).
  virtual Int64 Read(void* ABuffer, Int64 ACount) = 0;
  virtual Int64 Write(const void* ABuffer, Int64 ACount) = 0;
  // The new position.
  virtual Int64 Seek(Int64 AOffset, TSeekOrigin AOrigin) = 0;
  virtual Int64 Size();
  virtual void SetSize(Int64 ASize) = 0;

  Int64 Position() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(Int64 APosition) { Seek(APosition, TSeekOrigin::soBeginning); }
  // Bytes between the position and the end (0 when the position is past the end).
  Int64 Restant();

  void ReadBuffer(void* ABuffer, Int64 ACount);
  void WriteBuffer(const void* ABuffer, Int64 ACount);
  // Copies ACount bytes from the source's position; ACount 0 copies the whole source from its
  // first byte. Raises EReadError or EWriteError when fewer bytes could be copied.
  Int64 CopyFrom(TStream* ASource, Int64 ACount);
  // The same without raising: the number of bytes copied, which may be short.
  Int64 CopierDepuis(TStream* ASource, Int64 ACount);
};

// The int32 count that a binary formatter's EcrireFlux puts before a stream's bytes, written ahead
// of bytes still to come: made at the stream's position (four zero bytes), set by Fermer to the
// bytes written behind it since. Not closed (an exception on the way), the stream is cut back to
// where the count began, so that nothing half-written stays.
class TCompteDevant {
 public:
  explicit TCompteDevant(TStream& AFlux);
  ~TCompteDevant();
  TCompteDevant(const TCompteDevant&) = delete;
  TCompteDevant& operator=(const TCompteDevant&) = delete;
  // The count set, the position left after the bytes: their number; -1 when they are more than a
  // count holds (the count is then not closed).
  Int64 Fermer();

 private:
  TStream& FFlux;
  Int64 FDebut;
  bool FFerme = false;
};

class TMemoryStream : public TStream {
  DECLARE_CLASS(TMemoryStream, TStream)

 public:
  TMemoryStream() = default;
  explicit TMemoryStream(TBytes AContenu) : FDonnees(std::move(AContenu)) {}

  Int64 Read(void* ABuffer, Int64 ACount) override;
  Int64 Write(const void* ABuffer, Int64 ACount) override;
  Int64 Seek(Int64 AOffset, TSeekOrigin AOrigin) override;
  Int64 Size() override { return static_cast<Int64>(FDonnees.size()); }
  void SetSize(Int64 ASize) override;

  void Clear();
  // Room for ACapacite bytes at least, so that writing up to that size moves nothing.
  void Reserver(Int64 ACapacite) {
    if (ACapacite > 0) FDonnees.reserve(static_cast<std::size_t>(ACapacite));
  }
  // Appends at the end when the position is there and the buffer has room for the bytes (nothing
  // moves, so they may come from this stream itself); false, and nothing done, otherwise. The
  // writers of images in memory call it before Write.
  bool AjouterSansCroissance(const void* ABuffer, std::size_t ACount) {
    const std::size_t taille = FDonnees.size();
    if (static_cast<std::size_t>(FPosition) != taille || FDonnees.capacity() - taille < ACount) return false;
    const auto* octets = static_cast<const Byte*>(ABuffer);
    FDonnees.insert(FDonnees.end(), octets, octets + ACount);
    FPosition += static_cast<Int64>(ACount);
    return true;
  }
  Byte* Memory() { return FDonnees.data(); }
  const TBytes& Bytes() const { return FDonnees; }
  // The bytes, taken away: the stream is left empty.
  TBytes Prendre() {
    TBytes octets = std::move(FDonnees);
    FDonnees.clear();
    FPosition = 0;
    return octets;
  }
  void LoadFromStream(TStream* AStream);
  void SaveToStream(TStream* AStream);
  void LoadFromFile(const String& AFichier);
  void SaveToFile(const String& AFichier);

 private:
  TBytes FDonnees;
  Int64 FPosition = 0;
};

// Reads bytes it does not own (a file mapped in memory, say), kept readable while it is used:
// read and seek as a memory stream; a write transfers nothing and a size change raises EWriteError.
class TFluxOctetsLus : public TStream {
  DECLARE_CLASS(TFluxOctetsLus, TStream)

 public:
  TFluxOctetsLus(const Byte* AOctets, std::size_t ATaille) : FOctets(AOctets), FTaille(static_cast<Int64>(ATaille)) {}

  Int64 Read(void* ABuffer, Int64 ACount) override;
  Int64 Write(const void*, Int64) override { return 0; }
  Int64 Seek(Int64 AOffset, TSeekOrigin AOrigin) override;
  Int64 Size() override { return FTaille; }
  void SetSize(Int64 ASize) override;

 private:
  const Byte* FOctets;
  Int64 FTaille;
  Int64 FPosition = 0;
};

// Open modes of TFileStream: fmCreate, or one access mode combined with a share mode.
constexpr Word fmCreate = 0xFF00;
constexpr Word fmOpenRead = 0x0000;
constexpr Word fmOpenWrite = 0x0001;
constexpr Word fmOpenReadWrite = 0x0002;
// Share modes are accepted for compatibility; files are not locked against other processes.
constexpr Word fmShareCompat = 0x0000;
constexpr Word fmShareExclusive = 0x0010;
constexpr Word fmShareDenyWrite = 0x0020;
constexpr Word fmShareDenyRead = 0x0030;
constexpr Word fmShareDenyNone = 0x0040;

// Buffered: writes gather in a buffer written out when it is full, on a seek, a read, a size
// change, Vider, FlushToDisk and on destruction; reads come through a buffer filled by whole
// blocks. Vider reports a failed write (EWriteError); the destructor, which cannot fail, writes
// what remains and drops a failure: callers that must know call Vider first.
class TFileStream : public TStream {
  DECLARE_CLASS(TFileStream, TStream)

 public:
  // fmCreate creates or empties the file (EFCreateError on failure); the open modes need an
  // existing file that is not a folder (EFOpenError). The messages carry the system's text.
  TFileStream(const String& AFichier, Word AMode);
  ~TFileStream() override;

  Int64 Read(void* ABuffer, Int64 ACount) override;
  Int64 Write(const void* ABuffer, Int64 ACount) override;
  Int64 Seek(Int64 AOffset, TSeekOrigin AOrigin) override;
  Int64 Size() override;
  void SetSize(Int64 ASize) override;

  const String& FileName() const { return FNomFichier; }
  // Takes the bytes into the write buffer when it is allocated, holds no read-ahead and has room
  // for them (what Write would do, without its virtual call); false, and nothing done, otherwise.
  bool AjouterSansVidage(const void* ABuffer, std::size_t ACount) {
    char* place = PlaceSansVidage(ACount);
    if (place == nullptr) return false;
    std::memcpy(place, ABuffer, ACount);
    FEcrits += ACount;
    return true;
  }
  // The room for ACount bytes at the end of the write buffer, under the same conditions, to be
  // filled in place and then kept with GarderPlace; nullptr when there is none.
  char* PlaceSansVidage(std::size_t ACount) {
    if (FLus != 0 || FLectureSeule || FTampon.size() != KTailleTampon || ACount >= KTailleTampon ||
        KTailleTampon - FEcrits < ACount)
      return nullptr;
    return FTampon.data() + FEcrits;
  }
  void GarderPlace(std::size_t ACount) { FEcrits += ACount; }
  // The descriptor, once the buffered writes are out (raises as Vider).
  int Handle() {
    Vider();
    return FFichier.Descripteur();
  }
  // Vider (raising as it does), then the descriptor, which the stream forgets: the caller closes
  // it; the stream is of no further use.
  int DetacherDescripteur() {
    Vider();
    return FFichier.Detacher();
  }
  // Writes the buffered bytes to the file; raises EWriteError with the system text on failure
  // (the buffered bytes are then dropped).
  void Vider();
  // Vider, then raises EWriteError with the system text when the data cannot reach the disk.
  void FlushToDisk();
  // From now on, each time about AOctets more bytes have been written out, asks the system to
  // start writing the file's changed pages to the disk without waiting for them, so that a final
  // FlushToDisk waits for the last ones only (0 stops it). For a large file written in one go.
  void EcrireSurDisqueTous(Int64 AOctets) { FPasEcritureDisque = AOctets; }
  // The system code of the first write that failed (0 when none): the file then misses bytes.
  int CodeErreur() const { return FCodeErreur; }

 private:
  static constexpr std::size_t KTailleTampon = 64 * 1024;
  // Writes all the bytes at the descriptor's position; the bytes written before a failure.
  Int64 EcrireDirect(const char* ABuffer, Int64 ACount, bool ALeverSiRien);
  // Drops the read buffer, putting the descriptor back at the logical position.
  void OublierLecture();
  [[noreturn]] void LeverErreurEcriture(int ACode);

  String FNomFichier;
  TFichierPosix FFichier;  // opens and closes the descriptor
  std::vector<char> FTampon;
  std::size_t FEcrits = 0;    // buffered bytes to write, from the descriptor's position
  std::size_t FLus = 0;       // bytes of the read buffer
  std::size_t FPosLue = 0;    // position in the read buffer
  bool FLectureSeule = false;  // writes go straight to the descriptor, which refuses them at once
  int FCodeErreur = 0;
  Int64 FPasEcritureDisque = 0;  // see EcrireSurDisqueTous
  Int64 FNonLances = 0;          // bytes written out since the disk was last asked to write
};

// Writes out what a file stream holds in its buffer (raises as TFileStream::Vider); nothing for
// other streams. Journals call it after each line, so a line written is a line on the disk.
void ViderFlux(TStream* AFlux);
