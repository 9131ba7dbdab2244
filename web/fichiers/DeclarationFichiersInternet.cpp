/*
 * Holds the entries of a file declaration and produces the bytes, merged files and version codes
 * served for them. Entries are kept under a normalised path key. Their content comes either from
 * embedded resources, checked against the declared version code, or from the search folders, where
 * it may be minified on the way out. Names found missing or altered while the declaration is read
 * are collected, and raise nothing until Verifier is called. Lookups go through VerifierMode
 * first, which may read the declaration again, so entry pointers must not be kept across a reload.
 */
#include "web/fichiers/DeclarationFichiersInternet.h"

#include <algorithm>

#include "foundation/fichiers/File.h"
#include "foundation/fichiers/Path.h"
#include "foundation/support/Encodage.h"
#include "foundation/support/Exception.h"
#include "foundation/support/MethodesMathematique.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"
#include "foundation/support/TexteFlux.h"
#include "foundation/support/TraceSimple.h"
#include "resources/embarques/RessourcesEmbarquees.h"
#include "web/fichiers/ParametresFichiersInternet.h"
#include "web/fichiers/ProtectionCRCFichierRessource.h"
#include "web/minification/OffuscateurJavascript.h"

RESOURCESTRING(DeclarationFichiersInternet_RS_FichiersCorrompus, u"Fichiers corrompus");

