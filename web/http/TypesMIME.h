#pragma once
// TTypesMIME: the MIME type of a file extension, from a table of main types holding subtypes
// holding extensions, searched in order. TTypesMIMECourants is the program's table.
#include <memory>
#include <string_view>
#include <vector>

#include "foundation/support/Types.h"

class TTypesMIME {
 public:
  class TSousTypeMIME {
   public:
    TSousTypeMIME(String ANom, std::vector<String> AExtensions)
        : FNom(std::move(ANom)), FExtensions(std::move(AExtensions)) {}
    const String& Nom() const { return FNom; }
    // Extensions without their dot, compared ignoring case (locale rules).
    bool ContientLExtension(std::u16string_view AExtension) const;

   private:
    String FNom;
    std::vector<String> FExtensions;
  };

  class TTypeMIMEPrincipal {
   public:
    explicit TTypeMIMEPrincipal(String ANom, std::vector<std::unique_ptr<TSousTypeMIME>> ASousTypes = {})
        : FNom(std::move(ANom)), FSousTypes(std::move(ASousTypes)) {}
    const String& Nom() const { return FNom; }
    void AjouterSousType(std::unique_ptr<TSousTypeMIME> ASousType) { FSousTypes.push_back(std::move(ASousType)); }
    bool SousTypeDeLExtension(std::u16string_view AExtension, const TSousTypeMIME*& ASousType) const;

   private:
    String FNom;
    std::vector<std::unique_ptr<TSousTypeMIME>> FSousTypes;
  };

  explicit TTypesMIME(std::vector<std::unique_ptr<TTypeMIMEPrincipal>> ATypes = {}) : FTypesMIME(std::move(ATypes)) {}
  virtual ~TTypesMIME() = default;

  void AjouterTypeMIME(std::unique_ptr<TTypeMIMEPrincipal> AType) { FTypesMIME.push_back(std::move(AType)); }
  // The first subtype, main type by main type, holding the extension (given without its dot).
  bool GetTypeEtSousTypeMIMEPourLExtension(std::u16string_view AExtension, String& ATypePrincipal,
                                           String& ASousType) const;
  // "main/sub", or C_ApplicationBinary when no subtype holds the extension.
  String StrMIMEPourLExtension(std::u16string_view AExtension) const;

  static String C_ApplicationMsWord() { return u"application/msword"; }
  static String C_ApplicationMsExcel() { return u"application/vnd.ms-excel"; }
  static String C_ApplicationMsPowerPoint() { return u"application/vnd.ms-powerpoint"; }
  static String C_ApplicationJavascript() { return u"application/x-javascript"; }
  static String C_ApplicationJSON() { return u"application/json"; }
  static String C_ApplicationBinary() { return u"application/binary"; }
  static String C_ImageBmp() { return u"image/bmp"; }
  static String C_ImageGif() { return u"image/gif"; }
  static String C_ImageTiff() { return u"image/tiff"; }
  static String C_ImagePng() { return u"image/png"; }
  static String C_ImageXIcon() { return u"image/ico"; }
  static String C_TexteCss() { return u"text/css"; }
  static String C_TexteHtml() { return u"text/html"; }
  static String C_TextePlain() { return u"text/plain"; }

 private:
  std::vector<std::unique_ptr<TTypeMIMEPrincipal>> FTypesMIME;
};

// The program's table, built once on first use (thread-safe) and freed at program end.
class TTypesMIMECourants : public TTypesMIME {
 public:
  static const TTypesMIMECourants& Instance();
  static String StrMIMEPourLExtension(std::u16string_view AExtension) {
    return Instance().TTypesMIME::StrMIMEPourLExtension(AExtension);
  }

 private:
  TTypesMIMECourants();
};
