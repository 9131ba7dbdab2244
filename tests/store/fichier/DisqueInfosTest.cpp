// The status of the drive of a path.
#include <gtest/gtest.h>

#include <cerrno>

#include "foundation/support/Exception.h"
#include "store/fichier/DisqueInfos.h"
#include "tests/foundation/DossierTemporaire.h"

namespace {

// Checks how a path is turned into a drive status, and that status into a ready or not ready
// answer. The first test uses real folders, where the folder part of the path decides and the file
// itself need not exist. The second feeds system error codes straight to the mapping, without
// touching the disk.
class DisqueInfos : public DossierTemporaire {};

TEST_F(DisqueInfos, UnDossierAbsentNEstPasPretUnDossierVideOuPleinLEst) {
  String message;
  EXPECT_EQ(TDisqueInfos::GetStatutDisque(Chemin("absent/base.dat"), &message, false), DS_PathNotFound);
  EXPECT_FALSE(TDisqueInfos::LeDisqueEstPret(Chemin("absent/base.dat"), nullptr, false));
  // The message joins the system's text for ENOENT to the folder that was looked for, with its
  // final slash, and leaves out base.dat.
  EXPECT_EQ(message, SysErrorMessage(ENOENT) + u" (" + Chemin("absent") + u"/)");

  EXPECT_EQ(TDisqueInfos::GetStatutDisque(Chemin("base.dat"), &message, false), DS_DiskIsEmpty);
  // The message still held the earlier error, so a successful call must clear it.
  EXPECT_TRUE(message.empty());
  EXPECT_TRUE(TDisqueInfos::LeDisqueEstPret(Chemin("base.dat"), nullptr, false));
  Poser("autre.dat", "x");
  EXPECT_EQ(TDisqueInfos::GetStatutDisque(Chemin("base.dat"), nullptr, false), DS_DiskHasFiles);
  EXPECT_EQ(TDisqueInfos::GetStatutDisque(Chemin(""), nullptr, true), DS_DiskHasFiles);
}

TEST(DisqueInfosCodes, ChaqueCodeSystemeDonneSonStatutEtSaDisponibilite) {
  struct Cas {
    int Code;
    EDiskStatus Statut;
    bool Pret;
  };
  // Full and ready are compatible: ENOSPC still gives true, whereas a write-protected drive gives
  // false. EBADF stands for the codes that end as unknown, which is not ready.
  for (const Cas& c : {Cas{0, DS_DiskHasFiles, true}, Cas{ENOENT, DS_PathNotFound, false}, Cas{ENOSPC, DS_DiskIsFull, true},
                       Cas{EROFS, DS_DiskIsWriteProtected, false}, Cas{EACCES, DS_DiskIsUnAccessible, false},
                       Cas{ENOMEDIUM, DS_NoDiskInDrive, false}, Cas{EIO, DS_DiskIsCorrupted, false},
                       Cas{ENETUNREACH, DS_NetworkUnReachable, false}, Cas{EBADF, DS_UnKnown, false}}) {
    EXPECT_EQ(TDisqueInfos::StatutDeCode(c.Code), c.Statut) << c.Code;
    EXPECT_EQ(TDisqueInfos::EstPret(c.Statut), c.Pret) << c.Code;
  }
  EXPECT_TRUE(TDisqueInfos::EstPret(static_cast<EDiskStatus>(14)));
  // A missing file leaves the drive ready, unlike the missing path that ENOENT gives above.
  EXPECT_TRUE(TDisqueInfos::EstPret(DS_FileNotFound));
  EXPECT_TRUE(TDisqueInfos::EstPret(DS_Success));
}

}  // namespace
