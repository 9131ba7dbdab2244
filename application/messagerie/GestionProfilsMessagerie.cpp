/*
 * Keeps the list of mail profiles in memory and mirrors it in one section of the settings file.
 * The constructor loads the section; adding, changing or removing a profile then edits the list,
 * rewrites the section and saves the file. The mutators copy the list before touching it, so that
 * Enregistrer can put it back when the save fails. Profiles that could not be read under the
 * current version are held apart as raw texts and written back with the rest.
 */
#include "application/messagerie/GestionProfilsMessagerie.h"

#include <algorithm>

#include "foundation/support/Exception.h"
#include "foundation/support/Format.h"
#include "foundation/support/Guid.h"
#include "foundation/support/Hexa.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "application/services/JournalApplication.h"
#include "foundation/xml/RoutinesXml.h"
#include "userbase/chiffrement/Brouillage.h"

RESOURCESTRING(ImplGestionProfilsMessagerie_RS_DoublonProfilMessagerie,
               u"Un profil de messagerie existe déjà avec ce nom (%s)");
RESOURCESTRING(ImplGestionProfilsMessagerie_RS_EchecEnregistrement,
               u"Les profils de messagerie n'ont pas pu être enregistrés.");
RESOURCESTRING(ImplGestionProfilsMessagerie_RS_PortIncorrect_D, u"Port TCP incorrect (%d)");
// The arguments must come in this order: rank, name, identifier, then the cause of the failure.
RESOURCESTRING(ImplGestionProfilsMessagerie_RS_ProfilIgnore_DSSS,
               u"Le profil de messagerie n°%d (\"%s\", %s) est ignoré : %s");

namespace {

constexpr char16_t ElementProfil[] = u"PROFIL";

// The password of an older section: the hexadecimal of the older scrambled form; empty when the
// text does not convert.
TypeMotDePasseChiffre MotDePasseAncienFormat(const String& AHexa) {
  // Two digits make one byte, so an odd length cannot be converted; 6 digits give 3 bytes.
  if (AHexa.size() % 2 != 0) return TypeMotDePasseChiffre();
  TBytes octets(AHexa.size() / 2);
  // The digits are put in upper case before conversion, so text stored in lower case is handled
  // the same way.
  if (!EssayerHexaVersOctets(UpperCase(AHexa), octets.data(), octets.size())) return TypeMotDePasseChiffre();
  return MotDePasseDepuisAncienFormat(octets);
}

// Builds one profile from its element, and throws instead of returning a partly valid one when the
// port is out of range. AVersion decides only how the login and the password are decoded; the
// other fields read the same in either form.
TypeProfilMessagerie LireProfil(const DomNode& AElement, Integer AVersion) {
  TypeProfilMessagerie p;
  TypeParametresSmtp& s = p.Parametres;
  p.Identifiant = LireTexteNoeud(AElement, u"IDENTIFIANTPROFIL", String());
  p.Nom = LireTexteNoeud(AElement, u"NOM", String());
  s.NomServeur = LireTexteNoeud(AElement, u"NOMSERVEUR", String());
  // The range is checked on the full integer, before the cut to a Word: 70000 would otherwise
  // become 4464. The default 0 passes the check.
  const auto port = LireEntierNoeud(AElement, u"PORTIPSERVEUR", 0);
  // Cut to 16 bits, a port out of range would silently name another server's port.
  if (port < 0 || port > 65535) throw Exception(Format(ImplGestionProfilsMessagerie_RS_PortIncorrect_D.Texte(), {port}));
  s.PortTcpServeur = static_cast<Word>(port);
  s.AvecAuthentification = LireBooleenNoeud(AElement, u"AVECAUTHENTIFICATION", false);
  s.TLSImplicite = LireBooleenNoeud(AElement, u"TLSIMPLICITE", false);
  s.IgnorerStartTls = LireBooleenNoeud(AElement, u"IGNORERSTARTTLS", false);
  s.TimeOut = static_cast<Cardinal>(LireEntierNoeud(AElement, u"TIMEOUT", 0));
  const String login = LireTexteNoeud(AElement, u"IDENTIFIANT", String());
  const String mdp = LireTexteNoeud(AElement, u"MOTDEPASSE", String());
  // Version 1 holds the login in clear and the password in the older form; any other version holds
  // both as hexadecimal, which DepuisHexa reads. Taking one form for the other would misread the
  // credentials.
  if (AVersion == 1) {
    s.Identifiant.SetValeur(login);
    s.Identifiant.FModeComparaison = 0;
    s.MotDePasse = MotDePasseAncienFormat(mdp);
  } else {
    s.Identifiant.DepuisHexa(login);
    s.MotDePasse.DepuisHexa(mdp);
  }
  return p;
}

// The element's child elements and their texts, in order.
std::vector<std::pair<String, String>> ChampsTextes(const DomNode& AElement) {
  // Only one level is kept, as name and text pairs; this is enough to rebuild a profile, whose
  // fields are direct children of its element.
  std::vector<std::pair<String, String>> champs;
  for (DomNode c = AElement.firstChild(); c; c = c.nextSibling())
    if (c.nodeType() == DomNodeType::Element) champs.emplace_back(c.nodeName(), c.text());
  return champs;
}

}  // namespace

