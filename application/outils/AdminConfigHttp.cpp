/*
 * Administers the URL reservations and certificate bindings of the HTTP server through its
 * service-configuration calls, and renders access rights as French text. Lister walks the store
 * item by item, and a conversion turns each item into the record callers handle; for bindings,
 * DepuisConfiguration and VersConfiguration are the two directions. Failed writes and listings
 * raise a message holding the code and a system text, while a look-up by prefix answers false. No
 * list is kept between calls, so each one shows the store at the time it was read.
 */
#include "application/outils/AdminConfigHttp.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "application/dossiers/DossierSpecial.h"
#include "application/outils/CompteService.h"
#include "foundation/support/Exception.h"
#include "foundation/support/Format.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/String.h"
#include "platform/httpsys/ConfigurationHttpSys.h"
#include "platform/security/Sddl.h"

RESOURCESTRING(AdminConfigHttp_RS_PrefixeDejaReserve_S, u"Le préfixe d'URL %s est déjà réservé.");
RESOURCESTRING(AdminConfigHttp_RS_PrefixeJumeauReserve_SS,
               u"Le prefixe d'URL %0:s ne peut pas être réservé car le préfixe %1:s est déjà réservé.");
RESOURCESTRING(AdminConfigHttp_RS_EchecReservation_SDS, u"La réservation du préfixe d'URL %0:s a échoué (0x%1:.8x) : %2:s");
RESOURCESTRING(AdminConfigHttp_RS_EchecSuppressionReservation_SDS,
               u"La suppression de la réservation du préfixe d'URL %0:s a échoué (0x%1:.8x) : %2:s");
RESOURCESTRING(AdminConfigHttp_RS_EchecInterrogation_DS,
               u"L'interrogation du service de configuration du serveur HTTP a échoué (0x%0:.8x) : %1:s");
RESOURCESTRING(AdminConfigHttp_RS_CertificatIntrouvable, u"Le certificat est introuvable.");
RESOURCESTRING(AdminConfigHttp_RS_PasAuthentificationServeur,
               u"Le certificat ne convient pas car il n'a pas pour rôle de garantir l'identité d'un serveur distant.");
RESOURCESTRING(AdminConfigHttp_RS_PasDeClePrivee,
               u"Le certificat ne convient pas car il n'y a pas de clé privée associée.");
RESOURCESTRING(AdminConfigHttp_RS_Validite_SS, u"Le certificat n'est valide que du %0:s au %1:s.");
RESOURCESTRING(AdminConfigHttp_RS_MasqueInvalide_DS, u"Masque réseau invalide (0x%0:.8x) : %1:s");
RESOURCESTRING(AdminConfigHttp_RS_EchecLiaison_SDS, u"La création de la liaison avec le certificat %0:s a échoué (0x%1:.8x) : %2:s");
RESOURCESTRING(AdminConfigHttp_RS_EchecSuppressionLiaison_SDS,
               u"La suppression de la liaison avec le certificat %0:s a échoué (0x%1:.8x) : %2:s");
RESOURCESTRING(AdminConfigHttp_RS_LiaisonInvalide_SS, u"La liaison avec un certificat pour le masque réseau %0:s est invalide : %1:s");
RESOURCESTRING(AdminConfigHttp_RS_AucuneLiaison_D, u"Aucune liaison avec un certificat n'a été définie pour le port %d.");
RESOURCESTRING(AdminConfigHttp_RS_CertificatIntrouvable_S, u"Certificat introuvable %s");
RESOURCESTRING(AdminConfigHttp_RS_AucunDroit, u"Aucun droit");
RESOURCESTRING(AdminConfigHttp_RS_DroitsIllimites, u"Droits illimités");
RESOURCESTRING(AdminConfigHttp_RS_PeutLire_S, u"%s peut lire");
RESOURCESTRING(AdminConfigHttp_RS_PeutEcouterEtDeleguer_S, u"%s peut écouter et déléguer");
RESOURCESTRING(AdminConfigHttp_RS_PeutEcouter_S, u"%s peut écouter");
RESOURCESTRING(AdminConfigHttp_RS_PeutDeleguer_S, u"%s peut déléguer");
RESOURCESTRING(AdminConfigHttp_RS_NePeutPasLire_S, u"%s ne peut pas lire");
RESOURCESTRING(AdminConfigHttp_RS_NePeutNiEcouterNiDeleguer_S, u"%s ne peut ni écouter, ni déléguer");
RESOURCESTRING(AdminConfigHttp_RS_NePeutPasEcouter_S, u"%s ne peut pas écouter");
RESOURCESTRING(AdminConfigHttp_RS_NePeutPasDeleguer_S, u"%s ne peut pas déléguer");
RESOURCESTRING(AdminConfigHttp_RS_Sddl_S, u"SDDL : %s");

