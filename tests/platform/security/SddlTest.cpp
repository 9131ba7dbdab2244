// The access entries of an SDDL text as written, the accounts its SIDs name on this system, and
// whether an account is granted a right.
#include "platform/security/Sddl.h"

#include <grp.h>
#include <gtest/gtest.h>

namespace {

// Gives -1 where the system has no "users" group; the tests then skip the rows for BU or expect a
// refusal.
gid_t GidUtilisateurs() {
  const group* g = ::getgrnam("users");
  return g != nullptr ? g->gr_gid : static_cast<gid_t>(-1);
}

}  // namespace

TEST(Sddl, TheDaclIsReadAsWrittenAndOtherTextsAreRefused) {
  DACL_SDDL d;
  // Each entry reads type; flags; rights; two object fields left empty; SID. The third writes its
  // right as a number, 0x80000000, which is GENERIC_READ, and its IO flag clears PourCetObjet.
  // SIDs are kept as written, so "BU" is not expanded.
  ASSERT_TRUE(LireDaclSddl(u"D:(A;;GX;;;BU)(D;OICI;GA;;;S-1-22-1-1000)(A;IO;0x80000000;;;WD)", d));
  EXPECT_TRUE(d.Presente);
  EXPECT_FALSE(d.Nulle);
  ASSERT_EQ(d.Entrees.size(), 3u);
  EXPECT_FALSE(d.Entrees[0].Refus);
  EXPECT_EQ(d.Entrees[0].Masque, GENERIC_EXECUTE);
  EXPECT_EQ(d.Entrees[0].Sid, "BU");
  EXPECT_TRUE(d.Entrees[1].Refus);
  EXPECT_EQ(d.Entrees[1].Masque, GENERIC_ALL);
  EXPECT_EQ(d.Entrees[1].Sid, "S-1-22-1-1000");
  EXPECT_FALSE(d.Entrees[2].PourCetObjet);
  EXPECT_EQ(d.Entrees[2].Masque, GENERIC_READ);

  // The same d serves every call, so reading has to clear the three entries left by the first
  // text. A null DACL and the empty "D:" both have no entries; Nulle tells them apart, and it
  // matters, since the first grants everything and the second nothing.
  ASSERT_TRUE(LireDaclSddl(u"D:NO_ACCESS_CONTROL", d));
  EXPECT_TRUE(d.Presente && d.Nulle && d.Entrees.empty());
  ASSERT_TRUE(LireDaclSddl(u"O:SYG:BA", d));
  EXPECT_FALSE(d.Presente);
  ASSERT_TRUE(LireDaclSddl(u"D:", d));
  EXPECT_TRUE(d.Presente && d.Entrees.empty());

  // Each text breaks one thing, among them an unknown SID, right or entry type, a missing
  // parenthesis, entries after NO_ACCESS_CONTROL, and a second line. One bad part refuses the
  // whole text.
  for (const char16_t* refuse : {u"D:(A;;GX;;;XX)", u"D:(A;;ZZ;;;BU)", u"D:(X;;GX;;;BU)", u"D:(A;;GX;;;BU",
                                 u"D:NO_ACCESS_CONTROL(A;;GX;;;BU)", u"S:(AU;;GX;;;BU)", u"D:(A;;GX;;;BU)\nD:",
                                 u"D:(A;;GX;;;S-1-22-1-x)", u"nimporte quoi"})
    EXPECT_FALSE(LireDaclSddl(refuse, d)) << std::string(refuse, refuse + std::char_traits<char16_t>::length(refuse));
}