TGestionProfilsMessagerie::TGestionProfilsMessagerie(Ref<IPersistanceParametresApplicatif> APersistance)
    : TObjetInterfacable(true), FPersistance(std::move(APersistance)) {
  // Charger and the later saves use this object without testing it again, so a null one is refused
  // here.
  if (!FPersistance) throw EArgumentException(u"Les profils de messagerie demandent un fichier de paramètres.");
  Charger();
}

// Fills the list from the section, one profile at a time. A missing section is no error and leaves
// the list as it is, which is empty when the constructor calls.
void TGestionProfilsMessagerie::Charger() {
  DomNode section;
  bool depuisModele = false;
  Integer version = 0;
  FProfilsIllisibles.clear();
  if (!FPersistance->ChercherSection(NomSection, section, depuisModele, version) || !section) return;
  Integer rang = 0;
  for (DomNode n = section.firstChild(); n; n = n.nextSibling()) {
    if (n.nodeName() != ElementProfil) continue;
    // The rank counts profile elements only and rises before the reading, so the message gives the
    // true place of a damaged one: if the second fails, it says 2.
    ++rang;
    try {
      // LireProfil finishes before Ranger touches the list, so a failed reading adds nothing to
      // it.
      Ranger(LireProfil(n, version));
    } catch (const Exception& e) {
      // One damaged profile costs that profile, never the others nor the start-up. The message
      // names it by its place, name and identifier; the conversion's text never holds the value.
      JournaliserApplication(Format(ImplGestionProfilsMessagerie_RS_ProfilIgnore_DSSS.Texte(),
                                    {rang, LireTexteNoeud(n, u"NOM", String()),
                                     LireTexteNoeud(n, u"IDENTIFIANTPROFIL", String()), e.Message()}));
      // Written back under the current version only when it was read under it: an older form
      // would be read differently there.
      if (version == VersionSection) FProfilsIllisibles.push_back(ChampsTextes(n));
    }
  }
}

// Keeps identifiers unique during loading: when two elements share one, the later replaces the
// earlier and takes its place in the order.
void TGestionProfilsMessagerie::Ranger(const TypeProfilMessagerie& AProfil) {
  auto it = std::find_if(FProfils.begin(), FProfils.end(),
                         [&](const TypeProfilMessagerie& p) { return p.Identifiant == AProfil.Identifiant; });
  if (it != FProfils.end())
    *it = AProfil;
  else
    FProfils.push_back(AProfil);
}

// The caller gets a copy; changing it affects neither the stored profiles nor the file.
TArrayProfilMessagerie TGestionProfilsMessagerie::RecupererListe() { return FProfils; }

// Throws when another profile already has this name by AnsiCompareText. The excluded identifier
// lets a profile keep its own name when it is modified.
void TGestionProfilsMessagerie::VerifierNom(const String& ANom, const String& AIdentifiantExclu) const {
  for (const TypeProfilMessagerie& p : FProfils)
    if (AnsiCompareText(p.Nom, ANom) == 0 && p.Identifiant != AIdentifiantExclu)
      throw Exception(Format(ImplGestionProfilsMessagerie_RS_DoublonProfilMessagerie.Texte(), {ANom}));
}

