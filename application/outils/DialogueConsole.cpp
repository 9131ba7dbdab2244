/*
 * Drives the administration pages over a pair of text streams. Executer prints the pages, reads
 * one line, turns its first letter into a call on TConfigAdminWindows, then starts again, so each
 * turn shows what that object now holds. The service list, the rights and the request stay in
 * TConfigAdminWindows; the dialogue keeps just the streams. Afficheur and Confirmateur supply the
 * functions through which that object prints its messages and asks its questions on the same
 * streams.
 */
#include "application/outils/DialogueConsole.h"

#include <istream>
#include <ostream>
#include <string>

#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"

RESOURCESTRING(DialogueConsole_RS_Erreur_S, u"Erreur : %s");
RESOURCESTRING(DialogueConsole_RS_Question_S, u"%s (o/n) ");
RESOURCESTRING(DialogueConsole_RS_ListeServices, u"Liste des services Windows Kelvane :");
RESOURCESTRING(DialogueConsole_RS_AucunService, u"  (aucun service)");
RESOURCESTRING(DialogueConsole_RS_OngletProxy, u"Proxy HTTP");
RESOURCESTRING(DialogueConsole_RS_OngletServices, u"Services Windows");
RESOURCESTRING(DialogueConsole_RS_CommandesAdmin,
               u"Commandes : l <n> lancer, a <n> arrêter, s <n> supprimer, i installer le service du contrôleur, "
               u"u désinstaller le service du contrôleur, d <dossier> donner les droits, r actualiser, f fermer");
RESOURCESTRING(DialogueConsole_RS_CommandesLecture, u"Commandes : r actualiser, f fermer");
RESOURCESTRING(DialogueConsole_RS_CommandeInconnue, u"Commande inconnue.");
RESOURCESTRING(DialogueConsole_RS_NumeroInconnu, u"Aucun service ne porte ce numéro.");
RESOURCESTRING(FrameConfigAdminWindows_RS_ProxyExplication,
               u"Vous pouvez définir ici un serveur proxy pour l'accès à internet depuis cet ordinateur.");
RESOURCESTRING(DialogueConsole_RS_ProxyIndisponible,
               u"Sur ce système, le proxy se règle par les variables d'environnement http_proxy, https_proxy et "
               u"no_proxy du service.");

namespace {
std::string U8(const String& S) { return Utf8Encode(S); }
}  // namespace

// The returned function captures this dialogue, so the dialogue must outlive the
// TConfigAdminWindows that holds it. Errors alone get the "Erreur : " prefix.
TConfigAdminWindows::TAfficher TDialogueConsole::Afficheur() {
  return [this](const TMessageConfigAdmin& AMessage) {
    const String texte = AMessage.Genre == KGenreErreur ? Format(DialogueConsole_RS_Erreur_S.Texte(), {AMessage.Texte})
                                                        : AMessage.Texte;
    // Messages may carry Windows line ends; a bare line feed keeps carriage returns out of the
    // terminal.
    FSortie << U8(StringReplaceAll(texte, u"\r\n", u"\n")) << "\n";
    FSortie.flush();
  };
}

TConfigAdminWindows::TConfirmer TDialogueConsole::Confirmateur() {
  return [this](const String& AQuestion) {
    FSortie << U8(Format(DialogueConsole_RS_Question_S.Texte(), {AQuestion}));
    FSortie.flush();
    std::string reponse;
    // End of input counts as No, so a script that runs out of answers confirms nothing.
    if (!std::getline(FEntree, reponse)) return false;
    // The match is exact: an empty line, "n" or "Oui" all mean No.
    return reponse == "o" || reponse == "O" || reponse == "oui" || reponse == "y";
  };
}

