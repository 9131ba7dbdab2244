/*
 * Turns the outcomes of the login exchange and the connection statuses into texts for display.
 * Each caption is a resource string looked up at the time of the call, so no text is stored, and
 * both functions answer a fixed mark instead of failing on a value they do not know.
 */
#include "comm/login/ResultatsLogin.h"

#include "foundation/support/ResourceString.h"

RESOURCESTRING(Type_ResultatReponseLogin_RS_LoginOk, u"Ok");
RESOURCESTRING(Type_ResultatReponseLogin_RS_LoginInconnu, u"Login inconnu");
RESOURCESTRING(Type_ResultatReponseLogin_RS_MotDePasseIncorrect, u"Mot de passe incorrect");
RESOURCESTRING(Type_ResultatReponseLogin_RS_DroitsInsuffisants, u"Droits insuffisants");
RESOURCESTRING(Type_ResultatReponseLogin_RS_GroupeInconnu, u"Groupe inconnu");
RESOURCESTRING(Type_ResultatReponseLogin_RS_DemandeIncompatibleAvecGroupe,
               u"Demande incompatible avec le groupe de l'utilisateur");
RESOURCESTRING(Type_ResultatReponseLogin_RS_ConnexionRefusee, u"Connexion refusée");
RESOURCESTRING(Type_ResultatReponseLogin_RS_GenreClientNonAutorise, u"Genre Client non autorisé");
RESOURCESTRING(Autorisation_RS_ConnecteEnModification, u"Connecté en modification");
RESOURCESTRING(Autorisation_RS_ConnecteEnConsultation, u"Connecté en consultation");
RESOURCESTRING(Autorisation_RS_ConnexionEncours, u"Connexion en cours");

// A new outcome needs its resource string and its case here, or it shows as the mark below.
String LibelleResultatReponseLogin(TypeResultatReponseLogin AResultat) {
  switch (AResultat) {
    case LoginOk:
      return LoadResString(Type_ResultatReponseLogin_RS_LoginOk);
    case LoginInconnu:
      return LoadResString(Type_ResultatReponseLogin_RS_LoginInconnu);
    case MotDePasseIncorrect:
      return LoadResString(Type_ResultatReponseLogin_RS_MotDePasseIncorrect);
    case DroitsInsuffisants:
      return LoadResString(Type_ResultatReponseLogin_RS_DroitsInsuffisants);
    case GroupeInconnu:
      return LoadResString(Type_ResultatReponseLogin_RS_GroupeInconnu);
    case DemandeIncompatibleAvecGroupe:
      return LoadResString(Type_ResultatReponseLogin_RS_DemandeIncompatibleAvecGroupe);
    case ConnexionRefusee:
      return LoadResString(Type_ResultatReponseLogin_RS_ConnexionRefusee);
    case GenreClientNonAutorise:
      return LoadResString(Type_ResultatReponseLogin_RS_GenreClientNonAutorise);
    // Reached by the two numbered outcomes, 6 and 9, and by any byte outside the enumeration,
    // which a cast from the wire can yield.
    default:
      return u"???";
  }
}

// Several statuses share a caption, so the text cannot be turned back into a status.
String LibelleStatutConnexion(TypeStatutConnexion AStatut) {
  switch (AStatut) {
    case AutoriseModif:
    // The restricted right to modify is not told apart from the full one on display.
    case AutoriseModifRestreinte:
      return LoadResString(Autorisation_RS_ConnecteEnModification);
    case AutoriseConsult:
      return LoadResString(Autorisation_RS_ConnecteEnConsultation);
    // A connection without rights yet reads as one in progress, like the guest and administrator
    // requests.
    case NonAutorise:
    case DemandeInvite:
    case DemandeAdmin:
      return LoadResString(Autorisation_RS_ConnexionEncours);
    default:
      return u"???";
  }
}
