/*
 * Looks up the installed guide through a registry value and opens it, or, once the user agrees,
 * opens a download page built from product, language and version. Both routes end in one local
 * opener that turns standard exceptions into false, so callers learn of a failure but no message
 * appears.
 */
#include "internet/assistance/GuidePratique.h"

#include <filesystem>

#include "application/dossiers/RegistreApplication.h"
#include "application/messages/MessagesSimples.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "internet/assistance/ParametresAssistance.h"
#include "platform/vcl/lanceur/Lanceur.h"

RESOURCESTRING(GuidePratique_RS_InstallerLaDocumentation,
               u"Le Guide pratique de %s n'a pas été trouvé sur votre poste.\r\nSouhaitez-vous l'installer ?");

namespace {

constexpr char16_t KFormatCle[] = u"Software\\Kelvane\\%s Documentation %s\\%s";
constexpr char16_t KFormatTelechargement[] = u"redirect.php?produit=%s&lg=%s&page=Exe-Manuel&version=%s";

// Changes only a to z, whatever the locale: 'f' is 102 - 97 + 65 = 70, 'F', so "fr" gives "FR" and
// an accented letter stays as it is.
String MajusculesAscii(String ATexte) {
  for (char16_t& c : ATexte)
    if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
  return ATexte;
}

bool Ouvrir(const String& ACible) {
  try {
    OuvrirDocument(Utf8Encode(ACible));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

String CleGuidePratique(IInformationApplication& AInformation) {
  return Format(KFormatCle, {AInformation.GetNomProduit(), AInformation.AnneeDeVersion(AInformation.GetVersion().VersionMajeure()),
                             MajusculesAscii(AInformation.GetLangue())});
}

// AChemin is filled even when the result is false, if the registered file has gone. The error_code
// overload makes an unreadable path count as missing instead of throwing.
bool CheminGuidePratique(IInformationApplication& AInformation, String& AChemin) {
  AChemin = TRegistreApplication().LireClef(CleGuidePratique(AInformation), u"GuidePratique");
  if (AChemin.empty()) return false;
  std::error_code erreur;
  return std::filesystem::is_regular_file(std::filesystem::path(Utf8Encode(AChemin)), erreur);
}

bool OuvrirFichierGuide(TWinControl*, const String& AChemin) { return Ouvrir(AChemin); }

// Relies on SiteWeb ending with a slash, which LireParametresAssistance adds. The language keeps
// its case here, unlike in the registry key.
String AdresseTelechargementGuide(IInformationApplication& AInformation) {
  return ParametresAssistance().SiteWeb +
         Format(KFormatTelechargement, {AInformation.GetNomProduit(), AInformation.GetLangue(),
                                        TypeVersion::Create(AInformation.GetVersion(), 4).EnChaine()});
}

bool TelechargerGuidePratique(TWinControl*, IInformationApplication& AInformation) {
  // The address is the maker's page: it follows the rule of every web link.
  const std::string adresse = Utf8Encode(AdresseTelechargementGuide(AInformation));
  return LienWebOuvrable(adresse) && Ouvrir(Utf8Decode(adresse));
}

// A file that exists but fails to open returns false without offering the download.
bool ConsulterGuidePratique(IInformationApplication& AInformation, TWinControl* AParent) {
  String chemin;
  if (CheminGuidePratique(AInformation, chemin)) return OuvrirFichierGuide(AParent, chemin);
  if (DemanderConfirmation(Format(GuidePratique_RS_InstallerLaDocumentation.Texte(), {AInformation.GetNomProduit()})) != mrYes)
    return false;
  return TelechargerGuidePratique(AParent, AInformation);
}
