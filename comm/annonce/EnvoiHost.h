#pragma once
// Host announcements (order 6): a process tells the controller what it is (TEnvoiHostClient), the
// controller answers with its own (TEnvoiHostServeur). Binary forms are kept for older peers (the
// server's of 108, 360, 109, 361 and 402 bytes; the client's of 53, 305 and 306 bytes, read only,
// told apart by their size); the current form is an XML document with the root "Root". The answer
// takes the form that matches the peer's (GetVersionDepuisClient).
// Binary short texts are ANSI short strings (a length byte then N bytes): a length byte above N
// raises EConvertError; an XML document that does not load, or a size no form has, reads as False.
#include <vector>

#include "comm/fil/TypesProcess.h"
#include "foundation/serialisation/Version.h"
#include "foundation/support/ClassInfo.h"
#include "foundation/support/Types.h"
#include "foundation/types/TypeInfo.h"

class DomNode;

DECLARE_ENUM(TypePaysDistribution, FRANCE, ITALIE, BELGIQUE, SUISSE, PAYSBAS, ALLEMAGNE, ANGLETERRE, MAROC)
DECLARE_ENUM(TypeVersionHostServeur, VHS_HostServeurOldTL1, VHS_HostServeur1, VHS_HostServeurOldTL, VHS_HostServeur2,
             VHS_HostServeur3, VHS_HostServeur)
DECLARE_ENUM(TypeVersionHostClient, VHC_HostClientOldTL, VHC_HostClientAvant2012, VHC_HostClientAvant2013,
             VHC_HostClient)
DECLARE_ENUM(TypeOptionLancement, OL_MiseAJour)
// A set of launch options, one bit per option.
using TypeOptionsLancement = Byte;
constexpr TypeOptionsLancement OptionLancement(TypeOptionLancement AOption) { return Byte(1u << AOption); }

class TEnvoiHost : public TObject {
  DECLARE_CLASS(TEnvoiHost, TObject)

 public:
  TypeProduitKelvane FGenreProduit = PKV_NONASSIGNE;
  String FNomApplication;
  TypeGenreProcess FGenreProcess = GP_Inconnu;
  TypeVersion FVersion;
  String FStrVersion;
  TypePaysDistribution FPaysDeDistribution = FRANCE;

  // Appends the children of this announcement to the root element.
  virtual void EcrireXml(const DomNode& ARacine) const;
  // Fills the fields from the root's children; True when every required element was found and
  // parsed (the fields found are filled either way).
  virtual bool LireXml(const DomNode& ARacine);

  // The XML form: a UTF-8 document without byte-order mark, declaration then "Root".
  TBytes EnXml() const;
};

class TEnvoiHostServeur : public TEnvoiHost {
  DECLARE_CLASS(TEnvoiHostServeur, TEnvoiHost)

 public:
  String FNomFichier;
  String FHost;
  Word FPortTCP = 0;
  Cardinal FIdentServeurDonnees = 0;
  String FIdentifiantBase;

  // The announcement in that form (texts converted to ANSI and cut in the binary forms).
  TBytes Serialiser(TypeVersionHostServeur AVersion) const;
  static TypeVersionHostServeur GetVersionDepuisClient(TypeVersionHostClient AVersionClient);

  void EcrireXml(const DomNode& ARacine) const override;
  bool LireXml(const DomNode& ARacine) override;
};

class TEnvoiHostClient : public TEnvoiHost {
  DECLARE_CLASS(TEnvoiHostClient, TEnvoiHost)

 public:
  String FHost;
  std::vector<Cardinal> FAdressesIpLocales;  // IPv4 addresses as stored in memory (network order)
  TypeOptionsLancement FOptions = 0;

  // True when the announcement was read completely; AVersion tells the form found.
  bool Deserialiser(const Byte* ABuffer, std::size_t ATaille, TypeVersionHostClient& AVersion);
  bool Deserialiser(const TBytes& ABuffer, TypeVersionHostClient& AVersion) {
    return Deserialiser(ABuffer.data(), ABuffer.size(), AVersion);
  }

  void EcrireXml(const DomNode& ARacine) const override;
  bool LireXml(const DomNode& ARacine) override;
};
