/*
 * Finds the MIME type of a file extension by walking main types, then their subtypes, then the
 * extensions of each subtype, and stopping at the first match. The program's own table is written
 * as flat rows, which the constructor of TTypesMIMECourants groups into that tree on first use.
 * Lookups are const and leave the tree as it is.
 */
#include "web/http/TypesMIME.h"

#include "foundation/support/String.h"

bool TTypesMIME::TSousTypeMIME::ContientLExtension(std::u16string_view AExtension) const {
  for (const String& e : FExtensions)
    if (AnsiCompareText(e, AExtension) == 0) return true;
  return false;
}

// On success ASousType points into an object owned by this main type, so it must not outlive it;
// on failure it is null.
bool TTypesMIME::TTypeMIMEPrincipal::SousTypeDeLExtension(std::u16string_view AExtension,
                                                          const TSousTypeMIME*& ASousType) const {
  for (const auto& s : FSousTypes)
    if (s->ContientLExtension(AExtension)) {
      ASousType = s.get();
      return true;
    }
  ASousType = nullptr;
  return false;
}

bool TTypesMIME::GetTypeEtSousTypeMIMEPourLExtension(std::u16string_view AExtension, String& ATypePrincipal,
                                                     String& ASousType) const {
  // The order of the main types decides when two of them hold the same extension: the earlier one
  // wins.
  for (const auto& t : FTypesMIME) {
    const TSousTypeMIME* sousType = nullptr;
    if (t->SousTypeDeLExtension(AExtension, sousType)) {
      // A true result guarantees that sousType is set, so it is used without a null test.
      ATypePrincipal = t->Nom();
      ASousType = sousType->Nom();
      return true;
    }
  }
  // The outputs are emptied on failure, so a caller's earlier values do not pass for a result.
  ATypePrincipal.clear();
  ASousType.clear();
  return false;
}

// With the program's table, PDF gives application/pdf, while an extension that is not listed, such
// as xyz, gives application/binary.
String TTypesMIME::StrMIMEPourLExtension(std::u16string_view AExtension) const {
  String principal, sousType;
  if (GetTypeEtSousTypeMIMEPourLExtension(AExtension, principal, sousType)) return principal + u"/" + sousType;
  return C_ApplicationBinary();
}

namespace {

// One row of the flat table: the two names point to string literals, and the extensions are
// strings copied into the tree.
struct TLigneTable {
  const char16_t* Principal;
  const char16_t* SousType;
  std::vector<String> Extensions;
};

// Main types in lookup order, subtypes in order within each. The audio lines hold one extension
// text with its commas, as the table always held them.
const std::vector<TLigneTable>& Table() {
  // Keep the rows of one main type together: the constructor compares a row with the main type
  // before it only, so a stray row would open a second main type of the same name.
  static const std::vector<TLigneTable> table = {
      {u"application", u"msword", {u"doc", u"dot"}},
      {u"application", u"octet-stream", {u"bin", u"class", u"exe"}},
      {u"application", u"pdf", {u"pdf"}},
      {u"application", u"vnd.ms-excel", {u"xla", u"xlc", u"xlm", u"xls", u"xlt", u"xlw"}},
      {u"application", u"vnd.ms-powerpoint", {u"pot", u"pps", u"ppt"}},
      {u"application", u"x-compress", {u"z"}},
      {u"application", u"x-compressed", {u"tgz"}},
      {u"application", u"x-gtar", {u"gtar"}},
      {u"application", u"x-windows-gadget", {u"gadget"}},
      {u"application", u"x-gzip", {u"gz"}},
      {u"application", u"x-javascript", {u"js"}},
      {u"application", u"x-shockwave-flash", {u"swf"}},
      {u"application", u"x-tar", {u"tar"}},
      {u"application", u"zip", {u"zip"}},
      {u"application", u"json", {u"json"}},
      {u"application", u"vnd.wap.wmlc", {u"wmlc"}},
      {u"application", u"vnd.wap.wmlscriptc", {u"wmlscriptc"}},
      {u"audio", u"basic", {u"au, snd"}},
      {u"audio", u"mid", {u"mid, rmi"}},
      {u"audio", u"mpeg", {u"mp3"}},
      {u"audio", u"x-aiff", {u"aif, aifc, aiff"}},
      {u"audio", u"x-mpegurl", {u"m3u"}},
      {u"audio", u"x-pn-realaudio", {u"ra, ram"}},
      {u"audio", u"x-wav", {u"wav"}},
      {u"image", u"bmp", {u"bmp", u"cur"}},
      {u"image", u"gif", {u"gif"}},
      {u"image", u"jpeg", {u"jpe", u"jpeg", u"jpg"}},
      {u"image", u"pipeg", {u"jfif"}},
      {u"image", u"tiff", {u"tif", u"tiff"}},
      {u"image", u"png", {u"png"}},
      {u"image", u"ico", {u"ico"}},
      {u"text", u"css", {u"css"}},
      {u"text", u"html", {u"htm", u"html"}},
      {u"text", u"plain", {u"txt"}},
      {u"text", u"vnd.wap.wml", {u"wml"}},
      {u"text", u"vnd.wap.wmlscript", {u"wmlscript"}},
      {u"video", u"mpeg", {u"mpeg"}},
      {u"video", u"quicktime", {u"quicktime"}},
      {u"video", u"x-msvideo", {u"x-msvideo"}},
      {u"video", u"x-sgi-movie", {u"x-sgi-movie"}},
  };
  return table;
}

}  // namespace

TTypesMIMECourants::TTypesMIMECourants() {
  TTypeMIMEPrincipal* courant = nullptr;
  for (const TLigneTable& l : Table()) {
    // Nom() is a string, so this compares the characters and not the addresses of the literals.
    if (courant == nullptr || courant->Nom() != l.Principal) {
      auto principal = std::make_unique<TTypeMIMEPrincipal>(l.Principal);
      // The plain pointer is taken before ownership moves to the list. It stays valid when the
      // list grows, because the list moves the owning pointers and not the objects.
      courant = principal.get();
      AjouterTypeMIME(std::move(principal));
    }
    courant->AjouterSousType(std::make_unique<TSousTypeMIME>(l.SousType, l.Extensions));
  }
}

const TTypesMIMECourants& TTypesMIMECourants::Instance() {
  // A local static is built by the first caller while concurrent callers wait, and later calls
  // return the same object.
  static const TTypesMIMECourants instance;
  return instance;
}
