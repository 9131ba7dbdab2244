/*
 * Converts between encoded bytes and UTF-16 text, whole contents at a time. Reads funnel into the
 * byte-buffer LireTexteFluxEncodage, which splits off the mark and decodes the rest; the stream,
 * file and memory versions first collect their bytes and hand them over. Writes funnel into the
 * buffer version of EcrireTexteFlux, which puts mark and text together. TKvStringList sits on top:
 * loading takes the same reading path, while saving writes its mark and lines itself.
 */
#include "foundation/support/TexteFlux.h"

#include "foundation/support/Encodage.h"
#include "foundation/support/Stream.h"

std::string ContenuFlux(TStream* AFlux) {
  AFlux->SetPosition(0);
  std::string octets(static_cast<std::size_t>(AFlux->Size()), '\0');
  AFlux->ReadBuffer(octets.data(), static_cast<Int64>(octets.size()));
  return octets;
}

Int64 LireTexteFluxEncodage(std::string_view AFlux, String& AContenu, const TEncoding* AEncodageParDefaut,
                            const TEncoding*& AEncodage) {
  AContenu.clear();
  if (AFlux.empty()) return 0;
  // The encoding kept from an earlier read is released before DetecterEncodage replaces the
  // pointer, so the caller must have initialised it, with null for a first read.
  LibererEncodage(AEncodage);
  const Integer marque = DetecterEncodage(AFlux, AEncodage, AEncodageParDefaut);
  AContenu = AEncodage->GetString(AFlux.substr(static_cast<std::size_t>(marque)));
  // The size counts the mark too: the UTF-8 bytes EF BB BF 41 give the text "A" and a result of 4.
  return static_cast<Int64>(AFlux.size());
}

Int64 LireTexteFlux(std::string_view AFlux, String& AContenu, const TEncoding* AEncodageParDefaut) {
  const TEncoding* encodage = nullptr;
  const Int64 taille = LireTexteFluxEncodage(AFlux, AContenu, AEncodageParDefaut, encodage);
  // Without a mark, detection hands back the default, which stays the caller's; another encoding
  // was obtained here and must be released here.
  if (encodage != AEncodageParDefaut) LibererEncodage(encodage);
  return taille;
}

Int64 EcrireTexteFlux(std::string& AFlux, std::u16string_view AContenu, const TEncoding* AEncodage) {
  AFlux.clear();
  if (AContenu.empty()) return 0;
  AFlux = AEncodage->GetPreamble();
  AFlux += AEncodage->GetBytes(AContenu);
  return static_cast<Int64>(AFlux.size());
}

Int64 LireTexteFluxEncodage(TStream* AFlux, String& AContenu, const TEncoding* AEncodageParDefaut,
                            const TEncoding*& AEncodage) {
  return LireTexteFluxEncodage(ContenuFlux(AFlux), AContenu, AEncodageParDefaut, AEncodage);
}

Int64 LireTexteFlux(TStream* AFlux, String& AContenu, const TEncoding* AEncodageParDefaut) {
  return LireTexteFlux(ContenuFlux(AFlux), AContenu, AEncodageParDefaut);
}

Int64 EcrireTexteFlux(TStream* AFlux, std::u16string_view AContenu, const TEncoding* AEncodage) {
  std::string octets;
  // Encoding comes before the stream is emptied, so an exception while encoding leaves the old
  // content in place.
  const Int64 n = EcrireTexteFlux(octets, AContenu, AEncodage);
  AFlux->SetSize(0);
  AFlux->SetPosition(0);
  AFlux->WriteBuffer(octets.data(), static_cast<Int64>(octets.size()));
  return n;
}

Int64 TFichierTexte::LireContenu(String& AContenu, const TEncoding* AEncodageParDefaut) {
  return LireTexteFlux(FFichier.LireTout(), AContenu, AEncodageParDefaut);
}

Int64 TFichierTexte::EcrireContenu(std::u16string_view AContenu, const TEncoding* AEncodage) {
  std::string octets;
  const Int64 n = EcrireTexteFlux(octets, AContenu, AEncodage);
  FFichier.Tronquer(0);
  FFichier.Positionner(0);
  FFichier.Ecrire(octets);
  return n;
}

Int64 TFluxMemoireTexte::LireContenu(String& AContenu, const TEncoding* AEncodageParDefaut) const {
  return LireTexteFlux(FOctets, AContenu, AEncodageParDefaut);
}

Int64 TFluxMemoireTexte::EcrireContenu(std::u16string_view AContenu, const TEncoding* AEncodage) {
  return EcrireTexteFlux(FOctets, AContenu, AEncodage);
}

Integer TKvStringList::Add(const String& ALigne) {
  FLignes.push_back(ALigne);
  return Count() - 1;
}

String TKvStringList::Text() const {
  String r;
  for (const String& ligne : FLignes) {
    r += ligne;
    r += u"\r\n";
  }
  return r;
}

void TKvStringList::SetText(std::u16string_view ATexte) {
  // The lines go first, so ATexte must not be a view into one of them.
  FLignes.clear();
  size_t debut = 0;
  for (size_t i = 0; i < ATexte.size(); ++i) {
    if (ATexte[i] != u'\r' && ATexte[i] != u'\n') continue;
    FLignes.emplace_back(ATexte.substr(debut, i - debut));
    // CR LF counts as one break, but two breaks in a row give an empty line: "a\r\n\nb" is cut
    // into "a", "" and "b".
    if (ATexte[i] == u'\r' && i + 1 < ATexte.size() && ATexte[i + 1] == u'\n') ++i;
    debut = i + 1;
  }
  if (debut < ATexte.size()) FLignes.emplace_back(ATexte.substr(debut));
}

void TKvStringList::SaveToFile(const String& AFichier) const {
  // An empty list still writes its mark, so the file says what it is.
  TFichierPosix fichier(AFichier, TFichierPosix::foCreation);
  fichier.Ecrire(TEncoding::UTF8()->GetPreamble());
  fichier.Ecrire(TEncoding::UTF8()->GetBytes(Text()));
}

void TKvStringList::LoadFromFile(const String& AFichier, const TEncoding* AEncodageParDefaut) {
  TFichierPosix fichier(AFichier, TFichierPosix::foLecture);
  String texte;
  LireTexteFlux(fichier.LireTout(), texte, AEncodageParDefaut ? AEncodageParDefaut : TEncoding::Default());
  SetText(texte);
}