void TDialogueConsole::AfficherPages(TConfigAdminWindows& AConfig) {
  const TypeParamConfigAdminWindows& p = AConfig.Param();
  if (!p.Titre.empty()) FSortie << "== " << U8(p.Titre) << " ==\n";
  if (p.Affichages & BitAffichage(cawProxyWinhttp)) {
    FSortie << "[" << U8(DialogueConsole_RS_OngletProxy) << "]\n"
            << U8(FrameConfigAdminWindows_RS_ProxyExplication) << "\n"
            << U8(DialogueConsole_RS_ProxyIndisponible) << "\n";
  }
  if (p.Affichages & BitAffichage(cawServices)) {
    FSortie << "[" << U8(DialogueConsole_RS_OngletServices) << "]\n" << U8(DialogueConsole_RS_ListeServices) << "\n";
    if (AConfig.Services().empty()) FSortie << U8(DialogueConsole_RS_AucunService) << "\n";
    // Numbers start at 1 and follow the order of Services(); Executer turns them back into an
    // index.
    std::size_t numero = 0;
    for (const TypeInfosServiceNT& s : AConfig.Services())
      FSortie << "  " << ++numero << ". " << U8(s.Titre) << " (" << U8(s.Ident) << ") - " << U8(LibelleEtatService(s))
              << " - " << U8(LibelleModeDemarrage(s)) << "\n";
  }
  FSortie << U8(AConfig.EstAdministrateur() ? DialogueConsole_RS_CommandesAdmin : DialogueConsole_RS_CommandesLecture)
          << "\n> ";
  FSortie.flush();
}

void TDialogueConsole::Executer(TConfigAdminWindows& AConfig, Ref<IParametresServicesNT> AParametres) {
  // The pages are printed again before each read, so a typed number refers to the list just shown.
  for (;;) {
    AfficherPages(AConfig);
    std::string ligne;
    if (!std::getline(FEntree, ligne)) break;
    while (!ligne.empty() && (ligne.back() == '\r' || ligne.back() == ' ')) ligne.pop_back();
    // An empty line just prints the pages again, without reloading the services as "r" does.
    if (ligne.empty()) continue;
    const char commande = ligne[0];
    // The character after the letter is skipped as the separator: "l 3" gives "3", while "l" alone
    // gives an empty argument.
    const std::string argument = ligne.size() > 2 ? ligne.substr(2) : std::string();
    if (commande == 'f') {
      FSortie << "\n";
      break;
    }
    if (commande == 'r') {
      AConfig.Actualiser();
      continue;
    }
    // Closing and reloading are handled above, so they stay open to everyone; from here on the
    // commands change the machine.
    if (!AConfig.EstAdministrateur()) {
      Afficheur()({DialogueConsole_RS_CommandeInconnue, KGenreInformation});
      continue;
    }
    if (commande == 'l' || commande == 'a' || commande == 's') {
      std::size_t numero = 0;
      // Digits build the number from the left: "12" gives 1, then 12. Another character puts it
      // back to 0, so "1x" is refused below. The bound, tested before multiplying, keeps the value
      // under 1000000, so it can't overflow.
      for (char c : argument) numero = c >= '0' && c <= '9' && numero < 100000 ? numero * 10 + (c - '0') : 0;
      if (numero == 0 || numero > AConfig.Services().size()) {
        Afficheur()({DialogueConsole_RS_NumeroInconnu, KGenreInformation});
        continue;
      }
      // The codes CommandeService expects: 4 starts, 1 stops, 0 deletes.
      const Cardinal etat = commande == 'l' ? 4 : commande == 'a' ? 1 : 0;
      AConfig.CommandeService(AConfig.Services()[numero - 1].Ident, etat);
    } else if (commande == 'i' || commande == 'u') {
      const TypeParamConfigAdminWindows requete =
          RequeteServiceControleur(commande == 'i' ? GASW_Creation : GASW_Suppression, AParametres);
      // The false asks for the result to be shown; the rest of the built request is not used.
      AConfig.ExecuterActionServiceWindows(requete.ServiceWindows, false);
    } else if (commande == 'd' && !argument.empty()) {
      // Spaces inside the path are kept, so "d /srv/mes documents" names one folder.
      AConfig.ModifierDroitsDossier(Utf8Decode(argument));
    } else {
      Afficheur()({DialogueConsole_RS_CommandeInconnue, KGenreInformation});
    }
  }
}
