#include "store/fichier/JournalNetBase.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <system_error>
#include <thread>

#include "foundation/chiffrement/Hachage.h"
#include "foundation/support/EcritureSiDifferente.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Format.h"
#include "foundation/support/RemplacementFichier.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "store/netbase/NetException.h"

RESOURCESTRING(JournalNetBase_RS_EcritureImpossible_S, u"Erreur sur écriture du journal %s");

namespace {

constexpr Cardinal kMarqueJournal = 0x31424E4A;        // "JNB1"
constexpr Cardinal kMarqueEnregistrement = 0x47524E45;  // "ENRG"

void Poser32(TBytes& AOctets, std::size_t APosition, Cardinal AValeur) {
  for (int i = 0; i < 4; ++i) AOctets[APosition + i] = Byte(AValeur >> (8 * i));
}

Cardinal Lire32(const Byte* AOctets) {
  return Cardinal(AOctets[0]) | Cardinal(AOctets[1]) << 8 | Cardinal(AOctets[2]) << 16 | Cardinal(AOctets[3]) << 24;
}

// The header of a record of those bytes.
TBytes EnteteEnregistrement(std::span<const Byte> AContenu) {
  TBytes entete(TJournalNetBase::kTailleEnteteEnregistrement);
  Poser32(entete, 0, kMarqueEnregistrement);
  Poser32(entete, 4, static_cast<Cardinal>(AContenu.size()));
  const TEmpreinteSha256 empreinte = CalculerSha256Tampon(AContenu.data(), AContenu.size());
  std::memcpy(entete.data() + 8, empreinte.data(), 8);
  return entete;
}

[[noreturn]] void LeverEchec(const String& AJournal, const String& ACause) {
  Ref<IResultat> r = CreerResultat<TErreur>(Format(JournalNetBase_RS_EcritureImpossible_S.Texte(), {AJournal}));
  r->AjouterResultat(CreerResultat<TErreur>(ACause));
  throw EExceptionEcritureFichierPhysique(r);
}

[[noreturn]] void LeverEchec(const String& AJournal, int ACode) { LeverEchec(AJournal, SysErrorMessage(ACode)); }

// Room for ATaille bytes in new blocks of the file system of the path: the blocks its user may
// take (all the free ones for root).
bool PlacePour(const String& AChemin, Int64 ATaille) {
  struct statvfs infos {};
  if (::statvfs(Utf8Encode(AChemin).c_str(), &infos) != 0) return true;  // the write will tell
  const unsigned long long blocs = ::geteuid() == 0 ? infos.f_bfree : infos.f_bavail;
  return static_cast<unsigned long long>(ATaille) <= blocs * infos.f_frsize;
}

}  // namespace

namespace {

// The digest of bytes, the pages of their mapping (if any) let go as they are hashed: a file of
// hundreds of megabytes hashed through its mapping would otherwise stay resident whole until the
// mapping goes. AContinuer, asked after each step, may stop it (no digest then).
std::optional<std::array<Byte, 32>> Empreinte(std::span<const Byte> AOctets, const TContenuFichierProjete* AProjete,
                                              const std::function<bool()>& AContinuer = {}) {
  struct TArret {};
  TRelachementProjete relachement(AProjete);
  try {
    const TEmpreinteSha256 e = CalculerSha256ParMorceaux(
        AOctets.data(), AOctets.size(), TRelachementProjete::KPasRelache, [&](std::size_t, std::size_t AFin) {
          relachement.Lacher(static_cast<Int64>(AFin));
          if (AContinuer && !AContinuer()) throw TArret{};
        });
    std::array<Byte, 32> empreinte{};
    std::memcpy(empreinte.data(), e.data(), empreinte.size());
    return empreinte;
  } catch (const TArret&) {
    return std::nullopt;
  }
}

// The device and inode of an open file ({} when unknown).
std::pair<dev_t, ino_t> IdentiteFichier(int ADescripteur) {
  struct stat etat {};
  if (ADescripteur < 0 || ::fstat(ADescripteur, &etat) != 0) return {};
  return {etat.st_dev, etat.st_ino};
}

}  // namespace

// A digest made on a thread of its own over a mapping of its own. What the thread could not make
// (the provider failed) is made again by the one who waits for it, so that the failure is his.
struct TJournalNetBase::TCalculEmpreinte {
  TContenuFichierProjete Contenu;
  std::size_t Taille;
  std::atomic<bool> Arret{false};
  std::optional<std::array<Byte, 32>> Resultat;  // written by the thread before it ends
  std::thread Fil;

