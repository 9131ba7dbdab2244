/*
 * Turns a filled report structure into the UTF-8 bytes of an XML document. The builder creates the
 * declaration and the root, then adds the product and client groups and the single-value elements
 * through two small helpers that create, attach and fill a node. Values are copied as given,
 * except for the comment, the date, the booleans and the error address, which are first put into
 * text form.
 */
#include "application/rapports/DocumentRapportErreur.h"

#include "foundation/support/DateTime.h"
#include "foundation/support/Format.h"
#include "foundation/xml/VersionXml.h"
#include "platform/xml/DomDocument.h"

namespace {

String Booleen(bool AValeur) { return AValeur ? u"True" : u"False"; }

// The new element is attached to its parent before it is filled, and the attached node is returned
// so that callers can add attributes or children to it. A null ATexte makes a pure container,
// while an empty string still goes through setText.
DomNode AjouterElement(const DomDocument& ADocument, const DomNode& AParent, const String& ANom,
                       const String* ATexte = nullptr) {
  DomNode element = AParent.appendChild(ADocument.createElement(ANom));
  if (ATexte != nullptr) element.setText(*ATexte);
  return element;
}

void AjouterTexte(const DomDocument& ADocument, const DomNode& AParent, const String& ANom, const String& ATexte) {
  AjouterElement(ADocument, AParent, ANom, &ATexte);
}

}  // namespace

// Works on a copy and replaces characters one for one, so the length is kept: "a<b" becomes "a b".
String NettoyerCommentaireRapport(const String& ACommentaire) {
  String texte = ACommentaire;
  for (char16_t& c : texte)
    if (c == u'<' || c == u'>' || c == u'\'') c = u' ';
  return texte;
}

String FormaterDateMachine(TDateTime ADateLocale) { return FormaterDateIso8601(ADateLocale); }

std::string ConstruireDocumentRapportErreur(const TypeContenuRapportErreur& AContenu) {
  const DomDocument document = DomDocument::Create();
  // Appended before the root so that the declaration comes first in the document, as XML requires.
  document.node().appendChild(document.createProcessingInstruction(u"xml", u"version=\"1.0\" encoding=\"UTF-8\""));
  const DomNode racine = document.createElement(u"RapportErreur");
  racine.setAttribute(u"version", u"1.0");
  document.setDocumentElement(racine);

  const DomNode identificationErreur = AjouterElement(document, racine, u"IdentificationErreur");
  const DomNode produit = AjouterElement(document, identificationErreur, u"Produit");
  produit.setAttribute(u"NomProduit", AContenu.NomProduit);
  produit.setAttribute(u"NomComposant", AContenu.NomComposant);
  produit.setAttribute(u"PaysDistrib", AContenu.PaysDistrib);
  SerialiserVersionDansXml(AContenu.Version, produit);
  // Eight upper-case hexadecimal digits, padded with zeros: 0x4A2F gives "00004A2F", and an
  // unknown address (0) gives "00000000".
  AjouterTexte(document, produit, u"AdresseErreur", Format(u"%.8X", {AContenu.AdresseErreur}));

  const DomNode identificationClient = AjouterElement(document, racine, u"IdentificationClient");
  AjouterTexte(document, identificationClient, u"IdClient", AContenu.IdClient);
  AjouterTexte(document, identificationClient, u"IdMachine", AContenu.IdMachine);
  AjouterTexte(document, identificationClient, u"Os", AContenu.Os);

  AjouterTexte(document, racine, u"ClassName", AContenu.ClassName);
  AjouterTexte(document, racine, u"CauseTechnique", AContenu.CauseTechnique);
  AjouterTexte(document, racine, u"Commentaire", NettoyerCommentaireRapport(AContenu.Commentaire));
  AjouterTexte(document, racine, u"FormatDecimal", String(1, AContenu.FormatDecimal));
  AjouterTexte(document, racine, u"DateMachine", FormaterDateMachine(AContenu.DateMachine));
  AjouterTexte(document, racine, u"AffichageCourant", AContenu.AffichageCourant);
  AjouterTexte(document, racine, u"Debug", Booleen(AContenu.Debug));
  AjouterTexte(document, racine, u"DisqueDistant", Booleen(AContenu.DisqueDistant));
  AjouterTexte(document, racine, u"Admin", Booleen(AContenu.Admin));
  return document.saveToBytes();
}
