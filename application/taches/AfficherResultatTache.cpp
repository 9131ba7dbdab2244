/*
 * Builds the text of a result and shows it in an error or information box, chosen by EstErreur.
 */
#include "application/taches/AfficherResultatTache.h"

#include "application/messages/MessagesSimples.h"

String TexteResultatAvecDetail(IResultat* AResultat) {
  if (AResultat == nullptr) return String();
  String texte = AResultat->GetMessage();
  if (AResultat->NbResultats() > 0) {
    texte += u"\r\n\r\nDétail :";
    // Goes one level down: the sub-results of a sub-result are not listed.
    for (const Ref<IResultat>& detail : AResultat->GetResultats()) texte += u"\r\n" + detail->GetMessage();
  }
  return texte;
}

bool AfficherResultatTache(IResultat* AResultat, const String& ATitre, bool ASilencieuxSiSucces) {
  // A null result is no error; when not silenced it gives an information box with empty text.
  const bool erreur = AResultat != nullptr && AResultat->EstErreur();
  if (ASilencieuxSiSucces && !erreur) return true;
  const String texte = TexteResultatAvecDetail(AResultat);
  const Integer reponse = erreur ? AfficherErreur(texte, ATitre) : AfficherInformationAvecTitre(texte, ATitre);
  return reponse != mrNone;
}
