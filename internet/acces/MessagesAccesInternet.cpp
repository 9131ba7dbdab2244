/*
 * Builds the wording the access check shows the user, choosing between a DNS failure and a local
 * checklist by whether a host name resolved. The title comes from the application's information
 * interface, with the executable's file name as fallback; that same file name tells the user which
 * process to allow through.
 */
#include "internet/acces/MessagesAccesInternet.h"

#include <filesystem>

#include "application/information/InformationApplication.h"
#include "foundation/support/Format.h"
#include "foundation/support/String.h"
#include "internet/acces/TestAccesInternet.h"

namespace {

String NomExecutable() {
  std::error_code ec;
  // With the error_code argument an unreadable link does not throw; the fixed name is returned
  // instead.
  const std::filesystem::path programme = std::filesystem::read_symlink("/proc/self/exe", ec);
  return Utf8Decode(ec ? std::string("ControleurSV") : programme.filename().string());
}

}  // namespace

String NomApplicationPourMessages() {
  Ref<IInformationApplication> information;
  return EssayerObtenirIInformationApplication(information) ? information->GetTitreApplication() : NomExecutable();
}

String MessageEchecAccesInternet(bool ANomResolu) {
  if (!ANomResolu)
    return Format(u"Votre serveur DNS ne connaît pas l'adresse %s.\r\nVeuillez contacter votre administrateur réseau.",
                  {SitesTestAcces().SiteKelvane.Hote});
  // %0:s picks its argument by index, so the single executable name fills both places.
  return Format(
      u"- Vérifiez que toutes les mises à jour Windows sont appliquées, y compris les mises à jour facultatives comme "
      u"la mise à jour des certificats racines.\r\n\r\n"
      u"- Vérifiez les paramètres de proxy depuis le menu \"Assistance > Administration des paramètres Windows ...\"."
      u"\r\n\r\n"
      u"- Vérifiez que votre anti-virus ne bloque pas le processus %0:s.\r\n\r\n"
      u"- Vérifiez que le pare-feu de votre ordinateur autorise le processus %0:s à utiliser les ports http (80) et "
      u"https (443).\r\n\r\n"
      u"- Le cas échéant, vérifiez que le pare-feu de votre réseau ne filtre pas ce qui transite par les ports http (80) "
      u"et https (443).",
      {NomExecutable()});
}
