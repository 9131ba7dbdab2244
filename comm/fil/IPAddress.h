#pragma once
// TIPAddress: an IPv4 address as a socket address stores it (its four bytes in network order, read
// as one little-endian integer), turned into text and read from text for blacklist keys, traces,
// connection logs and settings.
#include <optional>
#include <string_view>

#include "foundation/objets/Interface.h"
#include "foundation/support/ClassInfo.h"
#include "foundation/support/Types.h"

struct IErreur;

class TIPAddress : public TObject {
  DECLARE_CLASS(TIPAddress, TObject)

 public:
  explicit TIPAddress(Integer AAdresse) : FAddress(AAdresse) {}

  static TIPAddress Any() { return TIPAddress(0); }
  static TIPAddress Loopback();
  // Spaces are removed; "255.255.255.255" written exactly so is the broadcast address; any other
  // text is read as the standard dotted forms (one to four parts, decimal, octal with a leading 0,
  // hexadecimal with "0x"). None when the text is not an address.
  static std::optional<TIPAddress> Parse(std::u16string_view AChaine);
  // None on success, else the error "la chaîne %s n'est pas une adresse valide".
  static Ref<IErreur> TryParse(std::u16string_view AChaine);
  static Ref<IErreur> TryParse(std::u16string_view AChaine, String& AIPFormattee);

  // Dotted decimal.
  String ToString() const { return EnChaine(FAddress); }
  static String EnChaine(Integer AAdresse);
  Integer GetAddressBytes() const { return FAddress; }
  Integer AddressFamily() const { return FAddressFamily; }

  friend bool operator==(const TIPAddress& A, const TIPAddress& B) { return A.FAddress == B.FAddress; }

 private:
  Integer FAddress;
  Integer FAddressFamily = 2;  // AF_INET
};
