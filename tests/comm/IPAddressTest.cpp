/*
 * Checks how addresses are read from text, their raw 32-bit value and the canonical form they are
 * written in.
 */
#include "comm/fil/IPAddress.h"

#include <gtest/gtest.h>

#include "foundation/serialisation/Resultat.h"
#include "foundation/support/String.h"

namespace {

// A short form lets the last part fill the remaining bytes, so 10.1 is 10.0.0.1. A leading 0 means
// octal, so 010 is 8. A single number is the whole address: 3232235777 is 0xC0A80101, or
// 192.168.1.1.
TEST(IPAddress, ParseTable) {
  struct Cas {
    const char16_t* Texte;
    const char16_t* Attendu;  // none: not an address
  };
  const Cas cas[] = {
      {u" 192.168.0.1 ", u"192.168.0.1"}, {u"192 .168.0. 1", u"192.168.0.1"},
      {u"255.255.255.255", u"255.255.255.255"}, {u"10.1", u"10.0.0.1"},
      {u"0x7f.1", u"127.0.0.1"}, {u"010.0.0.1", u"8.0.0.1"}, {u"3232235777", u"192.168.1.1"},
      {u"300.1.1.1", nullptr}, {u"", nullptr}, {u"abc", nullptr}, {u"1.2.3.4.5", nullptr},
      {u"0xffffffff", nullptr}, {u"1.2.3.é", nullptr},
  };
  for (const Cas& c : cas) {
    const auto a = TIPAddress::Parse(c.Texte);
    if (c.Attendu == nullptr) {
      EXPECT_FALSE(a.has_value()) << Utf8Encode(c.Texte);
    } else {
      ASSERT_TRUE(a.has_value()) << Utf8Encode(c.Texte);
      EXPECT_EQ(a->ToString(), c.Attendu);
    }
  }
}

TEST(IPAddress, RawValueIsTheBytesInNetworkOrder) {
  // The bytes C0 A8 01 0A read as a little-endian integer give 0x0A01A8C0, which is 167880896.
  EXPECT_EQ(TIPAddress::Parse(u"192.168.1.10")->GetAddressBytes(), 167880896);
  EXPECT_EQ(TIPAddress::EnChaine(167880896), u"192.168.1.10");
  EXPECT_EQ(TIPAddress::Loopback().ToString(), u"127.0.0.1");
  EXPECT_EQ(TIPAddress::Any().ToString(), u"0.0.0.0");
  EXPECT_EQ(TIPAddress::Any().AddressFamily(), 2);
}

TEST(IPAddress, TryParseGivesTheCanonicalFormOrAnError) {
  String forme;
  // A null error means success.
  EXPECT_FALSE(TIPAddress::TryParse(u"10.1", forme));
  EXPECT_EQ(forme, u"10.0.0.1");
  Ref<IErreur> e = TIPAddress::TryParse(u"300.1.1.1", forme);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->GetMessage(), S("la chaîne 300.1.1.1 n'est pas une adresse valide"));
  // The failed call leaves the earlier result in place.
  EXPECT_EQ(forme, u"10.0.0.1");
}

}  // namespace
