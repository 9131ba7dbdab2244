#pragma once
// The SMTP settings of the current user, kept in the user's hive of the registry under
// "\Software\Kelvane\Parametres SMTP". When the controller never stored any, a first proposal is
// read from the mail program already set up for the user: the Internet Account Manager's default
// account, an account of the messaging profiles, or the first Windows Mail account file. Those
// sources are only read, and no password is ever taken from them. Class operations only; main
// thread.
#include <string_view>

#include "application/messagerie/ParametresSmtp.h"

class TCleRegistre;

class TStockageParametresInternet {
 public:
  TStockageParametresInternet() = delete;

  static constexpr char16_t CleParametres[] = u"\\Software\\Kelvane\\Parametres SMTP";
  static constexpr char16_t CleGestionnaireComptes[] = u"\\Software\\Microsoft\\Internet Account Manager";
  static constexpr char16_t CleProfilsMapi[] =
      u"\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows Messaging Subsystem\\Profiles";
  static constexpr char16_t CleProfilsMapiAncienne[] = u"\\Software\\Microsoft\\Windows Messaging Subsystem\\Profiles";
  static constexpr char16_t CleWindowsMail[] = u"\\Software\\Microsoft\\Windows Mail";

  // The stored settings, else the first import that answers, else the defaults. Never raises.
  static void LireParametres(TypeParametresSmtp& AParametres);
  // Writes every stored value together (creating the key): all of them or, on failure, none; the
  // older "Identifiant" and "MotDePasseCrypte" stay as they are. Raises ERegistre.
  static void EcrireParametres(const TypeParametresSmtp& AParametres);

  // The steps. Each starts from the defaults, answers whether its source gave settings, and changes
  // AParametres only when it did; none raises.
  // The controller's own key: unreadable without "PortIpServeur" or "AvecAuthentification" (or with
  // a value of another type); Confirmes when both scrambled secrets are there.
  static bool LireRegistre(TypeParametresSmtp& AParametres);
  static bool ImporterGestionnaireComptes(TypeParametresSmtp& AParametres);
  static bool ImporterProfilsMapi(TypeParametresSmtp& AParametres);
  // Depth first below ACle, sub-keys in the registry's order; the first account found answers.
  static bool ChercherCompteMapi(const TCleRegistre& ACle, TypeParametresSmtp& AParametres, Integer AProfondeur = 0);
  static bool ImporterWindowsMail(TypeParametresSmtp& AParametres);
  // One ".oeaccount" file: answers when it loads as XML, whatever it holds.
  static bool LireCompteWindowsMail(const String& AFichier, TypeParametresSmtp& AParametres);
  // A REG_BINARY value read as UTF-16 text without its terminating zero; false when absent or of
  // another type.
  static bool LireValeurTexteBinaire(const TCleRegistre& ACle, std::u16string_view ANom, String& ATexte);
};