namespace {

// The system text of a Windows code of the configuration calls.
String TexteErreur(DWORD ACode) {
  // Only the wording comes from errno; the messages print the original code beside it. A code not
  // listed here reads as an input/output error, and the printed number is then what tells it
  // apart.
  switch (ACode) {
    case ERROR_ACCESS_DENIED: return SysErrorMessage(EACCES);
    case ERROR_INVALID_PARAMETER: return SysErrorMessage(EINVAL);
    case ERROR_ALREADY_EXISTS: return SysErrorMessage(EEXIST);
    case ERROR_FILE_NOT_FOUND: return SysErrorMessage(ENOENT);
    default: return SysErrorMessage(EIO);
  }
}

int ComparerHotes(const String& A, const String& B) {
  // Rank puts "+" first, "*" last and every other host between them; text is compared only within
  // the middle rank, since two equal wildcards are the same host.
  const auto rang = [](const String& H) { return H == u"+" ? 0 : H == u"*" ? 2 : 1; };
  if (rang(A) != rang(B)) return rang(A) < rang(B) ? -1 : 1;
  return rang(A) == 1 ? AnsiCompareStr(A, B) : 0;
}

TypeLiaisonCertificat DepuisConfiguration(const HTTP_SERVICE_CONFIG_SSL_SET& AConfig) {
  TypeLiaisonCertificat l;
  l.MasqueReseau = AConfig.IpPort;
  l.TypeAdresse = !l.MasqueReseau.empty() && l.MasqueReseau[0] == u'[' ? 23 : 2;
  l.StrTypeAdresse = l.TypeAdresse == 2 ? u"IP v4" : u"IP v6";
  std::copy(AConfig.pSslHash.begin(), AConfig.pSslHash.end(), l.Sha1Certificat.begin());
  l.AppId = AConfig.AppId;
  // An empty store name stands for "MY", and VersConfiguration leaves "MY" out again, so a binding
  // stored without a name is written back without one.
  l.NomMagasin = AConfig.pSslCertStoreName.empty() ? String(u"MY") : AConfig.pSslCertStoreName;
  Ref<ICertificat> certificat;
  // A store that cannot be opened counts as a missing certificate, so one bad binding does not
  // stop the whole list. ObjetCertificat then holds a sentence with the fingerprint: it is display
  // text, which VersConfiguration does not send back.
  try {
    certificat = OuvrirMagasinCertificatsSysteme(l.NomMagasin, true)->ChercherParEmpreinteSha1(l.Sha1Certificat);
  } catch (const Exception&) {
  }
  l.ObjetCertificat = certificat ? certificat->GetNomSujet(CERT_SIMPLE_NAME_STR)
                                 : Format(AdminConfigHttp_RS_CertificatIntrouvable_S.Texte(),
                                          {EmpreinteSha1EnHexa(l.Sha1Certificat)});
  return l;
}

HTTP_SERVICE_CONFIG_SSL_SET VersConfiguration(const TypeLiaisonCertificat& ALiaison) {
  HTTP_SERVICE_CONFIG_SSL_SET c;
  // Creation and removal both pass here, so a mask is normalised the same way for each, and a
  // malformed one raises before the store is touched.
  if (!HttpSysNormaliserAdresse(ALiaison.MasqueReseau, c.IpPort))
    throw Exception(AdminConfigHttp_RS_MasqueInvalide_DS, {Integer(EINVAL), SysErrorMessage(EINVAL)});
  std::copy(ALiaison.Sha1Certificat.begin(), ALiaison.Sha1Certificat.end(), c.pSslHash.begin());
  c.AppId = ALiaison.AppId;
  if (ALiaison.NomMagasin != u"MY") c.pSslCertStoreName = ALiaison.NomMagasin;
  return c;
}

// Every item of a configuration, in the store's order, converted.
template <class TConfig, class TElement, class TConversion>
std::vector<TElement> Lister(TConversion AConvertir) {
  std::vector<TElement> liste;
  // The token is the item's index, counted from 0 until ERROR_NO_MORE_ITEMS, the one normal end.
  // Any other failure raises, and the items already read are dropped.
  for (DWORD jeton = 0;; ++jeton) {
    TConfig c;
    const DWORD code = HttpQueryServiceConfiguration(jeton, c);
    if (code == ERROR_NO_MORE_ITEMS) break;
    if (code != ERROR_SUCCESS) throw Exception(AdminConfigHttp_RS_EchecInterrogation_DS, {code, TexteErreur(code)});
    liste.push_back(AConvertir(c));
  }
  return liste;
}

// "http:" for "https:" or the reverse, first occurrence, without regard to case.
String ChangerSchema(const String& APrefixe, const String& ADe, const String& AVers) {
  const std::size_t p = LowerCase(APrefixe).find(ADe);
  return p == String::npos ? APrefixe : APrefixe.substr(0, p) + AVers + APrefixe.substr(p + ADe.size());
}

}  // namespace

