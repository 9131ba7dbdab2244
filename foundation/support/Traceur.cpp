/*
 * Builds each trace line, then sends it to the file when one is open, or else to memory. The other
 * tracing methods end in the one-string TracerChaine, which is virtual, so overriding it affects
 * them too. TTraceurTexte only moves the indentation level around paragraphs.
 */
#include "foundation/support/Traceur.h"

#include "foundation/support/DateTime.h"
#include "foundation/support/FichierPosix.h"
#include "foundation/support/String.h"

namespace {
constexpr std::string_view kMarqueUtf8 = "\xEF\xBB\xBF";
}

TCustomTraceur::TCustomTraceur(const String& AFileName) {
  if (AFileName.empty()) return;
  auto fichier = std::make_unique<TFichierPosix>();
  // FFichier is set only on success; left null, it is what selects memory everywhere else.
  if (fichier->EssayerOuvrir(AFileName, TFichierPosix::foAjout)) FFichier = std::move(fichier);
}

// Defined here because the header only declares TFichierPosix, and unique_ptr needs the full type
// to delete it.
TCustomTraceur::~TCustomTraceur() = default;

const String& TCustomTraceur::NomFichier() const {
  static const String aucun;
  return FFichier ? FFichier->Chemin() : aucun;
}

Int64 TCustomTraceur::Position() const {
  return FFichier ? FFichier->Position() : static_cast<Int64>(FMemoire.size());
}

void TCustomTraceur::Ecrire(const std::string& AOctets) {
  if (FFichier) FFichier->Ecrire(AOctets);
  else FMemoire += AOctets;
}

String TCustomTraceur::TracerChaine(const String& AChaine) {
  if (!FActif || AChaine.empty()) return String();
  ++FLigneCourante;
  String ligne;
  if (FAvecNumerosDeLigne) ligne += Format(u"[ %5d ] ", {FLigneCourante});
  if (FAvecDateEtHeure) ligne += FormatDateTime(u"dd/mm/yy hh:nn:ss", Now()) + u" | ";
  if (FIndentation > 0) {
    // With level 2 and size 2, "a\r\nb" gets four spaces before "a" and before "b"; number and
    // date appear on the first line only.
    const String espaces(static_cast<std::size_t>(FIndentation) * static_cast<std::size_t>(FTailleIndent), u' ');
    ligne += espaces;
    ligne += StringReplaceAll(AChaine, u"\r\n", u"\r\n" + espaces);
  } else {
    ligne += AChaine;
  }
  ligne += u"\r\n";
  std::string octets;
  // A file reopened with content stands at its end, not at 0, so it gets no second mark.
  if (Position() == 0) octets = kMarqueUtf8;
  octets += Utf8Encode(ligne);
  Ecrire(octets);
  if (FOnTraceChangeEvent) FOnTraceChangeEvent(this, ligne);
  return ligne;
}

String TCustomTraceur::TracerChaine(std::u16string_view AFormat, TArgs AArgs) {
  return TracerChaine(Format(AFormat, AArgs));
}

String TCustomTraceur::TracerAttribut(const String& ANomAttribut, const String& AValeur) {
  return TracerChaine(ANomAttribut + u" = " + AValeur);
}

String TCustomTraceur::TracerDebutParagraphe(const String& ATypeParagraphe, const String& ANomParagraphe) {
  return TracerChaine(ANomParagraphe);
}

String TCustomTraceur::TracerFinParagraphe(const String& ATypeParagraphe) { return String(); }

void TCustomTraceur::Effacer() {
  if (FFichier) {
    // Going back to 0 is what makes TracerChaine write the mark again; line numbering continues.
    FFichier->Positionner(0);
    FFichier->Tronquer(0);
  } else {
    FMemoire.clear();
  }
}

String TTraceurTexte::TracerDebutParagraphe(const String& ATypeParagraphe, const String& ANomParagraphe) {
  // The title is written before the level rises, so it stands at the outer level.
  String r = inherited::TracerDebutParagraphe(ATypeParagraphe, ANomParagraphe);
  SetIndentation(Indentation() + 1);
  return r;
}

String TTraceurTexte::TracerFinParagraphe(const String& ATypeParagraphe) {
  // SetIndentation stops at 0, so an extra end does no harm.
  SetIndentation(Indentation() - 1);
  return inherited::TracerFinParagraphe(ATypeParagraphe);
}