TEST(Sddl, SidsNameTheAccountsOfThisSystem) {
  std::u16string nom, domaine;
  // S-1-22-1-n stands for uid n and S-1-22-2-n for gid n, as in Samba. "BU" is the short form of
  // S-1-5-32-545, so both give the same group.
  const struct {
    const char* Sid;
    const char16_t* Nom;
  } cas[] = {{"BU", u"users"},           {"S-1-5-32-545", u"users"}, {"SY", u"root"},
             {"S-1-22-1-0", u"root"},    {"S-1-22-2-0", u"root"},    {"BA", u"root"},
             {"WD", u"Tout le monde"}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Sid);
    if (std::string(c.Sid).find("545") != std::string::npos || std::string(c.Sid) == "BU")
      if (GidUtilisateurs() == static_cast<gid_t>(-1)) continue;
    ASSERT_TRUE(LookupAccountSidW(c.Sid, nom, domaine));
    EXPECT_EQ(nom, c.Nom);
    EXPECT_EQ(domaine, u"");
  }
  // SIDs without an account here give false instead of a made-up name: an unused uid, a logon
  // type, and a domain account.
  EXPECT_FALSE(LookupAccountSidW("S-1-22-1-3999999999", nom, domaine));
  EXPECT_FALSE(LookupAccountSidW("NU", nom, domaine));
  EXPECT_FALSE(LookupAccountSidW("S-1-5-21-1-2-3-500", nom, domaine));
}

TEST(Sddl, AnAccountIsGrantedWhatTheFirstEntryNamingItDecides) {
  const gid_t utilisateurs = GidUtilisateurs();
  // Each row is asked for GENERIC_EXECUTE, which GX and GA cover but GR and GW do not. Uid 0 gets
  // no special treatment: with an empty DACL or none at all it is refused like the others, and it
  // passes under "SY" only because that SID names it. "BA" matches through group 0.
  const struct {
    const char16_t* Sddl;
    uid_t Uid;
    std::vector<gid_t> Groupes;
    bool Accorde;
  } cas[] = {
      {u"D:(A;;GX;;;S-1-22-1-1000)", 1000, {100}, true},
      {u"D:(A;;GX;;;S-1-22-1-1000)", 1001, {100}, false},
      {u"D:(A;;GX;;;S-1-22-2-4242)", 1001, {100, 4242}, true},
      {u"D:(A;;GA;;;S-1-22-2-4242)", 1001, {4242}, true},
      {u"D:(A;;GR;;;S-1-22-2-4242)", 1001, {4242}, false},
      {u"D:(A;;GW;;;WD)", 1001, {4242}, false},
      {u"D:(A;;GX;;;WD)", 1001, {}, true},
      // A denial met first wins; met after the allowance it is too late.
      {u"D:(D;;GX;;;S-1-22-1-1000)(A;;GX;;;WD)", 1000, {}, false},
      {u"D:(A;;GX;;;WD)(D;;GX;;;S-1-22-1-1000)", 1000, {}, true},
      {u"D:(D;;GA;;;S-1-22-2-7)(A;;GX;;;WD)", 1000, {7}, false},
      // An inherit-only entry says nothing of the object itself.
      {u"D:(A;IO;GX;;;WD)", 1000, {}, false},
      {u"D:(A;;GX;;;SY)", 0, {}, true},
      {u"D:(A;;GX;;;SY)", 1000, {}, false},
      {u"D:(A;;GX;;;BA)", 1000, {0}, true},
      {u"D:NO_ACCESS_CONTROL", 1000, {}, true},
      {u"D:", 0, {0}, false},
      {u"O:SY", 0, {0}, false},
      {u"D:(A;;GX;;;BU)", 1000, {utilisateurs}, utilisateurs != static_cast<gid_t>(-1)},
      {u"D:(A;;GX;;;BU)", 1000, {4242}, false},
  };
  for (const auto& c : cas) {
    const std::u16string sddl = c.Sddl;
    SCOPED_TRACE(std::string(sddl.begin(), sddl.end()) + " uid " + std::to_string(c.Uid));
    DACL_SDDL d;
    ASSERT_TRUE(LireDaclSddl(c.Sddl, d));
    // Entries are taken in order and the first that names the account and covers the right
    // decides. For uid 1000, a denial followed by an allowance for WD refuses; the same two
    // entries swapped grant.
    EXPECT_EQ(DaclSddlAccorde(d, c.Uid, c.Groupes, GENERIC_EXECUTE), c.Accorde);
  }
}
