/*
 * Turns a skin into bytes and back in two layers: a binary content of names, typed values and PNG
 * pictures, and the zlib stream around it. Loading inflates the whole content first and only then
 * parses it through TLecteur, whose position supplies the offsets in error messages. Saving runs
 * the other way, through TEcrivain and then compression. The writing and reading functions mirror
 * each other field by field, so a change to one needs the same change in the other.
 */
#include "platform/skinpack/SkinStream.h"

#include <zlib.h>

#include <cstring>

namespace {

constexpr char KSignature[4] = {'S', 'V', 'S', 'K'};
constexpr int KCoteMaxImageSkin = 4096;
// This is tighter than the side limit alone: 4096 x 1024 just fits, while 4096 x 1025 is refused
// although both sides are allowed.
constexpr int64_t KPixelsMaxImageSkin = int64_t(2048) * 2048;
// These numbers are stored in the stream as the type byte; renumbering them would make existing
// skins unreadable.
enum : uint8_t { KTypeEntier = 1, KTypeRectangle = 2, KTypePoint = 3, KTypeTexte = 4 };

// Each code unit outside ASCII becomes one '?', so a surrogate pair gives two. The result serves
// only as the name handed to LoadFromBytes; the stored picture name stays intact.
std::string Utf8(const std::u16string& ATexte) {
  std::string resultat;
  for (char16_t c : ATexte) resultat += c < 0x80 ? char(c) : '?';
  return resultat;
}

// A forward cursor over bytes it does not own: the TOctets must outlive it. Each read calls Exiger
// before it advances, so FPosition never passes the end and the subtraction in Restant cannot
// wrap.
class TLecteur {
 public:
  explicit TLecteur(const TOctets& AOctets) : FOctets(AOctets) {}

  size_t Position() const { return FPosition; }
  size_t Restant() const { return FOctets.size() - FPosition; }