TypePrefixeUrlDecompose TypePrefixeUrlDecompose::Decomposer(const String& APrefixe) {
  TypePrefixeUrlDecompose d;
  const String bas = LowerCase(APrefixe);
  std::size_t debut;
  if (bas.starts_with(u"https://")) {
    d.Https = true;
    debut = 8;
  } else if (bas.starts_with(u"http://")) {
    debut = 7;
  } else {
    return TypePrefixeUrlDecompose();
  }
  const std::size_t barre = APrefixe.find(u'/', debut);
  const String autorite = APrefixe.substr(debut, barre == String::npos ? String::npos : barre - debut);
  // The last colon is taken because an IPv6 host has colons of its own. A "]" after it shows that
  // it belongs to the bracketed host, so no port was given and the prefix is refused; a colon at
  // position 0 means an empty host.
  const std::size_t deuxPoints = autorite.rfind(u':');
  Integer port = 0;
  if (deuxPoints == String::npos || deuxPoints == 0 || autorite.find(u']', deuxPoints) != String::npos ||
      !TryStrToInt(autorite.substr(deuxPoints + 1), port) || port < 0 || port > 65535)
    return TypePrefixeUrlDecompose();
  d.Hote = autorite.substr(0, deuxPoints);
  d.Port = port;
  if (barre != String::npos) {
    const String reste = APrefixe.substr(barre);
    const std::size_t question = reste.find(u'?');
    d.ParamUrl = reste.substr(0, question);
    if (question != String::npos) d.ExtraInfo = reste.substr(question + 1);
  }
  return d;
}

int TComparateurReservationsUrl::Compare(const TypeReservationUrl& A, const TypeReservationUrl& B) {
  const TypePrefixeUrlDecompose& a = A.PrefixeUrlDecompose;
  const TypePrefixeUrlDecompose& b = B.PrefixeUrlDecompose;
  if (a.Https != b.Https) return a.Https ? -1 : 1;
  if (const int h = ComparerHotes(a.Hote, b.Hote); h != 0) return h;
  // Ports compare as numbers: 80 comes before 443, which as text would be the reverse.
  if (a.Port != b.Port) return a.Port < b.Port ? -1 : 1;
  if (const int c = AnsiCompareStr(a.ParamUrl, b.ParamUrl); c != 0) return c;
  return AnsiCompareStr(a.ExtraInfo, b.ExtraInfo);
}

TAdminConfigHttp::TAdminConfigHttp() : FAccesRefuse(::geteuid() != 0) {}

