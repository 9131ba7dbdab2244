/*
 * Checks that security descriptors written as SDDL text turn into the expected owner, group and
 * POSIX access lists, and that real files take them and give them back unchanged. Convertir parses
 * the text into a descriptor, and Texte turns a resulting list into a short string, so a failed
 * comparison shows both lists in readable form. The tests on files apply a parsed descriptor to a
 * file and a folder, read it back into a second one and compare the two. Their fixture gives each
 * of them a fresh temporary folder that is removed afterwards.
 */
#include "platform/security/SecurityDescriptor.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The access list in the short text of POSIX ACLs ("u::rwx,u:0:r--,g::...,m::...,o::...").
std::string Texte(const ACL& AAcl) {
  // Entries are printed in list order, so comparing two strings checks the order too. The owner
  // reads "u::rwx", while user 0 reads "u0:rwx", its number standing right after the letter.
  std::string t;
  for (const ENTREE_ACL& e : AAcl.Entrees) {
    if (!t.empty()) t += ',';
    switch (e.Type) {
      case TypeEntreeAcl::Proprietaire: t += "u:"; break;
      case TypeEntreeAcl::Utilisateur: t += "u" + std::to_string(e.Id); break;
      case TypeEntreeAcl::GroupeProprietaire: t += "g:"; break;
      case TypeEntreeAcl::Groupe: t += "g" + std::to_string(e.Id); break;
      case TypeEntreeAcl::Masque: t += "m:"; break;
      case TypeEntreeAcl::Autres: t += "o:"; break;
    }
    t += ':';
    t += (e.Droits & DROIT_LECTURE) ? 'r' : '-';
    t += (e.Droits & DROIT_ECRITURE) ? 'w' : '-';
    t += (e.Droits & DROIT_EXECUTION) ? 'x' : '-';
  }
  return t;
}

bool Convertir(const char16_t* ASddl, SECURITY_DESCRIPTOR& ADescripteur) {
  return ConvertStringSecurityDescriptorToSecurityDescriptorW(ASddl, SDDL_REVISION_1, &ADescripteur);
}

TEST(DescripteurSddl, TheProgramsTextsGiveTheirPosixAccessLists) {
  struct Cas {
    const char16_t* Sddl;
    const char* Acces;
    const char* ParDefaut;
  };
  // A grant to WD or BU fills the owner, group and other classes alike. A named user or group
  // brings a mask, here the union of the group-class rights. In the deny case, 1234 gets rwx less
  // w, hence r-x. An entry marked IO shows up in the default list alone, and RCSD holds none of
  // the three rights, so the group stays at ---.
  const Cas cas[] = {
      {u"D:(A;;GA;;;WD)", "u::rwx,g::rwx,o::rwx", ""},
      {u"D:(A;;GX;;;BU)", "u::--x,g::--x,o::--x", ""},
      {u"D:", "u::---,g::---,o::---", ""},
      {u"D:AR", "u::---,g::---,o::---", ""},
      // Network logons have no local counterpart: only everyone's grant is left.
      {u"D:(D;;GA;;;NU)(A;;GA;;;WD)", "u::rwx,g::rwx,o::rwx", ""},
      {u"D:AI(A;;GA;;;SY)(A;;GA;;;BA)(A;;GR;;;BU)", "u::r--,u0:rwx,g::r--,g0:rwx,m::rwx,o::r--", ""},
      {u"D:(A;;GXGW;;;BU)", "u::-wx,g::-wx,o::-wx", ""},
      {u"D:(A;;0x80000000;;;WD)(A;;0x1F01FF;;;OW)", "u::rwx,g::r--,o::r--", ""},
      // A deny takes away from everyone's grant for the principal it names.
      {u"D:(D;;GW;;;S-1-22-1-1234)(A;;GA;;;WD)", "u::rwx,u1234:r-x,g::rwx,m::rwx,o::rwx", ""},
      {u"D:P(A;OICI;GA;;;OW)(A;OICIIO;GR;;;S-1-22-2-50)(A;;RCSD;;;CG)",
       "u::rwx,g::---,o::---", "u::rwx,g::---,g50:r--,m::r--,o::---"},
  };
  // The u16 text goes through fs::path because a path can be streamed into the failure message.
  for (const Cas& c : cas) {
    SECURITY_DESCRIPTOR sd;
    ASSERT_TRUE(Convertir(c.Sddl, sd)) << fs::path(std::u16string(c.Sddl));
    EXPECT_TRUE(sd.DaclPresente);
    EXPECT_FALSE(sd.DaclNulle);
    EXPECT_EQ(Texte(sd.Dacl), c.Acces) << fs::path(std::u16string(c.Sddl));
    EXPECT_EQ(Texte(sd.DaclParDefaut), c.ParDefaut) << fs::path(std::u16string(c.Sddl));
  }
}

TEST(DescripteurSddl, OwnerGroupAndNullDacl) {
  SECURITY_DESCRIPTOR sd;
  ASSERT_TRUE(Convertir(u"O:S-1-22-1-1000G:S-1-22-2-1001D:NO_ACCESS_CONTROL", sd));
  EXPECT_TRUE(sd.ProprietairePresent);
  EXPECT_EQ(sd.Proprietaire, 1000u);
  EXPECT_TRUE(sd.GroupePresent);
  EXPECT_EQ(sd.Groupe, 1001u);
  bool presente = false;
  // Starts out non-null, so the null checked below must have been written by the call: the list is
  // present, yet null.
  const ACL* dacl = &sd.Dacl;
  ASSERT_TRUE(GetSecurityDescriptorDacl(&sd, &presente, &dacl, nullptr));
  EXPECT_TRUE(presente);
  EXPECT_EQ(dacl, nullptr);

  // The same descriptor is filled again: the access list of the first text must be gone, not
  // merged. SY and BA both become id 0.
  ASSERT_TRUE(Convertir(u"O:SYG:BA", sd));
  EXPECT_EQ(sd.Proprietaire, 0u);
  EXPECT_EQ(sd.Groupe, 0u);
  EXPECT_FALSE(sd.DaclPresente);
}

