#pragma once
// TJournalNetBase: the commits made to a base since its file was last written whole, appended
// beside the file ("<file>.journal"), so that a commit costs one append and one flush instead of
// a whole write. Readers of the base file alone see it as it was last written whole; the base
// itself replays the journal after its file.
//
// Format (little-endian). Header, 48 bytes: u32 0x31424E4A ("JNB1"), u32 0, u64 the size of the
// base file it follows, 32 bytes the SHA-256 of that file. Then one record per commit: u32
// 0x47524E45 ("ENRG"), u32 length L, 8 bytes the start of the SHA-256 of the L bytes, then the L
// bytes: command sections exactly as a base file holds them ("CMD", size, command).
//
// A journal is replayed only over the file it follows (same size and digest): one left behind by
// a whole write whose process did not live to remove it is ignored, and removed by a process
// that may write. A record cut short or whose digest differs (a process stopped during its
// append) ends the journal: it is left out and, with write access, cut off. The journal is made
// with its header and first record in a new file renamed over any older one (never seen half
// made); later records are appended and on the disk before Ajouter returns. Main thread only.
#include <sys/types.h>

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "foundation/support/EcritureSiDifferente.h"
#include "foundation/support/FichierPosix.h"
#include "foundation/support/Types.h"

class TJournalNetBase {
 public:
  static constexpr Integer kTailleEntete = 48;
  static constexpr Integer kTailleEnteteEnregistrement = 16;

  // The journal of the base file of that name.
  static String NomJournal(const String& ANomFichier) { return ANomFichier + u".journal"; }

  TJournalNetBase();
  ~TJournalNetBase();
  TJournalNetBase(const TJournalNetBase&) = delete;
  TJournalNetBase& operator=(const TJournalNetBase&) = delete;

  // The base file now holds these bytes (just read, or written whole): the journal follows it.
  // A journal already open is closed (the next append makes a new one).
  // AProjete: AOctets are the start of that mapping, whose pages are let go once hashed.
  // ADescripteur: the file open, its first bytes AOctets; a large file's digest is then made on a
  // thread of its own, over a mapping of its own, while the caller goes on (a base's load), and
  // awaited only when the journal's header is first needed.
  void SuivreFichier(const String& ANomFichier, std::span<const Byte> AOctets,
                     const TContenuFichierProjete* AProjete = nullptr, int ADescripteur = -1);
  // Files from this size on have their digest made aside.
  static constexpr std::size_t KTailleEmpreinteDifferee = std::size_t(8) << 20;
  // The same from the file on disk.
  void SuivreFichier(const String& ANomFichier);
  // A large file about to be read whole from this descriptor (ATaille bytes): its digest begins
  // now, on a thread of its own, and the SuivreFichier of that file and size that ends the read
  // takes it on (another size, as a file whose torn end is left out, starts over).
  void AnticiperEmpreinte(int ADescripteur, std::size_t ATaille);
  // The digest begun for a read that did not follow the file (it failed): stopped, let go.
  void OublierEmpreinteAnticipee();
  // The records of the journal that follows the file, in order. With AEcriture a torn end is cut
  // off and an obsolete journal removed, and the journal is kept open for the next appends.
  std::vector<TBytes> Lire(bool AEcriture);
  // Appends one record and flushes it to the disk (the first one makes the journal). Refused, with
  // the system's "No space left on device", when the file system could not hold the record in new
  // blocks: a full disk refuses commits whatever room the journal's last block has left. Raises
  // EExceptionEcritureFichierPhysique; nothing of a failed append stays.
  void Ajouter(std::span<const Byte> ASections);
  // Whether it follows the file (known since its last read or whole write) and takes appends.
  bool Utilisable() const { return FEmpreinte.has_value(); }
  // The bytes of the records held (0: no journal).
  Int64 Taille() const { return FTaille; }
  // The file was written whole (AModifie: its bytes changed): the journal it held is obsolete and
  // removed.
  void FichierEcrit(const String& ANomFichier, bool AModifie);
  // Closes the journal with its base file; the records it holds still count, and the next append
  // opens it again to follow them.
  void Fermer();

 private:
  // The header: the file's size and digest (the digest being made aside awaited).
  TBytes Entete();
  // Stops and forgets the digest being made aside, if any.
  void AbandonnerEmpreinte();

  String FNomFichier;
  // The size and digest of the base file, once known (the digest being made aside when FCalcul).
  std::optional<std::pair<Int64, std::array<Byte, 32>>> FEmpreinte;
  struct TCalculEmpreinte;
  std::unique_ptr<TCalculEmpreinte> FCalcul;
  // Begun before the read of the file it is for; its file's device and inode.
  std::unique_ptr<TCalculEmpreinte> FCalculAnticipe;
  std::pair<dev_t, ino_t> FFichierAnticipe{};
  Int64 FTaille = 0;
  TFichierPosix FJournal;
};