  // Raises when fewer than ATaille bytes remain, naming where the data ends.
  void Exiger(size_t ATaille, const char* AQuoi) const {
    if (ATaille <= Restant()) return;
    throw ESkinInvalide("Flux de skin coupé à l'octet " + std::to_string(FOctets.size()) + " : " + AQuoi + " de " +
                            std::to_string(ATaille) + " octets attendu à l'octet " + std::to_string(FPosition),
                        int64_t(FOctets.size()));
  }
  uint32_t U32(const char* AQuoi) {
    Exiger(4, AQuoi);
    const uint8_t* p = FOctets.data() + FPosition;
    FPosition += 4;
    // The bytes are put together by shifts, least significant first, so the result does not depend
    // on the machine's byte order: 01 02 00 00 reads as 513.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  }
  int32_t I32(const char* AQuoi) { return int32_t(U32(AQuoi)); }
  uint8_t U8(const char* AQuoi) {
    Exiger(1, AQuoi);
    return FOctets[FPosition++];
  }
  std::u16string Texte(const char* AQuoi) {
    const uint32_t longueur = U32(AQuoi);
    // The stored length counts code units, hence the factor 2: a text of 3 units takes 4 + 6
    // bytes. The check comes before the string is allocated.
    Exiger(size_t(longueur) * 2, AQuoi);
    std::u16string texte(longueur, u'\0');
    for (uint32_t i = 0; i < longueur; ++i) texte[i] = char16_t(FOctets[FPosition + 2 * i] | FOctets[FPosition + 2 * i + 1] << 8);
    FPosition += size_t(longueur) * 2;
    return texte;
  }
  TOctets Octets(size_t ATaille, const char* AQuoi) {
    Exiger(ATaille, AQuoi);
    TOctets octets(FOctets.begin() + std::ptrdiff_t(FPosition), FOctets.begin() + std::ptrdiff_t(FPosition + ATaille));
    FPosition += ATaille;
    return octets;
  }
  // Being [[noreturn]], it lets LireValeur end its default case without returning a value.
  [[noreturn]] void Erreur(const std::string& AMessage, size_t APosition) const {
    throw ESkinInvalide(AMessage + " à l'octet " + std::to_string(APosition), int64_t(APosition));
  }

 private:
  const TOctets& FOctets;
  size_t FPosition = 0;
};

// The counterpart of TLecteur: it appends to Octets in the same little-endian layout.
class TEcrivain {
 public:
  TOctets Octets;
  void U32(uint32_t V) {
    for (int i = 0; i < 4; ++i) Octets.push_back(uint8_t(V >> (8 * i)));
  }
  void I32(int32_t V) { U32(uint32_t(V)); }
  void Texte(const std::u16string& T) {
    U32(uint32_t(T.size()));
    for (char16_t c : T) {
      Octets.push_back(uint8_t(c & 0xFF));
      Octets.push_back(uint8_t(c >> 8));
    }
  }
};

void EcrireValeur(TEcrivain& AEcrivain, const TValeurSkin& AValeur) {
  if (const int32_t* entier = std::get_if<int32_t>(&AValeur)) {
    AEcrivain.Octets.push_back(KTypeEntier);
    AEcrivain.I32(*entier);
  } else if (const TRect* r = std::get_if<TRect>(&AValeur)) {
    AEcrivain.Octets.push_back(KTypeRectangle);
    for (int v : {r->Left, r->Top, r->Right, r->Bottom}) AEcrivain.I32(v);
  } else if (const TPoint* p = std::get_if<TPoint>(&AValeur)) {
    AEcrivain.Octets.push_back(KTypePoint);
    AEcrivain.I32(p->X);
    AEcrivain.I32(p->Y);
  } else {
    // The last branch takes what remains as text. If TValeurSkin gained another alternative
    // without a branch of its own, std::get would throw here.
    AEcrivain.Octets.push_back(KTypeTexte);
    AEcrivain.Texte(std::get<std::u16string>(AValeur));
  }
}

TValeurSkin LireValeur(TLecteur& ALecteur) {
  // Taken before the type byte is read, so an unknown type is reported at its own offset and not
  // at the one after it.
  const size_t debut = ALecteur.Position();
  switch (ALecteur.U8("type de valeur")) {
    case KTypeEntier: return ALecteur.I32("nombre");
    case KTypeRectangle: {
      TRect r;
      r.Left = ALecteur.I32("rectangle");
      r.Top = ALecteur.I32("rectangle");
      r.Right = ALecteur.I32("rectangle");
      r.Bottom = ALecteur.I32("rectangle");
      return r;
    }
    case KTypePoint: {
      TPoint p;
      p.X = ALecteur.I32("point");
      p.Y = ALecteur.I32("point");
      return p;
    }
    case KTypeTexte: return ALecteur.Texte("texte");
    default: ALecteur.Erreur("Type de valeur de skin inconnu", debut);
  }
}

}  // namespace

TOctets DecompresserFluxSkin(const TOctets& AOctets) {
  // zlib counts its input in a uInt, so a larger size would be cut by the cast to avail_in.
  if (AOctets.size() > UINT32_MAX) throw ESkinInvalide("Flux de skin trop grand");
  z_stream flux{};
  if (inflateInit(&flux) != Z_OK) throw ESkinInvalide("Décompression du skin impossible");
  // Frees the inflate state on every way out, the throws below included. It is set up only after
  // inflateInit has succeeded.
  struct TFin {
    z_stream& Flux;
    ~TFin() { inflateEnd(&Flux); }
  } fin{flux};
  // The cast is for zlib's non-const input pointer; inflate does not write to the input.
  flux.next_in = const_cast<Bytef*>(AOctets.data());
  flux.avail_in = uInt(AOctets.size());
  TOctets contenu;
  uint8_t morceau[16384];
  int etat = Z_OK;
  while (etat != Z_STREAM_END) {
    flux.next_out = morceau;
    flux.avail_out = sizeof morceau;
    etat = inflate(&flux, Z_NO_FLUSH);
    const size_t produit = sizeof morceau - flux.avail_out;
    // The compressed bytes consumed so far, which is the offset that the errors report.
    const size_t lu = AOctets.size() - flux.avail_in;
    if (etat == Z_NEED_DICT || etat == Z_DATA_ERROR || etat == Z_MEM_ERROR || etat == Z_STREAM_ERROR)
      throw ESkinInvalide("Flux de skin compressé endommagé à l'octet " + std::to_string(lu), int64_t(lu));
    // Tested before the chunk is appended, so contenu never grows past the limit and at most one
    // chunk of 16384 bytes is inflated beyond it.
    if (contenu.size() + produit > TailleMaxContenuSkin)
      throw ESkinInvalide("Flux de skin trop grand (plus de " + std::to_string(TailleMaxContenuSkin) + " octets) à l'octet " +
                              std::to_string(lu),
                          int64_t(lu));
    contenu.insert(contenu.end(), morceau, morceau + produit);
    // Each round offers a fresh output buffer, so a lack of progress means that the input ran out
    // before the stream's end. An empty input also ends here, as cut at byte 0.
    if (etat == Z_BUF_ERROR || (etat == Z_OK && produit == 0 && flux.avail_in == 0))
      throw ESkinInvalide("Flux de skin compressé coupé à l'octet " + std::to_string(AOctets.size()), int64_t(AOctets.size()));
  }
  // The stream must fill the input exactly: if it ends after 90 of 100 bytes, the error names
  // offset 90.
  if (flux.avail_in != 0) {
    const size_t fin = AOctets.size() - flux.avail_in;
    throw ESkinInvalide("Données en trop après le flux de skin compressé à l'octet " + std::to_string(fin), int64_t(fin));
  }
  return contenu;
}

TOctets CompresserFluxSkin(const TOctets& AContenu) {
  // compressBound gives the worst case, so a single call is enough; compress2 then replaces taille
  // with the real size, to which the buffer is trimmed.
  uLongf taille = compressBound(uLong(AContenu.size()));
  TOctets flux(taille);
  if (compress2(flux.data(), &taille, AContenu.data(), uLong(AContenu.size()), Z_BEST_COMPRESSION) != Z_OK)
    throw ESkinInvalide("Compression du skin impossible");
  flux.resize(taille);
  return flux;
}

TOctets EcrireContenuSkin(const TContenuSkin& AContenu) {
  TEcrivain e;
  e.Octets.insert(e.Octets.end(), KSignature, KSignature + 4);
  e.U32(TbsSkinData::VersionFormat);
  e.Texte(AContenu.Nom);
  // Each count or length goes before its items, since the reader needs it to know where they end.
  e.U32(uint32_t(AContenu.Entrees.size()));
  for (const TbsSkinEntry& entree : AContenu.Entrees) {
    e.Texte(entree.ControlName);
    e.U32(uint32_t(entree.Cles.size()));
    for (const auto& [cle, valeur] : entree.Cles) {
      e.Texte(cle);
      EcrireValeur(e, valeur);
    }
  }
  e.U32(uint32_t(AContenu.Images.size()));
  for (const auto& [nom, image] : AContenu.Images) {
    e.Texte(nom);
    const TOctets png = image.SaveToPng();
    e.U32(uint32_t(png.size()));
    e.Octets.insert(e.Octets.end(), png.begin(), png.end());
  }
  // Octets is a member of a local object, which a plain return would copy; the move avoids
  // duplicating the whole content.
  return std::move(e.Octets);
}

TContenuSkin LireContenuSkin(const TOctets& AContenu) {
  TLecteur l(AContenu);
  // memcmp reads four bytes directly, past the cursor's own checks, so their presence is
  // established first. The Octets call below then steps over them.
  l.Exiger(4, "signature");
  if (std::memcmp(AContenu.data(), KSignature, 4) != 0) l.Erreur("Signature de skin absente", 0);
  l.Octets(4, "signature");
  const size_t positionVersion = l.Position();
  const uint32_t version = l.U32("version");
  // Versions from 1 up to the current one are accepted; 0 is refused.
  if (version == 0 || version > TbsSkinData::VersionFormat)
    l.Erreur("Version de skin " + std::to_string(version) + " non prise en charge", positionVersion);
  TContenuSkin contenu;
  contenu.Nom = l.Texte("nom du skin");
  // Counts only bound the loops: each item is read (and checked) before it is kept.
  const uint32_t nombreEntrees = l.U32("nombre d'entrées");
  for (uint32_t i = 0; i < nombreEntrees; ++i) {
    TbsSkinEntry entree;
    entree.ControlName = l.Texte("nom de contrôle");
    const uint32_t nombreCles = l.U32("nombre de clés");
    for (uint32_t k = 0; k < nombreCles; ++k) {
      std::u16string cle = l.Texte("clé");
      entree.Set(cle, LireValeur(l));
    }
    contenu.Entrees.push_back(std::move(entree));
  }
  const uint32_t nombreImages = l.U32("nombre d'images");
  for (uint32_t i = 0; i < nombreImages; ++i) {
    std::u16string nom = l.Texte("nom d'image");
    const uint32_t longueur = l.U32("longueur d'image");
    // The offset of the PNG's first byte, after its length; the picture errors below name it,
    // since the cursor has moved on by then.
    const size_t debut = l.Position();
    const TOctets png = l.Octets(longueur, "image");
    TBitmap image;
    try {
      // Only PNG, and of a skin picture's size: nothing large is decoded on a header's word.
      const TInfoPng info = LireInfoPng(png);
      // The sides are tested before the product, and all of this before LoadFromBytes decodes any
      // pixel.
      if (info.Largeur <= 0 || info.Hauteur <= 0 || info.Largeur > KCoteMaxImageSkin || info.Hauteur > KCoteMaxImageSkin ||
          int64_t(info.Largeur) * info.Hauteur > KPixelsMaxImageSkin)
        l.Erreur("Image de skin trop grande (" + std::to_string(info.Largeur) + " x " + std::to_string(info.Hauteur) + ")", debut);
      image.LoadFromBytes(png, Utf8(nom));
    } catch (const EInvalidGraphic& e) {
      // A decoding failure is turned into ESkinInvalide, so callers get the same exception type
      // and an offset here too.
      l.Erreur(std::string("Image de skin illisible (") + e.what() + ")", debut);
    }
    contenu.Images.emplace_back(std::move(nom), std::move(image));
  }
  if (l.Restant() != 0) l.Erreur("Données en trop après le skin", l.Position());
  return contenu;
}

TOctets EcrireFluxSkin(const TContenuSkin& AContenu) { return CompresserFluxSkin(EcrireContenuSkin(AContenu)); }

TContenuSkin LireFluxSkin(const TOctets& AOctets) { return LireContenuSkin(DecompresserFluxSkin(AOctets)); }
