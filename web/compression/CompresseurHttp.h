#pragma once
// HTTP response compression: the codings a client accepts (Accept-Encoding read as RFC 9110
// says: items at ",", parameters at ";", blanks allowed around both and around "="), the
// compressors, and the manager that chooses between them, the identity coding and refusal. The
// only compressor is "deflate" over zlib, in the zlib format (RFC 1950) that clients decode,
// refused to two old browser families. Main thread only; no zlib header here.
#include <cstddef>
#include <memory>
#include <vector>

#include "foundation/objets/ObjetInterfacable.h"
#include "foundation/support/Types.h"

class TStream;
class TMemoryStream;
struct IConnexionHttp;

class TFormatCompressionHttp : public TObject {
  DECLARE_CLASS(TFormatCompressionHttp, TObject)

 public:
  TFormatCompressionHttp(String ANom, double APoids) : FNom(std::move(ANom)), FPoids(APoids) {}
  const String& Nom() const { return FNom; }
  double Poids() const { return FPoids; }

 private:
  String FNom;
  double FPoids;
};

// Highest weight first; equal weights keep the order of the header.
class TListeFormatsCompressionHttp {
 public:
  // Bounds of a header that is read: longer, or naming more codings, it stands for the identity
  // coding alone (weight 1), so that no client makes the choice cost more than a few codings.
  static constexpr std::size_t CLongueurMax = 1024;
  static constexpr std::size_t CNombreMax = 32;

  // The entry goes before the first entry of lower weight.
  void Inserer(std::unique_ptr<TFormatCompressionHttp> AFormat);
  // An entry of that name, ignoring case.
  bool Contient(const String& ANom) const;
  int Nombre() const { return static_cast<int>(FFormats.size()); }
  const TFormatCompressionHttp& Element(int AIndice) const { return *FFormats[static_cast<std::size_t>(AIndice)]; }

  // The codings of an Accept-Encoding text; "identity" is added with half the lowest positive
  // weight when neither it nor "*" is named. A weight that is not a number counts as 1. Past the
  // bounds above: "identity" alone.
  static std::unique_ptr<TListeFormatsCompressionHttp> GetFormatsCompressionAcceptes(const String& AAcceptEncoding);

 private:
  // Stable: equal weights keep their order.
  void Trier();

  std::vector<std::unique_ptr<TFormatCompressionHttp>> FFormats;
};

struct ICompresseurHttp : IInterface {
  DECLARE_IID(ICompresseurHttp, "{1FA5FC8D-A3C6-46DD-BABD-8DDBFF95BA0B}")
  virtual bool Accepte(const String& ANom, const String& AUserAgent) = 0;
  // Whether "*" may stand for this compressor's coding.
  virtual bool AccepteJoker(const TListeFormatsCompressionHttp& AListe, const String& AUserAgent) = 0;
  virtual void CompresserTexte(String& ATexte) = 0;
  virtual void CompresserOctets(TBytes& AOctets) = 0;
};

class TCompresseurHttp : public TObjetInterfacable, public ICompresseurHttp {
  DECLARE_CLASS(TCompresseurHttp, TObjetInterfacable)
  INTERFACES(TCompresseurHttp, TObjetInterfacable, ICompresseurHttp)

 public:
  TCompresseurHttp() : TObjetInterfacable(true) {}
  bool Accepte(const String&, const String&) override { return false; }
  // False as soon as the client named a coding this compressor accepts (other than "*").
  bool AccepteJoker(const TListeFormatsCompressionHttp& AListe, const String& AUserAgent) override;
  void CompresserTexte(String&) override {}
  void CompresserOctets(TBytes&) override {}
};

class TZCompresseurHttp : public TCompresseurHttp {
  DECLARE_CLASS(TZCompresseurHttp, TCompresseurHttp)

 public:
  // "deflate" (ignoring case) and "*", except for user agents holding "MSIE 6.0" or Safari's
  // "Version/4".
  bool Accepte(const String& ANom, const String& AUserAgent) override;
  // The UTF-16 bytes of the text compressed, stored two bytes a character (an odd last byte
  // padded with 0).
  void CompresserTexte(String& ATexte) override;
  // zlib format, level 1, in one call over a buffer sized in advance. Raises Exception
  // "Erreur de compression." when zlib fails.
  void CompresserOctets(TBytes& AOctets) override;

 private:
  // The last user agent looked at, and whether it is refused: a request asks about every coding
  // with the same one, lowered once.
  String FAgent;
  bool FAgentLu = false;
  bool FAgentRefuse = false;
};

class TGestionnaireCompresseursHttp : public TObject {
  DECLARE_CLASS(TGestionnaireCompresseursHttp, TObject)

 public:
  void AjouterCompresseur(Ref<ICompresseurHttp> ACompresseur) { FCompresseurs.push_back(std::move(ACompresseur)); }
  void Vider() { FCompresseurs.clear(); }
  bool Actif() const { return FActif; }
  void SetActif(bool AActif) { FActif = AActif; }

  // The body to send for the input, from its start, in AFlux (always created, the caller's).
  // False: no acceptable coding (406). ACompresse and ANomCodage tell what was done.
  bool CompresserStream(TStream& AEntree, std::unique_ptr<TMemoryStream>& AFlux, bool& ACompresse, String& ANomCodage,
                        IConnexionHttp* AConnexion);

 private:
  std::vector<Ref<ICompresseurHttp>> FCompresseurs;
  bool FActif = true;
};