void TAdminConfigHttp::CreerReservation(const TypeReservationUrl& AReservation) {
  const DWORD code = HttpSetServiceConfiguration(HTTP_SERVICE_CONFIG_URLACL_SET{AReservation.PrefixeUrl, AReservation.Sddl});
  if (code == ERROR_SUCCESS) return;
  if (code == ERROR_ALREADY_EXISTS) {
    String prefixe = AReservation.PrefixeUrl;
    if (prefixe.empty() || prefixe.back() != u'/') prefixe += u'/';
    if (PrefixeUrlDejaReserve(prefixe)) throw Exception(AdminConfigHttp_RS_PrefixeDejaReserve_S, {prefixe});
    for (const auto& [de, vers] : {std::pair<String, String>{u"http:", u"https:"}, {u"https:", u"http:"}}) {
      const String jumeau = ChangerSchema(prefixe, de, vers);
      if (jumeau != prefixe && PrefixeUrlDejaReserve(jumeau))
        throw Exception(AdminConfigHttp_RS_PrefixeJumeauReserve_SS, {prefixe, jumeau});
    }
  }
  throw Exception(AdminConfigHttp_RS_EchecReservation_SDS, {AReservation.PrefixeUrl, code, TexteErreur(code)});
}

void TAdminConfigHttp::SupprimerReservation(const TypeReservationUrl& AReservation) {
  const DWORD code =
      HttpDeleteServiceConfiguration(HTTP_SERVICE_CONFIG_URLACL_SET{AReservation.PrefixeUrl, AReservation.Sddl});
  if (code != ERROR_SUCCESS)
    throw Exception(AdminConfigHttp_RS_EchecSuppressionReservation_SDS, {AReservation.PrefixeUrl, code, TexteErreur(code)});
}

std::vector<TypeReservationUrl> TAdminConfigHttp::ListerReservationsUrl() {
  return Lister<HTTP_SERVICE_CONFIG_URLACL_SET, TypeReservationUrl>([](const HTTP_SERVICE_CONFIG_URLACL_SET& c) {
    // The decomposition is filled in here because the sort reads it and nothing else: a record
    // made by hand with PrefixeUrl alone would sort as an undecomposed prefix.
    return TypeReservationUrl{c.pUrlPrefix, c.pStringSecurityDescriptor, TypePrefixeUrlDecompose::Decomposer(c.pUrlPrefix)};
  });
}

void TAdminConfigHttp::TrierListeReservationsUrl(std::vector<TypeReservationUrl>& AReservations) {
  std::stable_sort(AReservations.begin(), AReservations.end(), TComparateurReservationsUrl());
}

bool TAdminConfigHttp::ChercherReservationParPrefixe(TypeReservationUrl& AReservation) {
  HTTP_SERVICE_CONFIG_URLACL_SET c;
  const DWORD code = HttpQueryServiceConfigurationExacte(AReservation.PrefixeUrl, c);
  // Any failed query answers false, not just an unknown prefix, and AReservation is then left as
  // it came. On success the whole record is replaced, prefix included.
  if (code != ERROR_SUCCESS) return false;
  AReservation = {c.pUrlPrefix, c.pStringSecurityDescriptor, TypePrefixeUrlDecompose::Decomposer(c.pUrlPrefix)};
  return true;
}

bool TAdminConfigHttp::PrefixeUrlDejaReserve(const String& APrefixe) {
  TypeReservationUrl r;
  r.PrefixeUrl = APrefixe;
  return ChercherReservationParPrefixe(r);
}

void TAdminConfigHttp::VerifierCertificat(ICertificat* ACertificat) {
  if (ACertificat == nullptr || ACertificat->GetContexte() == nullptr) throw Exception(AdminConfigHttp_RS_CertificatIntrouvable);
  if ((ACertificat->GetUsages() & UsageAuthentificationServeur) == 0)
    throw Exception(AdminConfigHttp_RS_PasAuthentificationServeur);
  bool possede = false;
  // The key is judged missing only when the test itself succeeded and said so; possede alone would
  // also be false after a test that failed.
  if (ACertificat->TesterClePrivee(possede) && !possede) throw Exception(AdminConfigHttp_RS_PasDeClePrivee);
  const TDateTime maintenant = Now();
  const TDateTime debut = ACertificat->GetDateDebut();
  // Dates count in days, so fin + 1 is 24 hours after fin: a certificate ending on the 30th at
  // 10:00 is accepted until just before 10:00 the next day.
  const TDateTime fin = ACertificat->GetDateFin();
  // The last day of validity counts whole.
  if (maintenant < debut || maintenant >= fin + 1)
    throw Exception(AdminConfigHttp_RS_Validite_SS, {FormatDateTime(u"ddddd", debut), FormatDateTime(u"ddddd", fin)});
}

