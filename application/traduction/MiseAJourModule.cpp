/*
 * Replaces a local resource module with the one at a remote location when their digests differ.
 * The location and file name form one URL, a digest request may end the work early, and the
 * downloaded body passes its checks in memory before any disk write. The final rename is the only
 * step that touches the existing file, so each earlier exit leaves it as it was.
 */
#include "application/traduction/MiseAJourModule.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "application/traduction/ModuleDeRessources.h"
#include "foundation/chiffrement/Hachage.h"
#include "foundation/support/String.h"
#include "platform/winhttp/WinHttp.h"

namespace {

String Md5Hexa(std::string_view AOctets) { return EmpreinteMD5EnHexa(CalculerMD5Flux(AOctets)); }

}  // namespace

TResultatMiseAJour MettreAJourModule(const String& AEmplacement, const String& ACheminModule,
                                     const TOptionsMiseAJour& AOptions) {
  auto tracer = [&](const String& ATexte) {
    if (AOptions.Traceur) AOptions.Traceur(ATexte);
  };
  const std::filesystem::path local(Utf8Encode(ACheminModule));
  TComposantsUrl url;
  std::string erreur;
  // The name is appended as is, so the location needs its trailing slash: one ending in "dir/"
  // with "fr.res" asks for "dir/fr.res".
  if (!WinHttpCrackUrl(Utf8Encode(AEmplacement) + local.filename().string(), url, erreur) || !url.Securise) {
    tracer(u"Emplacement de mise à jour refusé : une adresse HTTPS est attendue");
    return TResultatMiseAJour::Refusee;
  }
  TRequeteWinHttp requete;
  requete.NomServeur = url.NomServeur;
  requete.PortTcp = url.PortTcp;
  requete.Securise = true;
  requete.FichierAutorites = AOptions.FichierAutorites;
  if (!url.Identifiant.empty())
    requete.Entetes = "Authorization: Basic " + WinHttpBase64(url.Identifiant + ":" + url.MotDePasse);
  try {
    bool empreinteServeur = false;
    String empreinte;
    std::error_code ec;
    // Without a local file there is nothing to compare, so no digest is asked for and the download
    // goes ahead.
    if (std::filesystem::is_regular_file(local, ec)) {
      std::ifstream f(local, std::ios::binary);
      std::ostringstream o;
      o << f.rdbuf();
      const String locale = Md5Hexa(o.str());
      requete.Chemin = url.Chemin + ".md5";
      const TReponseWinHttp r = WinHttpExecuterRequete(requete);
      if (r.CodeStatut == 200) {
        empreinte = AnsiDecode(std::string(r.Corps.begin(), r.Corps.end()));
        if (SameText(empreinte, locale)) return TResultatMiseAJour::AJour;
        // Only an answer 200 gets here; after any other status the download goes on without the
        // digest comparison.
        empreinteServeur = true;
      }
    }
    requete.Chemin = url.Chemin;
    const TReponseWinHttp r = WinHttpExecuterRequete(requete);
    if (r.CodeStatut != 200) {
      tracer(u"Module de ressources non téléchargé : statut " + IntToStr(r.CodeStatut));
      return TResultatMiseAJour::Inchange;
    }
    const std::string corps(r.Corps.begin(), r.Corps.end());
    if (empreinteServeur && !SameText(Trim(empreinte), Md5Hexa(corps))) {
      tracer(u"Module de ressources téléchargé refusé : son empreinte diffère");
      return TResultatMiseAJour::Inchange;
    }
    if (!TModuleDeRessources::Decomposer(corps)) {
      tracer(u"Module de ressources téléchargé refusé : ce n'est pas un module");
      return TResultatMiseAJour::Inchange;
    }
    // Being in the same directory, the temporary file can be renamed over the module rather than
    // copied.
    std::filesystem::path temporaire = local;
    temporaire += ".tmp";
    {
      std::ofstream f(temporaire, std::ios::binary | std::ios::trunc);
      f.write(corps.data(), static_cast<std::streamsize>(corps.size()));
      // Closing flushes the buffer, so a full disk shows in the stream state tested next.
      f.close();
      if (!f) {
        std::filesystem::remove(temporaire, ec);
        return TResultatMiseAJour::Inchange;
      }
    }
    std::filesystem::rename(temporaire, local, ec);
    if (ec) {
      std::filesystem::remove(temporaire, ec);
      return TResultatMiseAJour::Inchange;
    }
    return TResultatMiseAJour::Remplace;
  } catch (const std::exception&) {
    // The exception's own text is left out of the trace.
    tracer(u"Mise à jour du module de ressources impossible");
    return TResultatMiseAJour::Inchange;
  }
}