  TCalculEmpreinte(int ADescripteur, std::size_t ATaille) : Contenu(ADescripteur), Taille(ATaille) {}
  // The digest of the first ATaille bytes of the file open, begun; none when the file cannot be
  // mapped or no thread be had.
  static std::unique_ptr<TCalculEmpreinte> Lance(int ADescripteur, std::size_t ATaille) {
    auto calcul = std::make_unique<TCalculEmpreinte>(ADescripteur, ATaille);
    return calcul->Lancer() ? std::move(calcul) : nullptr;
  }
  bool Lancer() {
    if (!Contenu.Projete() || Contenu.Octets().size() < Taille) return false;
    try {
      Fil = std::thread([this] {
        try {
          Resultat = Empreinte(Contenu.Octets().first(Taille), &Contenu, [this] { return !Arret.load(); });
        } catch (...) {
          // Made again by the one who waits.
        }
      });
    } catch (const std::system_error&) {
      return false;
    }
    return true;
  }
  std::array<Byte, 32> Attendre() {
    if (Fil.joinable()) Fil.join();
    if (!Resultat) Resultat = Empreinte(Contenu.Octets().first(Taille), &Contenu);
    return *Resultat;
  }
  ~TCalculEmpreinte() {
    Arret = true;
    if (Fil.joinable()) Fil.join();
  }
};

TJournalNetBase::TJournalNetBase() = default;

TJournalNetBase::~TJournalNetBase() = default;

void TJournalNetBase::AbandonnerEmpreinte() { FCalcul.reset(); }

void TJournalNetBase::SuivreFichier(const String& ANomFichier, std::span<const Byte> AOctets,
                                    const TContenuFichierProjete* AProjete, int ADescripteur) {
  Fermer();
  AbandonnerEmpreinte();
  FEmpreinte.reset();
  FTaille = 0;
  FNomFichier = ANomFichier;
  // The digest begun before the read serves only the same file and size; else, from a large file's
  // descriptor, one is begun now.
  std::unique_ptr<TCalculEmpreinte> calcul = std::move(FCalculAnticipe);
  if (calcul && (calcul->Taille != AOctets.size() || IdentiteFichier(ADescripteur) != FFichierAnticipe)) calcul.reset();
  if (!calcul && ADescripteur >= 0 && AOctets.size() >= KTailleEmpreinteDifferee)
    calcul = TCalculEmpreinte::Lance(ADescripteur, AOctets.size());
  if (calcul) {
    FCalcul = std::move(calcul);
    FEmpreinte.emplace(static_cast<Int64>(AOctets.size()), std::array<Byte, 32>{});
    return;
  }
  FEmpreinte.emplace(static_cast<Int64>(AOctets.size()), *Empreinte(AOctets, AProjete));
}

void TJournalNetBase::AnticiperEmpreinte(int ADescripteur, std::size_t ATaille) {
  FCalculAnticipe.reset();
  const std::pair<dev_t, ino_t> fichier = IdentiteFichier(ADescripteur);
  if (ADescripteur < 0 || ATaille < KTailleEmpreinteDifferee || fichier == std::pair<dev_t, ino_t>{}) return;
  FCalculAnticipe = TCalculEmpreinte::Lance(ADescripteur, ATaille);
  FFichierAnticipe = fichier;
}

void TJournalNetBase::OublierEmpreinteAnticipee() { FCalculAnticipe.reset(); }

void TJournalNetBase::SuivreFichier(const String& ANomFichier) {
  TFichierPosix fichier;
  if (!fichier.EssayerOuvrir(ANomFichier, TFichierPosix::foLecture)) {
    // Gone or unreadable: the journal follows an empty file, as an unmapped one.
    SuivreFichier(ANomFichier, {});
    return;
  }
  const TContenuFichierProjete contenu(fichier.Descripteur());
  SuivreFichier(ANomFichier, contenu.Octets(), &contenu, fichier.Descripteur());
}

TBytes TJournalNetBase::Entete() {
  if (FCalcul) {
    const std::unique_ptr<TCalculEmpreinte> calcul = std::move(FCalcul);
    try {
      FEmpreinte->second = calcul->Attendre();
    } catch (...) {
      // No digest: the journal is given up (the next commit writes the whole file).
      FEmpreinte.reset();
      throw;
    }
  }
  TBytes entete(kTailleEntete, 0);
  Poser32(entete, 0, kMarqueJournal);
  const auto taille = static_cast<std::uint64_t>(FEmpreinte->first);
  Poser32(entete, 8, static_cast<Cardinal>(taille));
  Poser32(entete, 12, static_cast<Cardinal>(taille >> 32));
  std::memcpy(entete.data() + 16, FEmpreinte->second.data(), 32);
  return entete;
}