void TAdminConfigHttp::CreerLiaisonCertificat(TypeLiaisonCertificat ALiaison, Integer AGroupeCle) {
  const HTTP_SERVICE_CONFIG_SSL_SET c = VersConfiguration(ALiaison);
  const DWORD code = HttpSetServiceConfiguration(c);
  if (code != ERROR_SUCCESS)
    throw Exception(AdminConfigHttp_RS_EchecLiaison_SDS, {ALiaison.ObjetCertificat, code, TexteErreur(code)});
  // The key: root and the service's group may read it, nobody else.
  Ref<ICertificat> certificat;
  try {
    certificat = OuvrirMagasinCertificatsSysteme(ALiaison.NomMagasin, true)->ChercherParEmpreinteSha1(ALiaison.Sha1Certificat);
  } catch (const Exception&) {
  }
  if (!certificat) return;
  const std::string cle = CertKeyContainerPath(certificat->GetContexte());
  struct stat etat {};
  // lstat describes a symbolic link itself, so a link fails the S_ISREG test and its rights are
  // left alone.
  if (::lstat(cle.c_str(), &etat) != 0 || !S_ISREG(etat.st_mode)) return;
  // The group is set before the mode, so that the group bit of 0640 is granted to the new group
  // and not to the former one. Group 998 gives owner 0, group 998 and 0640; a negative group gives
  // group 0 and 0600.
  if (::chown(cle.c_str(), 0, AGroupeCle < 0 ? 0 : static_cast<gid_t>(AGroupeCle)) != 0 ||
      ::chmod(cle.c_str(), AGroupeCle < 0 ? 0600 : 0640) != 0)
    throw Exception(AdminConfigHttp_RS_EchecLiaison_SDS, {ALiaison.ObjetCertificat, Integer(errno), SysErrorMessage(errno)});
}

void TAdminConfigHttp::SupprimerLiaisonCertificat(const TypeLiaisonCertificat& ALiaison) {
  const DWORD code = HttpDeleteServiceConfiguration(VersConfiguration(ALiaison));
  if (code != ERROR_SUCCESS)
    throw Exception(AdminConfigHttp_RS_EchecSuppressionLiaison_SDS, {ALiaison.ObjetCertificat, code, TexteErreur(code)});
}

std::vector<TypeLiaisonCertificat> TAdminConfigHttp::ListerLiaisonsCertificats() {
  return Lister<HTTP_SERVICE_CONFIG_SSL_SET, TypeLiaisonCertificat>(DepuisConfiguration);
}

void TAdminConfigHttp::VerifierLiaisonsCertificatsAveclePort(Integer APortTcp) {
  // The colon keeps port 80 from matching a mask that ends in 8080.
  const String suffixe = u":" + IntToStr(APortTcp);
  bool trouvee = false;
  for (const TypeLiaisonCertificat& l : ListerLiaisonsCertificats()) {
    if (!l.MasqueReseau.ends_with(suffixe)) continue;
    trouvee = true;
    // The inner handler turns a store that will not open into a null certificate, which
    // VerifierCertificat reports as not found; the outer one adds the mask to whatever reason
    // came. The first bad binding ends the check, so returning normally means that each binding on
    // this port was examined.
    try {
      Ref<ICertificat> certificat;
      try {
        certificat = OuvrirMagasinCertificatsSysteme(l.NomMagasin, true)->ChercherParEmpreinteSha1(l.Sha1Certificat);
      } catch (const Exception&) {
      }
      VerifierCertificat(certificat.get());
    } catch (const Exception& e) {
      throw Exception(AdminConfigHttp_RS_LiaisonInvalide_SS, {l.MasqueReseau, e.Message()});
    }
  }
  if (!trouvee) throw Exception(AdminConfigHttp_RS_AucuneLiaison_D, {APortTcp});
}

