/*
 * Builds the HTML error page of a status from one template and a pair of translatable texts.
 * PageErreurHttp looks the status up in a constant table, then fills the template with the number,
 * the title and the detail. The server calls it through TraduirePageErreur before an error answer
 * is encoded or journaled.
 */
#include "web/connexion/PagesErreurHttp.h"

#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

// The placeholders are numbered because the status and the title are used twice, in the head and
// in the heading: 404 gives "404 Page introuvable" in both. A translation may move them but must
// keep their numbers and types (0 an integer, 1 and 2 texts).
RESOURCESTRING(PagesErreurHttp_RS_Modele,
               u"<!DOCTYPE html><html lang=\"fr\"><head><meta charset=\"utf-8\"><title>%0:d %1:s</title></head>"
               u"<body><h1>%0:d %1:s</h1><p>%2:s</p></body></html>");
RESOURCESTRING(PagesErreurHttp_RS_400, u"Requête incorrecte");
RESOURCESTRING(PagesErreurHttp_RS_400_Detail, u"Le serveur n'a pas pu comprendre la requête.");
RESOURCESTRING(PagesErreurHttp_RS_401, u"Authentification nécessaire");
RESOURCESTRING(PagesErreurHttp_RS_401_Detail, u"La requête demande que l'utilisateur s'authentifie.");
RESOURCESTRING(PagesErreurHttp_RS_403, u"Accès refusé");
RESOURCESTRING(PagesErreurHttp_RS_403_Detail, u"Le serveur a compris la requête mais refuse d'y répondre.");
RESOURCESTRING(PagesErreurHttp_RS_404, u"Page introuvable");
RESOURCESTRING(PagesErreurHttp_RS_404_Detail, u"Le serveur ne connaît rien à l'adresse demandée.");
RESOURCESTRING(PagesErreurHttp_RS_405, u"Méthode non autorisée");
RESOURCESTRING(PagesErreurHttp_RS_405_Detail, u"Cette méthode n'est pas acceptée pour cette adresse.");
RESOURCESTRING(PagesErreurHttp_RS_406, u"Non acceptable");
RESOURCESTRING(PagesErreurHttp_RS_406_Detail, u"La ressource existe, mais pas sous une forme que le client accepte.");
RESOURCESTRING(PagesErreurHttp_RS_413, u"Requête trop volumineuse");
RESOURCESTRING(PagesErreurHttp_RS_413_Detail, u"Le corps de la requête dépasse la taille admise.");
RESOURCESTRING(PagesErreurHttp_RS_415, u"Type de contenu non accepté");
RESOURCESTRING(PagesErreurHttp_RS_415_Detail, u"Le serveur n'accepte pas le type du corps de la requête.");
RESOURCESTRING(PagesErreurHttp_RS_501, u"Non implémenté");
RESOURCESTRING(PagesErreurHttp_RS_501_Detail, u"Le serveur ne prend pas en charge cette fonction.");
RESOURCESTRING(PagesErreurHttp_RS_503, u"Service indisponible");
RESOURCESTRING(PagesErreurHttp_RS_503_Detail, u"Le serveur ne peut pas répondre pour le moment.");

namespace {

// Points to the resources instead of holding their texts: Texte() is called for each page built,
// so the table itself depends on no language.
struct TPage {
  Word Statut;
  const TResourceString* Titre;
  const TResourceString* Detail;
};

// A new status needs its two texts above and a row here. The search stops at the first matching
// row, so a second row for the same status would never be used.
const TPage CPages[] = {
    {400, &PagesErreurHttp_RS_400, &PagesErreurHttp_RS_400_Detail}, {401, &PagesErreurHttp_RS_401, &PagesErreurHttp_RS_401_Detail},
    {403, &PagesErreurHttp_RS_403, &PagesErreurHttp_RS_403_Detail}, {404, &PagesErreurHttp_RS_404, &PagesErreurHttp_RS_404_Detail},
    {405, &PagesErreurHttp_RS_405, &PagesErreurHttp_RS_405_Detail}, {406, &PagesErreurHttp_RS_406, &PagesErreurHttp_RS_406_Detail},
    {413, &PagesErreurHttp_RS_413, &PagesErreurHttp_RS_413_Detail}, {415, &PagesErreurHttp_RS_415, &PagesErreurHttp_RS_415_Detail},
    {501, &PagesErreurHttp_RS_501, &PagesErreurHttp_RS_501_Detail}, {503, &PagesErreurHttp_RS_503, &PagesErreurHttp_RS_503_Detail},
};

}  // namespace

String PageErreurHttp(Word AStatut) {
  for (const TPage& page : CPages)
    if (page.Statut == AStatut)
      return Format(PagesErreurHttp_RS_Modele.Texte(), {static_cast<Integer>(AStatut), page.Titre->Texte(), page.Detail->Texte()});
  // A status without a row, such as 500: the empty text makes TraduirePageErreur leave the
  // exchange's own page in place.
  return String();
}
