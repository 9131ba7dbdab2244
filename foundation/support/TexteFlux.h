#pragma once
// Whole-content text reading and writing with a byte-order mark, over the bytes of a stream (a
// byte buffer or a TStream), a file or a memory buffer; and TKvStringList, the string list saved
// in UTF-8.
#include <string>
#include <string_view>
#include <vector>

#include "foundation/support/FichierPosix.h"
#include "foundation/support/Types.h"

class TEncoding;
class TStream;

// Reads the whole content: an empty content gives an empty text and leaves AEncodage as it is;
// otherwise the encoding held in AEncodage is freed (LibererEncodage), the encoding is detected
// from the byte-order mark (AEncodageParDefaut without one) and the bytes after the mark are
// decoded. Returns the size in bytes.
Int64 LireTexteFluxEncodage(std::string_view AFlux, String& AContenu, const TEncoding* AEncodageParDefaut,
                            const TEncoding*& AEncodage);
// The same, without keeping the encoding.
Int64 LireTexteFlux(std::string_view AFlux, String& AContenu, const TEncoding* AEncodageParDefaut);
// Replaces the content: nothing for an empty text, otherwise the encoding's byte-order mark (when
// it has one) then the encoded text. Returns the number of bytes written.
Int64 EcrireTexteFlux(std::string& AFlux, std::u16string_view AContenu, const TEncoding* AEncodage);

// The same over a TStream: reading takes the whole stream from its first byte (the position is
// left at the end); writing empties the stream first and leaves the position at the end.
Int64 LireTexteFluxEncodage(TStream* AFlux, String& AContenu, const TEncoding* AEncodageParDefaut,
                            const TEncoding*& AEncodage);
Int64 LireTexteFlux(TStream* AFlux, String& AContenu, const TEncoding* AEncodageParDefaut);
// The whole content of the stream, from its first byte (the position is left at the end);
// EReadError when it cannot all be read.
std::string ContenuFlux(TStream* AFlux);
Int64 EcrireTexteFlux(TStream* AFlux, std::u16string_view AContenu, const TEncoding* AEncodage);

// A file read or written whole as text.
class TFichierTexte {
 public:
  TFichierTexte(const String& AChemin, TFichierPosix::TypeOuverture AOuverture) : FFichier(AChemin, AOuverture) {}
  Int64 LireContenu(String& AContenu, const TEncoding* AEncodageParDefaut);
  Int64 EcrireContenu(std::u16string_view AContenu, const TEncoding* AEncodage);
  TFichierPosix& Fichier() { return FFichier; }

 private:
  TFichierPosix FFichier;
};

// A memory buffer read or written whole as text.
class TFluxMemoireTexte {
 public:
  TFluxMemoireTexte() = default;
  explicit TFluxMemoireTexte(std::string AOctets) : FOctets(std::move(AOctets)) {}
  Int64 LireContenu(String& AContenu, const TEncoding* AEncodageParDefaut) const;
  Int64 EcrireContenu(std::u16string_view AContenu, const TEncoding* AEncodage);
  const std::string& Octets() const { return FOctets; }

 private:
  std::string FOctets;
};

// A list of lines. Its text ends every line with CR LF; setting the text cuts it at CR LF, CR or
// LF (a break at the very end adds no empty line).
class TKvStringList {
 public:
  virtual ~TKvStringList() = default;

  Integer Count() const { return static_cast<Integer>(FLignes.size()); }
  const String& operator[](Integer AIndex) const { return FLignes.at(static_cast<std::size_t>(AIndex)); }
  Integer Add(const String& ALigne);
  void Clear() { FLignes.clear(); }
  const std::vector<String>& Lignes() const { return FLignes; }

  String Text() const;
  void SetText(std::u16string_view ATexte);

  // UTF-8 with its byte-order mark.
  void SaveToFile(const String& AFichier) const;
  // The byte-order mark decides; without one, AEncodageParDefaut (the 8-bit code page when none).
  void LoadFromFile(const String& AFichier, const TEncoding* AEncodageParDefaut = nullptr);

 private:
  std::vector<String> FLignes;
};
