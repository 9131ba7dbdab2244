/*
 * Turns a failure reported by the DOM layer into a French message and an exception that carries
 * it. MessageErreurXml picks a sentence from the kind of failure and adds the place when one is
 * known; LeverErreurXml puts that text in an EErreurXml and throws it. The constant at the end of
 * the file hands LeverErreurXml to the DOM layer during static initialisation, so initialisers in
 * other source files cannot count on the hook being set yet.
 */
#include "foundation/xml/ErreurXml.h"

#include "foundation/support/ResourceString.h"

// The ending of a name gives the arguments its text takes: _S one string, _D one integer, _SS two
// strings. A reworded text must keep its placeholders, because the Format calls below pass a fixed
// argument list.
RESOURCESTRING(ErreurXml_RS_MalForme_S, u"XML mal formé : %s");
RESOURCESTRING(ErreurXml_RS_DtdRefusee, u"Les déclarations de type de document (DOCTYPE) ne sont pas acceptées");
RESOURCESTRING(ErreurXml_RS_Lecture_S, u"Lecture du fichier XML impossible : %s");
RESOURCESTRING(ErreurXml_RS_Ecriture_S, u"Écriture du fichier XML impossible : %s");
RESOURCESTRING(ErreurXml_RS_XPath_S, u"Sélection XPath incorrecte : %s");
RESOURCESTRING(ErreurXml_RS_NomIncorrect, u"Nom XML incorrect");
RESOURCESTRING(ErreurXml_RS_AutreDocument, u"Le nœud appartient à un autre document XML");
RESOURCESTRING(ErreurXml_RS_Hierarchie_S, u"Le nœud ne peut pas être placé là : %s");
RESOURCESTRING(ErreurXml_RS_Encodage, u"Encodage non pris en charge");
RESOURCESTRING(ErreurXml_RS_NoeudVide, u"Nœud XML inexistant");
RESOURCESTRING(ErreurXml_RS_OperationImpossible_S, u"Opération impossible sur ce nœud XML : %s");
RESOURCESTRING(ErreurXml_RS_Inconnue, u"Erreur XML");
RESOURCESTRING(ErreurXml_RS_Ligne_D, u"ligne %d");
RESOURCESTRING(ErreurXml_RS_Colonne_D, u"colonne %d");
RESOURCESTRING(ErreurXml_RS_Ou_SS, u"%s (%s)");

String MessageErreurXml(const DomErrorInfo& AErreur) {
  String quoi;
  // There is no default branch: a kind added without a case here would leave quoi empty.
  switch (AErreur.kind) {
    case DomErrorKind::Parse: quoi = Format(ErreurXml_RS_MalForme_S.Texte(), {AErreur.reason}); break;
    case DomErrorKind::DtdProhibited: quoi = ErreurXml_RS_DtdRefusee; break;
    case DomErrorKind::FileRead: quoi = Format(ErreurXml_RS_Lecture_S.Texte(), {AErreur.reason}); break;
    case DomErrorKind::FileWrite: quoi = Format(ErreurXml_RS_Ecriture_S.Texte(), {AErreur.reason}); break;
    case DomErrorKind::XPath: quoi = Format(ErreurXml_RS_XPath_S.Texte(), {AErreur.reason}); break;
    case DomErrorKind::InvalidName: quoi = ErreurXml_RS_NomIncorrect; break;
    case DomErrorKind::WrongDocument: quoi = ErreurXml_RS_AutreDocument; break;
    case DomErrorKind::Hierarchy: quoi = Format(ErreurXml_RS_Hierarchie_S.Texte(), {AErreur.reason}); break;
    case DomErrorKind::UnsupportedEncoding: quoi = ErreurXml_RS_Encodage; break;
    case DomErrorKind::NullNode: quoi = ErreurXml_RS_NoeudVide; break;
    case DomErrorKind::InvalidOperation: quoi = Format(ErreurXml_RS_OperationImpossible_S.Texte(), {AErreur.reason}); break;
    case DomErrorKind::None: quoi = ErreurXml_RS_Inconnue; break;
  }
  String ou = AErreur.source;
  auto ajouter = [&ou](const String& APartie) { ou += (ou.empty() ? u"" : u", ") + APartie; };
  if (AErreur.line > 0) ajouter(Format(ErreurXml_RS_Ligne_D.Texte(), {AErreur.line}));
  if (AErreur.column > 0) ajouter(Format(ErreurXml_RS_Colonne_D.Texte(), {AErreur.column}));
  return ou.empty() ? quoi : Format(ErreurXml_RS_Ou_SS.Texte(), {quoi, ou});
}

void LeverErreurXml(const DomErrorInfo& AErreur) {
  EErreurXml e(MessageErreurXml(AErreur));
  // Kind and position are copied beside the text, so a handler can test them without parsing the
  // message.
  e.Genre = AErreur.kind;
  e.Ligne = AErreur.line;
  e.Colonne = AErreur.column;
  throw e;
}

namespace {
// Every failure of the DOM layer reaches the program as an EErreurXml.
const bool GLeveurInstalle = (DomSetErrorRaiser(&LeverErreurXml), true);
}  // namespace