std::vector<TBytes> TJournalNetBase::Lire(bool AEcriture) {
  std::vector<TBytes> enregistrements;
  Fermer();
  FTaille = 0;
  if (!FEmpreinte) return enregistrements;
  const String nom = NomJournal(FNomFichier);
  const std::string chemin = Utf8Encode(nom);
  if (::access(chemin.c_str(), F_OK) != 0) return enregistrements;
  Int64 finSaine = 0;
  Int64 taille = 0;
  {
    const TContenuFichierProjete contenu(nom);
    const std::span<const Byte> octets = contenu.Octets();
    taille = static_cast<Int64>(octets.size());
    const TBytes entete = Entete();
    const bool suit = octets.size() >= entete.size() && std::equal(entete.begin(), entete.end(), octets.begin());
    if (!suit) {
      // Made for another state of the file (or cut short before its first record): obsolete.
      if (AEcriture) ::unlink(chemin.c_str());
      return enregistrements;
    }
    std::size_t p = entete.size();
    while (octets.size() - p >= std::size_t(kTailleEnteteEnregistrement)) {
      const Byte* e = octets.data() + p;
      const std::size_t longueur = Lire32(e + 4);
      if (Lire32(e) != kMarqueEnregistrement || longueur > octets.size() - p - kTailleEnteteEnregistrement) break;
      const std::span<const Byte> contenuEnregistrement(e + kTailleEnteteEnregistrement, longueur);
      const TBytes attendu = EnteteEnregistrement(contenuEnregistrement);
      if (!std::equal(attendu.begin(), attendu.end(), e)) break;
      enregistrements.emplace_back(contenuEnregistrement.begin(), contenuEnregistrement.end());
      p += kTailleEnteteEnregistrement + longueur;
    }
    finSaine = static_cast<Int64>(p);
  }
  if (!AEcriture) return enregistrements;
  if (enregistrements.empty()) {
    ::unlink(chemin.c_str());
    return enregistrements;
  }
  // The next records follow these ones; a record cut short goes (else a read cuts it again).
  FTaille = finSaine - kTailleEntete;
  if (FJournal.EssayerOuvrir(nom, TFichierPosix::foLectureEcriture) && finSaine < taille) {
    try {
      FJournal.Tronquer(finSaine);
      ::fdatasync(FJournal.Descripteur());
    } catch (const Exception&) {
    }
  }
  return enregistrements;
}

void TJournalNetBase::Ajouter(std::span<const Byte> ASections) {
  const String nom = NomJournal(FNomFichier);
  if (!FEmpreinte) LeverEchec(nom, EBADF);
  const TBytes entete = EnteteEnregistrement(ASections);
  const Int64 taille = static_cast<Int64>(entete.size() + ASections.size());
  // Closed with the base file while it holds records: the next ones follow them.
  if (!FJournal.EstOuvert() && FTaille > 0 &&
      (!FJournal.EssayerOuvrir(nom, TFichierPosix::foLectureEcriture) || FJournal.Taille() < kTailleEntete + FTaille)) {
    FJournal.Fermer();
    LeverEchec(nom, EIO);
  }
  if (!FJournal.EstOuvert()) {
    // The first record comes with the header in a new file, which replaces any journal left.
    TRemplacementFichier nouveau(nom);
    const TBytes debut = Entete();
    if (!nouveau.Creer() || !nouveau.Ecrire(debut.data(), static_cast<Int64>(debut.size())) ||
        !nouveau.Ecrire(entete.data(), static_cast<Int64>(entete.size())) ||
        !nouveau.Ecrire(ASections.data(), static_cast<Int64>(ASections.size())) || !nouveau.Valider()) {
      // Renamed into place, but its folder not flushed: the commit fails, its record goes.
      if (nouveau.Remplace()) ::unlink(Utf8Encode(nom).c_str());
      LeverEchec(nom, nouveau.CodeErreur() != 0 ? nouveau.CodeErreur() : EIO);
    }
    // On the disk; the next append opens it again when it cannot be opened now.
    FTaille = taille;
    FJournal.EssayerOuvrir(nom, TFichierPosix::foLectureEcriture);
    return;
  }
  if (!PlacePour(nom, taille)) LeverEchec(nom, ENOSPC);
  const Int64 fin = kTailleEntete + FTaille;
  String cause;
  try {
    FJournal.Positionner(fin);
    FJournal.Ecrire(entete.data(), entete.size());
    FJournal.Ecrire(ASections.data(), ASections.size());
    if (::fdatasync(FJournal.Descripteur()) != 0) cause = SysErrorMessage(errno);
  } catch (const Exception& e) {
    cause = e.Message();
  }
  if (!cause.empty()) {
    // What reached the journal of this append goes.
    try {
      FJournal.Tronquer(fin);
      ::fdatasync(FJournal.Descripteur());
      FJournal.Positionner(fin);
    } catch (const Exception&) {
      // It may be whole on the disk: the journal is given up, and the next commit writes the
      // whole file, which removes it.
      FJournal.Fermer();
      AbandonnerEmpreinte();
      FEmpreinte.reset();
    }
    LeverEchec(nom, cause);
  }
  FTaille += taille;
}

void TJournalNetBase::FichierEcrit(const String& ANomFichier, bool AModifie) {
  Fermer();
  FTaille = 0;
  if (AModifie || !FEmpreinte || FNomFichier != ANomFichier) SuivreFichier(ANomFichier);
  // A journal left (the process stopped before this point) no longer follows the file.
  ::unlink(Utf8Encode(NomJournal(ANomFichier)).c_str());
}

void TJournalNetBase::Fermer() { FJournal.Fermer(); }
