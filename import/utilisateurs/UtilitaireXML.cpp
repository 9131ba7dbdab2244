/*
 * Loads and prepares the XML documents of the import formats. Failures to load come back as a
 * result object carrying a message and a status, and a null result means success, so callers test
 * the result instead of catching. ChargerXML goes from the cheapest check to the parsing: file
 * present, document created, size, then content.
 */
#include "import/utilisateurs/UtilitaireXML.h"

#include <sys/stat.h>

#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/serialisation/FormatSerialisation.h"
#include "foundation/support/String.h"
#include "platform/xml/DomError.h"

RESOURCESTRING(UtilitaireXML_RS_FichierInexistant_S, u"Le fichier %s n'existe pas ou ne se trouve pas dans ce répertoire.");
RESOURCESTRING(UtilitaireXML_RS_InitialisationEchouee, u"L'initialisation du document a échoué");
RESOURCESTRING(UtilitaireXML_RS_ErreurChargement_SD, u"Erreur lors du chargement du fichier : %s à la ligne %d");

namespace {

// A format is a few kilobytes; a file far larger is not one, and is not read whole into memory.
constexpr off_t KTailleMaxFormat = 16 * 1024 * 1024;

// Pairs a message to show with a status that Statut can get back from the result.
Ref<IResultat> Erreur(const String& AMessage, Byte AStatut) { return CreerResultat<TErreurStatut>(AMessage, AStatut); }

}  // namespace

// Only a regular file passes; a directory is reported as missing, and an empty name is refused
// without asking the system. stat follows links, so a link to a regular file is accepted.
Ref<IResultat> TUtilitaireXML::VerifierExistanceFichier(const String& AFileName) {
  struct stat etat {};
  if (AFileName.empty() || ::stat(Utf8Encode(AFileName).c_str(), &etat) != 0 || !S_ISREG(etat.st_mode))
    return Erreur(Format(UtilitaireXML_RS_FichierInexistant_S.Texte(), {AFileName}), KStatutFichierIllisible);
  return nullptr;
}

Ref<IResultat> TUtilitaireXML::ChargerXML(const String& AFileName, DomDocument& AXMLDocument) {
  if (Ref<IResultat> erreur = VerifierExistanceFichier(AFileName)) return erreur;
  AXMLDocument = DomDocument::Create();
  if (!AXMLDocument) return Erreur(UtilitaireXML_RS_InitialisationEchouee.Texte(), KStatutDocumentNonInitialise);
  struct stat etat {};
  // Checked before load, which would bring the content in. A file of exactly 16777216 bytes still
  // passes, one byte more is refused. The message needs a line number, and 0 stands where there is
  // none.
  if (::stat(Utf8Encode(AFileName).c_str(), &etat) == 0 && etat.st_size > KTailleMaxFormat)
    return Erreur(Format(UtilitaireXML_RS_ErreurChargement_SD.Texte(), {String(u"fichier trop grand"), Integer(0)}),
                  KStatutFichierIllisible);
  try {
    // A malformed file makes load return false, with the reason and line in parseError; exceptions
    // are turned into the same kind of result below.
    if (!AXMLDocument.load(AFileName)) {
      const DomParseError& e = AXMLDocument.parseError();
      return Erreur(Format(UtilitaireXML_RS_ErreurChargement_SD.Texte(), {String(e.reason), Integer(e.line)}),
                    KStatutFichierIllisible);
    }
  } catch (const DomError& e) {
    return Erreur(Format(UtilitaireXML_RS_ErreurChargement_SD.Texte(), {Utf8Decode(e.what()), Integer(0)}),
                  KStatutFichierIllisible);
  } catch (const Exception& e) {
    return Erreur(Format(UtilitaireXML_RS_ErreurChargement_SD.Texte(), {e.Message(), Integer(0)}), KStatutFichierIllisible);
  }
  return nullptr;
}

// Starts AXMLDoc again from an empty document and returns its root, ready to be filled.
DomNode TUtilitaireXML::InitialiserEnteteFichierExport(DomDocument& AXMLDoc, const String& ANomRoot, const String& AVersionXML,
                                                      const String& AEncoding) {
  AXMLDoc = DomDocument::Create();
  // Appended before the root because an XML declaration has to open the document. With 1.0 and
  // UTF-8 it reads version="1.0" encoding="UTF-8" standalone="yes".
  AXMLDoc.node().appendChild(AXMLDoc.createProcessingInstruction(
      u"xml", u"version=\"" + AVersionXML + u"\" encoding=\"" + AEncoding + u"\" standalone=\"yes\""));
  DomNode racine = AXMLDoc.createElement(ANomRoot);
  AXMLDoc.setDocumentElement(racine);
  return racine;
}

// Gives 0 both for no error and for a result that is not a TErreurStatut, so 0 alone does not
// prove success; test the reference for that.
Byte TUtilitaireXML::Statut(const Ref<IResultat>& AErreur) {
  const auto* e = AErreur ? dynamic_cast<const TErreurStatut*>(ObjetDeInterface(AErreur.get())) : nullptr;
  return e != nullptr ? e->Statut() : 0;
}