TEST(DescripteurSddl, TextsOutsideTheSubsetAreRefusedAndLeaveTheDescriptorAlone) {
  SECURITY_DESCRIPTOR sd;
  ASSERT_TRUE(Convertir(u"D:(A;;GR;;;WD)", sd));
  const SECURITY_DESCRIPTOR avant = sd;
  // Some of these parse but cannot be held: 99999999999 exceeds a 32-bit id, and O:SYO:SY names
  // the owner twice.
  for (const char16_t* t : {u"X", u"D", u"D:(A;;GA;;;ZZ)", u"D:(Q;;GA;;;WD)", u"D:(A;;GA;;;WD",
                            u"D:(A;;GA;;;WD)x", u"D:(A;XX;GA;;;WD)", u"D:(A;;ZZ;;;WD)", u"D:(A;;0x;;;WD)",
                            u"D:(A;;GA;;;WD;)", u"D:(A;;GA;guid;;WD)", u"D:NO_ACCESS_CONTROL(A;;GA;;;WD)",
                            u"O:WD", u"G:SY", u"O:SYO:SY", u"D:D:", u"D:(A;;GA;;;S-1-22-1-99999999999)",
                            u"D:(A;;GA;;;WD)é"}) {
    errno = 0;
    EXPECT_FALSE(Convertir(t, sd)) << fs::path(std::u16string(t));
    EXPECT_EQ(errno, EINVAL) << fs::path(std::u16string(t));
  }
  // errno still holds EINVAL from the loop, so ENOTSUP can only come from this call.
  EXPECT_FALSE(Convertir(u"D:(A;;GA;;;WD)S:(AU;SA;GA;;;WD)", sd));
  EXPECT_EQ(errno, ENOTSUP);
  EXPECT_EQ(sd, avant);
}

class DescripteurFichier : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the folder is
    // known only after the call.
    std::string modele = (fs::temp_directory_path() / "solvaraSdXXXXXX").string();
    ASSERT_NE(mkdtemp(modele.data()), nullptr);
    FDossier = modele;
  }
  void TearDown() override { fs::remove_all(FDossier); }
  fs::path FDossier;
};

TEST_F(DescripteurFichier, ADescriptorAppliedToAFileOrAFolderIsReadBackEqual) {
  const fs::path fichier = FDossier / "f";
  std::ofstream(fichier) << "x";
  const fs::path dossier = FDossier / "d";
  fs::create_directory(dossier);
  // The process's own ids, since giving a file to another user needs privileges.
  const std::u16string uid = u"S-1-22-1-" + fs::path(std::to_string(geteuid())).u16string();
  const std::u16string gid = u"S-1-22-2-" + fs::path(std::to_string(getegid())).u16string();
  const std::u16string textes[] = {
      u"D:(A;;GA;;;OW)(A;;GR;;;WD)",
      u"D:AI(A;;GA;;;SY)(A;;GA;;;BA)(A;;GR;;;BU)",
      u"D:",
      u"O:" + uid + u"G:" + gid + u"D:P(A;OICI;GA;;;OW)(A;OICIIO;GR;;;S-1-22-2-50)",
  };
  const SECURITY_INFORMATION tout = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
  for (const fs::path& cible : {fichier, dossier}) {
    for (const std::u16string& t : textes) {
      SECURITY_DESCRIPTOR sd;
      ASSERT_TRUE(Convertir(t.c_str(), sd));
      // Only folders can carry a default access list, so a file is expected to read back without
      // one.
      if (!fs::is_directory(cible)) sd.DaclParDefaut = ACL{};
      // Owner and group are requested only when the text names them; otherwise the descriptor read
      // back would hold parts that sd lacks and the comparison would fail.
      const SECURITY_INFORMATION parties = sd.ProprietairePresent ? tout : DACL_SECURITY_INFORMATION;
      ASSERT_TRUE(SetFileSecurityW(cible.u16string().c_str(), parties, &sd)) << strerror(errno);
      SECURITY_DESCRIPTOR relu;
      ASSERT_TRUE(GetFileSecurityW(cible.u16string().c_str(), parties, &relu));
      EXPECT_EQ(relu, sd) << cible << " " << fs::path(t) << ": " << Texte(relu.Dacl) << " / " << Texte(relu.DaclParDefaut);
    }
  }
  // The mode follows the access list.
  SECURITY_DESCRIPTOR sd;
  ASSERT_TRUE(Convertir(u"D:(A;;GA;;;OW)(A;;GR;;;WD)", sd));
  ASSERT_TRUE(SetFileSecurityW(fichier.u16string().c_str(), DACL_SECURITY_INFORMATION, &sd));
  struct stat st{};
  ASSERT_EQ(stat(fichier.c_str(), &st), 0);
  // The owner's rwx gives 7, and everyone's r gives 4 to both group and others.
  EXPECT_EQ(st.st_mode & 0777, 0744u);
}

TEST_F(DescripteurFichier, AMissingFileFailsWithItsSystemError) {
  SECURITY_DESCRIPTOR sd;
  ASSERT_TRUE(Convertir(u"D:(A;;GA;;;WD)", sd));
  const std::u16string absent = (FDossier / "absent").u16string();
  errno = 0;
  EXPECT_FALSE(SetFileSecurityW(absent.c_str(), DACL_SECURITY_INFORMATION, &sd));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(GetFileSecurityW(absent.c_str(), DACL_SECURITY_INFORMATION, &sd));
}

}  // namespace