String TAdminConfigHttp::SddlEnClair(const String& ASddl, bool AInclureSddl) {
  String texte;
  DACL_SDDL dacl;
  // SDDL that cannot be read leaves the text empty; with AInclureSddl the raw form is still shown.
  if (LireDaclSddl(ASddl.c_str(), dacl)) {
    if (!dacl.Presente) {
      texte = AdminConfigHttp_RS_AucunDroit;
    } else if (dacl.Nulle) {
      texte = AdminConfigHttp_RS_DroitsIllimites;
    } else {
      for (const ENTREE_SDDL& e : dacl.Entrees) {
        const TResourceString* modele = nullptr;
        // The mask is compared whole: an entry combining two rights matches no case and leaves
        // modele null.
        switch (e.Masque) {
          case GENERIC_READ: modele = e.Refus ? &AdminConfigHttp_RS_NePeutPasLire_S : &AdminConfigHttp_RS_PeutLire_S; break;
          case GENERIC_ALL:
            modele = e.Refus ? &AdminConfigHttp_RS_NePeutNiEcouterNiDeleguer_S : &AdminConfigHttp_RS_PeutEcouterEtDeleguer_S;
            break;
          case GENERIC_EXECUTE:
            modele = e.Refus ? &AdminConfigHttp_RS_NePeutPasEcouter_S : &AdminConfigHttp_RS_PeutEcouter_S;
            break;
          case GENERIC_WRITE:
            modele = e.Refus ? &AdminConfigHttp_RS_NePeutPasDeleguer_S : &AdminConfigHttp_RS_PeutDeleguer_S;
            break;
          default: break;
        }
        if (modele == nullptr) {
          // One entry without wording voids the whole text, as a list lacking it would give a
          // false picture of the rights; the break leaves the loop over the entries.
          texte.clear();
          break;
        }
        std::u16string nom, domaine;
        const String compte = !LookupAccountSidW(e.Sid, nom, domaine) ? Utf8Decode(e.Sid)
                              : domaine.empty()                      ? nom
                                                                     : domaine + u"\\" + nom;
        if (!texte.empty()) texte += u"\r\n";
        texte += Format(modele->Texte(), {compte});
      }
    }
  }
  if (AInclureSddl) texte += u"\r\n\r\n" + Format(AdminConfigHttp_RS_Sddl_S.Texte(), {ASddl});
  return texte;
}

std::vector<String> TAdminConfigHttp::DroitsEnClair(const std::vector<TypeReservationUrl>& AReservations, bool AInclureSddl) {
  std::vector<String> textes;
  for (const TypeReservationUrl& r : AReservations) textes.push_back(SddlEnClair(r.Sddl, AInclureSddl));
  return textes;
}

String SddlNouvelleReservation() {
  const String reglage = LireValeurRegistreMachine(u"SOFTWARE\\Kelvane\\ConfigAdminWindows", u"SddlReservations");
  if (!reglage.empty()) return reglage;
  const std::string nom = Utf8Encode(NomCompteService());
  // getgrnam_r returns 0 with a null result when the group does not exist, hence the two tests
  // below. The strings of g lie in tampon; only the numeric gr_gid is used.
  group g{}, *resultat = nullptr;
  char tampon[4096];
  // Without the service's account (not installed yet), the local group "users", as the reservation
  // was always made.
  if (::getgrnam_r(nom.c_str(), &g, tampon, sizeof tampon, &resultat) != 0 || resultat == nullptr)
    return u"D:(A;;GX;;;BU)";
  // Group 998 gives "D:(A;;GX;;;S-1-22-2-998)": GX is the generic execute right, which SddlEnClair
  // words as being able to listen.
  return u"D:(A;;GX;;;S-1-22-2-" + IntToStr(static_cast<Integer>(g.gr_gid)) + u")";
}