void TGestionProfilsMessagerie::AjouterProfil(const TypeProfilMessagerie& AProfil) {
  // The check comes before any change, so a refused name leaves the list and the file untouched.
  VerifierNom(AProfil.Nom, String());
  TArrayProfilMessagerie avant = FProfils;
  TypeProfilMessagerie p = AProfil;
  // An identifier supplied by the caller is replaced by a new one, so adding a copy of an existing
  // profile cannot overwrite it.
  p.Identifiant = TGUID::NewGuid().ToString();
  FProfils.push_back(std::move(p));
  Enregistrer(std::move(avant));
}

// Replaces the profile stored under AIdentifiant, or adds it under that identifier when there is
// none.
void TGestionProfilsMessagerie::ModifierProfil(const String& AIdentifiant, const TypeProfilMessagerie& AProfil) {
  VerifierNom(AProfil.Nom, AIdentifiant);
  TArrayProfilMessagerie avant = FProfils;
  auto it = std::find_if(FProfils.begin(), FProfils.end(),
                         [&](const TypeProfilMessagerie& p) { return p.Identifiant == AIdentifiant; });
  // The record takes the identifier it is stored under, so that two entries never share one.
  TypeProfilMessagerie p = AProfil;
  p.Identifiant = AIdentifiant;
  if (it != FProfils.end())
    *it = std::move(p);
  else
    FProfils.push_back(std::move(p));
  Enregistrer(std::move(avant));
}

void TGestionProfilsMessagerie::SupprimerProfil(const String& AIdentifiant) {
  TArrayProfilMessagerie avant = FProfils;
  // An unknown identifier removes nothing, yet the section is still rewritten and saved.
  std::erase_if(FProfils, [&](const TypeProfilMessagerie& p) { return p.Identifiant == AIdentifiant; });
  Enregistrer(std::move(avant));
}

// Writes the whole list to the section in memory; nothing reaches the file until Sauvegarder. It
// always uses the current version and the hexadecimal forms, so profiles loaded from an older
// section are converted at the first save. The element names must stay those that LireProfil
// reads.
void TGestionProfilsMessagerie::EcrireSection() {
  const DomNode section = FPersistance->ObtenirSection(NomSection, VersionSection, true);
  for (const TypeProfilMessagerie& p : FProfils) {
    const TypeParametresSmtp& s = p.Parametres;
    const DomNode e = AjouterElementTexte(section, ElementProfil);
    AjouterElementTexte(e, u"IDENTIFIANTPROFIL", p.Identifiant);
    AjouterElementTexte(e, u"NOM", p.Nom);
    AjouterElementTexte(e, u"NOMSERVEUR", s.NomServeur);
    AjouterElementEntier(e, u"PORTIPSERVEUR", s.PortTcpServeur);
    AjouterElementBooleen(e, u"AVECAUTHENTIFICATION", s.AvecAuthentification);
    AjouterElementTexte(e, u"IDENTIFIANT", s.Identifiant.EnHexa());
    AjouterElementTexte(e, u"MOTDEPASSE", s.MotDePasse.EnHexa());
    AjouterElementBooleen(e, u"TLSIMPLICITE", s.TLSImplicite);
    AjouterElementBooleen(e, u"IGNORERSTARTTLS", s.IgnorerStartTls);
    AjouterElementEntier(e, u"TIMEOUT", s.TimeOut);
  }
  // The unreadable profiles go back with their original texts, after the readable ones, so a save
  // does not lose them.
  for (const auto& champs : FProfilsIllisibles) {
    const DomNode e = AjouterElementTexte(section, ElementProfil);
    for (const auto& [nom, texte] : champs) AjouterElementTexte(e, nom, texte);
  }
}

// Saves the current list, or undoes the change. AAvant must be the list as it was before the edit.
void TGestionProfilsMessagerie::Enregistrer(TArrayProfilMessagerie AAvant) {
  EcrireSection();
  if (FPersistance->Sauvegarder()) return;
  FProfils = std::move(AAvant);
  // The section in memory already holds the refused change; rewriting it from the restored list
  // keeps a later save of the same settings from carrying that change to the file.
  EcrireSection();
  throw Exception(ImplGestionProfilsMessagerie_RS_EchecEnregistrement);
}
