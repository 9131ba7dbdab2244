#pragma once
// A content written over what a file already holds, where only a difference costs a write:
// while the bytes written are those the current content has at the same place, nothing is
// written anywhere. A few bytes that differ are kept aside, as a writer that leaves room for a
// size and comes back to write it once known will put the current bytes there again. At a
// larger difference (or a write past the current content's end, a size asked beyond it, or too
// many bytes kept aside) the target is asked for (once), receives the content written so far
// (the current content's bytes with those kept aside), and then every operation. Once the
// writing is over, Terminer() says whether the content written is other than the current one.
#include <exception>
#include <functional>
#include <map>
#include <span>

#include "foundation/support/Stream.h"

class TContenuFichierProjete;

// Lets go of the pages of a mapped file's content behind a position that moves forward: a large
// file read, hashed or compared once so adds a step to the resident memory, not the whole file.
// Does nothing without a mapping.
class TRelachementProjete {
 public:
  static constexpr Int64 KPasRelache = Int64(8) << 20;
  // AContenu (or none) outlives this.
  explicit TRelachementProjete(const TContenuFichierProjete* AContenu) : FContenu(AContenu) {}
  // The pages before APosition let go once it is a step past the last point let go.
  void Avancer(Int64 APosition);
  // The pages from the last point let go up to APosition let go now.
  void Lacher(Int64 APosition);
  // The same content gone over again from its start.
  TRelachementProjete Reprise() const { return TRelachementProjete(FContenu); }

 private:
  const TContenuFichierProjete* FContenu;
  Int64 FRelache = 0;  // the pages before it are let go
};

class TFluxSiDifferent : public TStream {
  DECLARE_CLASS(TFluxSiDifferent, TStream)

 public:
  // AActuel: the current content (not owned, kept readable while the stream is used).
  // AOuvrirCible: gives the stream that receives the content when it differs (not owned), or
  // raises; the writer then gets a short write, and the stream stays without target.
  TFluxSiDifferent(std::span<const unsigned char> AActuel, std::function<TStream&()> AOuvrirCible);

  Int64 Read(void* ABuffer, Int64 ACount) override;
  Int64 Write(const void* ABuffer, Int64 ACount) override;
  Int64 Seek(Int64 AOffset, TSeekOrigin AOrigin) override;
  Int64 Size() override;
  void SetSize(Int64 ASize) override;

  bool Different() const;
  // Once the writing is over: true when the content written differs, the target then holding
  // it whole (opened now for a content that is the current one cut short); false when it is the
  // current content, nothing written. Raises what opening the target raised.
  bool Terminer();
  bool CibleOuverte() const { return FCible != nullptr; }
  // The current content is AContenu's mapping (which outlives the stream): its pages compared or
  // copied are let go as the writing goes on, so that comparing a large file does not add it
  // whole to the resident memory.
  void RelacherDerriere(const TContenuFichierProjete& AContenu) { FRelachement = TRelachementProjete(&AContenu); }

 private:
  // Opens the target and copies into it the content written so far; false when it could not be.
  bool Basculer();
  // Keeps aside the bytes of a short write that differs from the current content at the
  // position (forgets those it makes equal again); false when it is too large for that.
  bool GarderEcarts(const unsigned char* AOctets, Int64 ACount);

  std::span<const unsigned char> FActuel;
  TRelachementProjete FRelachement{nullptr};  // of the current content when it is a mapping
  std::function<TStream&()> FOuvrirCible;
  TStream* FCible = nullptr;
  std::exception_ptr FEchec;  // what opening the target raised
  Int64 FPosition = 0;
  Int64 FFin = 0;  // bytes written so far, equal to the current content's but those kept aside
  std::map<Int64, unsigned char> FEcarts;  // position -> byte written, where it differs
};

// A file's whole content seen in memory, read only (mapped, never copied); empty when the file
// cannot be opened or mapped, or is empty. The pages are read from the disk as they are used.
class TContenuFichierProjete {
 public:
  explicit TContenuFichierProjete(const String& AChemin);
  // The file open on ADescripteur (left open), as it is now.
  explicit TContenuFichierProjete(int ADescripteur);
  ~TContenuFichierProjete();
  TContenuFichierProjete(const TContenuFichierProjete&) = delete;
  TContenuFichierProjete& operator=(const TContenuFichierProjete&) = delete;

  bool Projete() const { return FAdresse != nullptr; }
  std::span<const unsigned char> Octets() const {
    return {static_cast<const unsigned char*>(FAdresse), FTaille};
  }
  // The pages wholly within [ADebut, AFin) no longer held by the process (they count in its
  // resident memory while mapped): read from the file again if used. The content is unchanged.
  void Relacher(std::size_t ADebut, std::size_t AFin) const noexcept;

 private:
  void Projeter(int ADescripteur);

  void* FAdresse = nullptr;
  std::size_t FTaille = 0;
};

// A read of a file's mapped content, front to back, that lets go of the pages behind it as it
// goes (every TRelachementProjete::KPasRelache bytes read): a file of hundreds of megabytes read once adds to the
// process's resident memory only the last step's pages, not the whole file. A seek back reads the
// file's pages again.
class TFluxContenuProjete : public TFluxOctetsLus {
  DECLARE_CLASS(TFluxContenuProjete, TFluxOctetsLus)

 public:
  // AContenu is mapped and outlives the stream.
  explicit TFluxContenuProjete(const TContenuFichierProjete& AContenu);

  Int64 Read(void* ABuffer, Int64 ACount) override;

 private:
  TRelachementProjete FRelachement;
};