namespace {

// Gives one key to spellings that differ in case or slash direction: "Scripts/App.js" and
// "scripts\app.js" both become "scripts\app.js". Insertions and lookups in FListeFichiers must
// both use it.
String Cle(const String& ACheminRelatif) {
  String cle = LowerCase(ACheminRelatif);
  for (char16_t& c : cle)
    if (c == u'/') c = u'\\';
  return cle;
}

// True when the bytes give the expected version code; a code that is not 64 hexadecimal digits
// raises EConvertError.
bool CodeCorrespond(const String& AAttendu, std::string_view AOctets) {
  return TProtectionCRCFichierRessource::ComparerCRC32Protege(AAttendu,
                                                              TMethodesMathematique::Crc32(AOctets.data(), AOctets.size()));
}

// A read failure becomes nullopt instead of an exception, so OuvrirDocument records an unreadable
// file as missing, just like one that was not found.
std::optional<std::string> LireOctetsFichier(const String& AChemin) {
  try {
    TMemoryStream flux;
    flux.LoadFromFile(AChemin);
    const TBytes& octets = flux.Bytes();
    return std::string(octets.begin(), octets.end());
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::unique_ptr<TMemoryStream> FluxDe(const std::string& AOctets) {
  return std::make_unique<TMemoryStream>(TBytes(AOctets.begin(), AOctets.end()));
}

String TexteUtf8(const std::string& AOctets) {
  String texte;
  LireTexteFlux(std::string_view(AOctets), texte, TEncoding::UTF8());
  return texte;
}

}  // namespace

TDeclarationFichiersInternet::TDeclarationFichiersInternet(const String& AChemin, const String& ANomInstance,
                                                           const String& ANomFichier)
    : TUtilitaireDeclarationFichiersInternet(AChemin, ANomInstance, ANomFichier) {
  LireDeclarationPrincipale();
}

TDeclarationFichiersInternet::~TDeclarationFichiersInternet() = default;

void TDeclarationFichiersInternet::Vider() {
  TUtilitaireDeclarationFichiersInternet::Vider();
  FListeFichiers.clear();
  FListeFichiersManquants.clear();
  FListeFichiersAlteres.clear();
  const TypeParametresFichiersInternet& p = ParametresFichiersInternet();
  // Remembers which source this load uses; VerifierMode compares it with the current setting to
  // detect a change.
  FDeclarationsEnRessource = p.DeclarationsEnRessource;
  if (p.TracerOffuscation && FTraceOffuscation == nullptr) {
    String dossier = FChemin;
    if (!dossier.empty() && dossier.back() != u'/') dossier += u'/';
    // An existing trace of that name is reused before one is created, so several declarations can
    // share the same log.
    FTraceOffuscation = TTraceSimple::ChercherTrace(u"LogOffuscation");
    if (FTraceOffuscation == nullptr)
      FTraceOffuscation = TTraceSimple::Create(u"LogOffuscation", false, 1, true, dossier + u"Journaux/LogOffuscation.log");
    FTraceOffuscation->Activer(1);
  }
}

void TDeclarationFichiersInternet::VerifierMode() {
  const TypeParametresFichiersInternet& p = ParametresFichiersInternet();
  // Outside diagnostic mode, a change of settings after loading is not followed.
  if (!p.ModeDiagnostic) return;
  // Debug files apply to disk declarations only: with DeclarationsEnRessource set, the mode is
  // TID_Prod even when FichiersDebug is on.
  const TypeInclusionDebug mode = (p.DeclarationsEnRessource || !p.FichiersDebug) ? TID_Prod : TID_Debug;
  if (p.DeclarationsEnRessource != FDeclarationsEnRessource || mode != FModeFichiersDebug) LireDeclarationPrincipale();
}

String TDeclarationFichiersInternet::ChercherSurDisque(const String& ACheminRelatif) const {
  String relatif = ACheminRelatif;
  for (char16_t& c : relatif)
    if (c == u'\\') c = u'/';
  // Folders are tried in list order and the first one holding the file wins, so an earlier folder
  // hides a same-named file in a later one. An empty result means it was found nowhere.
  for (const String& dossier : FListeChemins) {
    const String candidat = TPath::AjouterExtendedPrefix(dossier + u"/" + relatif);
    if (TFile::Exists(candidat)) return candidat;
  }
  return String();
}

// Returns an empty document on failure, after recording the path as missing (no bytes could be
// obtained) or altered (wrong version code, or XML that does not load). Callers must test the
// result before using it.
DomDocument TDeclarationFichiersInternet::OuvrirDocument(const String& ACheminRelatif, const String& AVersionAttendue) {
  std::optional<std::string> octets;
  if (FDeclarationsEnRessource) {
    if (auto r = TRessourcesEmbarquees::Chercher(NomRessource(FNomInstance, ACheminRelatif))) {
      // An empty expected version skips the check. The check applies to embedded declarations;
      // those read from disk are accepted whatever their version.
      if (!AVersionAttendue.empty() && !CodeCorrespond(AVersionAttendue, *r)) {
        FListeFichiersAlteres.push_back(ACheminRelatif);
        return DomDocument();
      }
      octets = std::string(*r);
    }
  } else {
    // The main declaration lies under the base folder, the others in the search folders.
    String chemin;
    if (LowerCase(ACheminRelatif.substr(0, 8)) == u"wwwroot\\") {
      String relatif = ACheminRelatif;
      for (char16_t& c : relatif)
        if (c == u'\\') c = u'/';
      chemin = TPath::Make(FChemin, relatif, false);
      if (!TFile::Exists(chemin)) chemin.clear();
    } else {
      chemin = ChercherSurDisque(ACheminRelatif);
    }
    if (!chemin.empty()) octets = LireOctetsFichier(chemin);
  }
  if (!octets) {
    FListeFichiersManquants.push_back(ACheminRelatif);
    return DomDocument();
  }
  DomDocument document = DomDocument::Create();
  if (!document.loadBytes(*octets)) {
    FListeFichiersAlteres.push_back(ACheminRelatif);
    return DomDocument();
  }
  return document;
}

// Registers one entry. With AEspacesAjoutes, a path already declared just gains the new spaces;
// without it, the first declaration of a path is kept and later ones are dropped.
void TDeclarationFichiersInternet::EnregistrerFichier(const String& ACheminRelatif, const String& ACodeVersion,
                                                      const TypeFiltreInfosFichier& AFiltre, bool AEspacesAjoutes) {
  const String cle = Cle(ACheminRelatif);
  if (AEspacesAjoutes) {
    if (auto it = FListeFichiers.find(cle); it != FListeFichiers.end()) {
      it->second->Espaces |= AFiltre.GenresEspace;
      return;
    }
  }
  // The number is taken before the duplicate test below, so a dropped duplicate leaves a gap: if
  // the third declaration repeats a path, the next file is number 4. Order still holds, which is
  // what the sorting relies on.
  ++FNombreFichiers;
  auto fichier = CreerPossede<TInfosPublicationFichierEspaces>(ACheminRelatif, ACodeVersion, AFiltre.Commande, String(),
                                                               FNombreFichiers, AFiltre.Media, AFiltre.Progression,
                                                               AFiltre.GenresEspace, AFiltre.IgnorerOffuscation);
  // The merge name: the kind's own when none is given, kept only by members and merged files.
  if (fichier->EstJsOuCss() && !AEspacesAjoutes) {
    String regroupement = AFiltre.Regroupement;
    if (regroupement.empty()) regroupement = fichier->GetExtension() == u".js" ? AFiltre.RegroupementJS : AFiltre.RegroupementCSS;
    // With any other command the name is discarded, so Membres cannot pick the file up through it.
    if (AFiltre.Commande == CommandeFichierInternet_Ignorer || AFiltre.Commande == CommandeFichierInternet_Regrouper)
      fichier->Regroupement = regroupement;
  }
  if (FListeFichiers.count(cle)) return;
  // A merged file has no bytes of its own; it is put together from its members on request, so
  // there is nothing to look for here.
  if (!fichier->EstRegroupement()) {
    if (FDeclarationsEnRessource) {
      // Embedded files are checked for presence and version code, disk files for presence alone.
      // An entry that fails is still registered, and its path goes into the lists that
      // GetMessageFichiersIncorrects reports.
      auto r = TRessourcesEmbarquees::Chercher(NomRessource(FNomInstance, fichier->GetCheminRelatif()));
      if (!r) FListeFichiersManquants.push_back(fichier->GetCheminRelatif());
      else if (!CodeCorrespond(fichier->GetCodeVersion(), *r)) FListeFichiersAlteres.push_back(fichier->GetCheminRelatif());
    } else if (ChercherSurDisque(fichier->GetCheminRelatif()).empty()) {
      FListeFichiersManquants.push_back(fichier->GetCheminRelatif());
    }
  }
  FListeFichiers.emplace(cle, std::move(fichier));
}

// Members and their merged file replace each other. With RegrouperScripts on, a ".js" entry marked
// CommandeFichierInternet_Ignorer is hidden and the merged script is visible; with it off, the
// members are visible and the merged script is hidden. Style sheets follow RegrouperFeuillesStyle
// in the same way, and other extensions take the last line.
bool TDeclarationFichiersInternet::EstPublie(const TInfosPublicationFichierEspaces& AFichier) {
  const TypeParametresFichiersInternet& p = ParametresFichiersInternet();
  const String& extension = AFichier.GetExtension();
  if ((extension == u".js" && p.RegrouperScripts) || (extension == u".css" && p.RegrouperFeuillesStyle))
    return AFichier.Commande != CommandeFichierInternet_Ignorer;
  return !AFichier.EstRegroupement();
}

TInfosPublicationFichierEspaces* TDeclarationFichiersInternet::GetFichier(const String& ANom) {
  // Must come before the search: a reload replaces the entries, and an iterator taken earlier
  // would be invalid.
  VerifierMode();
  auto it = FListeFichiers.find(Cle(ANom));
  if (it == FListeFichiers.end() || !EstPublie(*it->second)) return nullptr;
  return it->second.get();
}

std::vector<TInfosPublicationFichierEspaces*> TDeclarationFichiersInternet::GetEntrees() {
  VerifierMode();
  std::vector<TInfosPublicationFichierEspaces*> entrees;
  entrees.reserve(FListeFichiers.size());
  for (auto& [cle, fichier] : FListeFichiers) entrees.push_back(fichier.get());
  // Restores declaration order. Merged files are concatenated in this order and their version code
  // is computed in it, so scripts that depend on earlier ones need it kept.
  std::sort(entrees.begin(), entrees.end(),
            [](auto* A, auto* B) { return A->NumeroDeclaration < B->NumeroDeclaration; });
  return entrees;
}

// Gives the bytes of one file, or nullopt when they cannot be had. Embedded bytes must match the
// entry's version code and are returned unchanged; minification concerns disk files only.
std::optional<std::string> TDeclarationFichiersInternet::ContenuFichier(const TInfosPublicationFichierEspaces& AFichier) {
  if (FDeclarationsEnRessource) {
    auto r = TRessourcesEmbarquees::Chercher(NomRessource(FNomInstance, AFichier.GetCheminRelatif()));
    if (!r) return std::nullopt;
    try {
      if (!CodeCorrespond(AFichier.GetCodeVersion(), *r)) return std::nullopt;
    } catch (const std::exception&) {
      return std::nullopt;  // no usable version code: nothing can vouch for the bytes
    }
    return std::string(*r);
  }
  const String chemin = ChercherSurDisque(AFichier.GetCheminRelatif());
  if (chemin.empty()) return std::nullopt;
  std::optional<std::string> octets = LireOctetsFichier(chemin);
  const TypeParametresFichiersInternet& p = ParametresFichiersInternet();
  const bool js = AFichier.GetExtension() == u".js";
  const bool css = AFichier.GetExtension() == u".css";
  // IgnorerOffuscation exempts a single file whatever the global settings; otherwise scripts and
  // style sheets each have their own switch.
  if (octets && !AFichier.IgnorerOffuscation && ((js && p.OffusquerScripts) || (css && p.OffusquerFeuillesStyle))) {
    TypeOptionsOffuscation options;
    if (p.SupprimerCommentaires) options.Inclure(TOO_SupprimerCommentaires);
    if (p.SupprimerCaracteresInutiles) options.Inclure(TOO_SupprimerCaracteresInutile);
    if (p.SupprimerAssert) options.Inclure(TOO_SupprimerAssert);
    if (p.SupprimerZonesDebug) options.Inclure(TOO_SupprimerZoneDEBUG);
    TOffuscateurJavascript offuscateur(js ? TLO_Javascript : TLO_Css, FTraceOffuscation);
    const String texte = offuscateur.OffuscerChaine(TexteUtf8(*octets), AFichier.GetCheminRelatif(),
                                                    p.NbMaxCaracteresLigne, options);
    octets = Utf8Encode(texte);
  }
  return octets;
}

// Returns nullptr for a file that is unknown, unpublished or unreadable. AEspace matters only for
// a merged file, whose members depend on the space.
std::unique_ptr<TMemoryStream> TDeclarationFichiersInternet::GetStreamFichier(const String& ANomFichier, Byte AEspace) {
  TInfosPublicationFichierEspaces* fichier = GetFichier(ANomFichier);
  if (fichier == nullptr) return nullptr;
  if (fichier->EstRegroupement()) return GetStreamFichierRegroupe(ANomFichier, AEspace);
  const TypeParametresFichiersInternet& p = ParametresFichiersInternet();
  const bool js = fichier->GetExtension() == u".js";
  if (FDeclarationsEnRessource && fichier->Commande == CommandeFichierInternet_Ignorer && !fichier->Regroupement.empty() &&
      ((js && p.RegrouperScripts) || (fichier->GetExtension() == u".css" && p.RegrouperFeuillesStyle)))
    return nullptr;
  std::optional<std::string> octets = ContenuFichier(*fichier);
  if (!octets) return nullptr;
  // The directive has an effect only ahead of the first statement, hence the prefix. It is added
  // here and not in ContenuFichier, so members joined into a merged file do not receive it.
  if (p.AjouterUseStrict && js && !fichier->IgnorerOffuscation)
    octets = Utf8Encode(u"\"use strict\";\r\n" + TexteUtf8(*octets));
  return FluxDe(*octets);
}

std::vector<TInfosPublicationFichierEspaces*> TDeclarationFichiersInternet::Membres(
    const TInfosPublicationFichierEspaces& ARegroupement, Byte AEspace) {
  std::vector<TInfosPublicationFichierEspaces*> membres;
  // A space the merged file does not serve has no members, so its merged content is empty rather
  // than an error.
  if (!ARegroupement.Espaces.test(AEspace)) return membres;
  // Membership rests on the merge name and the space, and the result keeps declaration order.
  for (TInfosPublicationFichierEspaces* f : GetEntrees())
    if (f->EstJsOuCss() && f->Commande == CommandeFichierInternet_Ignorer &&
        f->Regroupement == ARegroupement.Regroupement && f->Espaces.test(AEspace))
      membres.push_back(f);
  return membres;
}

std::unique_ptr<TMemoryStream> TDeclarationFichiersInternet::GetStreamFichierRegroupe(const String& ANom, Byte AEspace) {
  auto it = FListeFichiers.find(Cle(ANom));
  if (it == FListeFichiers.end() || !it->second->EstRegroupement()) return nullptr;
  String texte;
  for (TInfosPublicationFichierEspaces* membre : Membres(*it->second, AEspace)) {
    std::optional<std::string> octets = ContenuFichier(*membre);
    if (octets) texte += TexteUtf8(*octets);
    // A script left as written may end without a semicolon. If the next member began with "(", a
    // line break alone would let the two parse as one call, so a separator is added.
    if (octets && membre->GetExtension() == u".js" && membre->IgnorerOffuscation) texte += u";";
    texte += u"\r\n";
  }
  return FluxDe(Utf8Encode(texte));
}

// Gives the version code for a space. For a merged file it is computed from the members' codes
// joined in declaration order, without reading their content: codes A then B give the CRC of "AB".
// Changing a member's code, or adding or removing a member, therefore changes the text the code is
// computed from. A null entry gives an empty string.
String TDeclarationFichiersInternet::GetCRC32Fichier(TInfosPublicationFichierEspaces* AFichier, Byte AEspace) {
  if (AFichier == nullptr) return String();
  if (!AFichier->EstRegroupement()) return AFichier->GetCodeVersion();
  String codes;
  for (TInfosPublicationFichierEspaces* membre : Membres(*AFichier, AEspace)) codes += membre->GetCodeVersion();
  return TProtectionCRCFichierRessource::CalculerCRC32Protege(TMethodesMathematique::Crc32(codes));
}

String TDeclarationFichiersInternet::GetMessageFichiersIncorrects() const {
  // File names are disclosed in diagnostic mode only; otherwise the message is the general one.
  if (!ParametresFichiersInternet().ModeDiagnostic) return DeclarationFichiersInternet_RS_FichiersCorrompus;
  String message = FNomInstance + u"\r\n";
  if (!FListeFichiersManquants.empty()) {
    message += u"Fichiers manquants :\r\n";
    for (const String& f : FListeFichiersManquants) message += f + u"\r\n";
  }
  // The blank line separates the two sections, so it is needed only when both are present.
  if (!FListeFichiersManquants.empty() && !FListeFichiersAlteres.empty()) message += u"\r\n";
  if (!FListeFichiersAlteres.empty()) {
    message += u"Fichiers altérés :\r\n";
    for (const String& f : FListeFichiersAlteres) message += f + u"\r\n";
  }
  return message;
}

// Reading the declaration merely collects problems, so a caller wanting a failure must call this
// afterwards. TDeclarationFichiersHttp overrides it to do nothing.
void TDeclarationFichiersInternet::Verifier() {
  if (ExisteFichiersIncorrects()) throw Exception(GetMessageFichiersIncorrects());
}
