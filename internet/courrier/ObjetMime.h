#pragma once
// A MIME part: its header lines, a content (a leaf) or child parts (a container with its
// boundary), written as text with its headers folded at "; " and non-ASCII words as RFC 2047
// encoded words. A part owns its children. Main thread or any one thread.
#include <memory>
#include <string_view>
#include <vector>

#include "foundation/conteneurs/TypeListe.h"
#include "foundation/support/Types.h"

// The end of a line in mail texts and SMTP commands.
inline constexpr char16_t CrLf[] = u"\r\n";

class TObjetMime {
 public:
  // The header "Content-Type: " + ATypeMedia, then "Content-Transfer-Encoding: " + ACodage when
  // ACodage is not empty.
  TObjetMime(const String& ATypeMedia, const String& ACodage);
  virtual ~TObjetMime();
  TObjetMime(const TObjetMime&) = delete;
  TObjetMime& operator=(const TObjetMime&) = delete;

  void AjouterEntete(const String& AEntete);
  // A new child part made as the constructor does, appended; owned by this part.
  TObjetMime* AjouterSection(const String& ATypeMedia, const String& ACodage);

  // The MIME text: with AConteneur, "MIME-Version: 1.0" first and the multi-part preamble. A
  // container of one child with ReduireSiUneSeuleSection is written as that child.
  virtual String EnChaine(const std::vector<String>& AEntetesSuplementaires, bool AConteneur) const;

  // Base64 of the bytes, a CR LF after every 76 characters.
  static String EncoderEnBase64(std::string_view AOctets);

  std::vector<String> Entetes() const { return FEntetes.Items(); }
  const String& Contenu() const { return FContenu; }
  void SetContenu(const String& AContenu) { FContenu = AContenu; }
  Integer NombreSections() const { return static_cast<Integer>(FSections.size()); }
  // Raises ERangeError out of range.
  TObjetMime* Section(Integer AIndex) const;
  const String& Separateur() const { return FSeparateur; }
  void SetSeparateur(const String& ASeparateur) { FSeparateur = ASeparateur; }
  bool ReduireSiUneSeuleSection() const { return FReduireSiUneSeuleSection; }
  void SetReduireSiUneSeuleSection(bool AValeur) { FReduireSiUneSeuleSection = AValeur; }

 private:
  TypeListeString FEntetes;
  String FContenu;
  std::vector<std::unique_ptr<TObjetMime>> FSections;
  String FSeparateur;
  bool FReduireSiUneSeuleSection = false;
};

// One header line with its non-ASCII words (and the blanks between them when that costs fewer
// than 12 characters) as "=?utf-8?Q?...?=" encoded words; a quoted word with them is encoded with
// every other quoted word.
String EncoderEnteteRfc2047(std::u16string_view ALigne);
// The UTF-8 bytes of the word, each kept when a letter, a digit or one of !*+-/, else "=" and two
// upper-case hexadecimal digits.
String EncoderMotQ(std::u16string_view AMot);
// The header line cut at its folding points ("; " whose ";" follows no blank): the text up to the
// ";", then the rest after a tab, cut again.
std::vector<String> PlierEntete(std::u16string_view ALigne);
