/*
 * Picks the coding of a response body and produces that body. CompresserStream turns the
 * Accept-Encoding text into a list sorted by weight, walks it from the highest, and stops at the
 * first entry it can serve: a compressor that accepts the name, or a plain copy for identity. The
 * wildcard goes through AccepteJoker, which looks at the whole list, so the list must be complete
 * before the walk. Compression holds the whole body in memory.
 */
#include "web/compression/CompresseurHttp.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>

#include "foundation/support/ChainesUtilitaires.h"
#include "foundation/support/Exception.h"
#include "foundation/support/ResourceString.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"
#include "web/serveur/ConnexionHttp.h"

RESOURCESTRING(CompresseurHttp_RS_ErreurCompression, u"Erreur de compression.");

namespace {

// A q-value: digits with at most one "."; none otherwise.
bool LirePoids(const String& ATexte, double& APoids) {
  if (ATexte.empty() || ATexte.size() > 32) return false;
  std::string ascii;
  bool point = false;
  // Signs, exponents and blanks are refused; "5." and ".5" pass. The value is not capped at 1: "2"
  // gives 2.0.
  for (char16_t c : ATexte) {
    if (c == u'.') {
      if (point) return false;
      point = true;
    } else if (c < u'0' || c > u'9') {
      return false;
    }
    ascii += static_cast<char>(c);
  }
  if (ascii == ".") return false;
  APoids = std::strtod(ascii.c_str(), nullptr);
  return true;
}

}  // namespace

void TListeFormatsCompressionHttp::Inserer(std::unique_ptr<TFormatCompressionHttp> AFormat) {
  // Needs a list already sorted. With weights 1, 0.5, 0.2, a new 0.5 lands at index 2, after its
  // equal.
  const auto it = std::upper_bound(FFormats.begin(), FFormats.end(), AFormat->Poids(),
                                   [](double APoids, const auto& AEntree) { return APoids > AEntree->Poids(); });
  FFormats.insert(it, std::move(AFormat));
}

void TListeFormatsCompressionHttp::Trier() {
  std::stable_sort(FFormats.begin(), FFormats.end(),
                   [](const auto& A, const auto& B) { return A->Poids() > B->Poids(); });
}

bool TListeFormatsCompressionHttp::Contient(const String& ANom) const {
  for (const auto& f : FFormats)
    if (AnsiCompareText(f->Nom(), ANom) == 0) return true;
  return false;
}

std::unique_ptr<TListeFormatsCompressionHttp> TListeFormatsCompressionHttp::GetFormatsCompressionAcceptes(
    const String& AAcceptEncoding) {
  auto liste = std::make_unique<TListeFormatsCompressionHttp>();
  // Past the bounds the client gets the body as it is: its list is not read at all.
  const auto identiteSeule = [&liste] {
    liste->FFormats.clear();
    liste->FFormats.push_back(std::make_unique<TFormatCompressionHttp>(u"identity", 1.0));
    return std::move(liste);
  };
  if (AAcceptEncoding.size() > CLongueurMax) return identiteSeule();
  double plusPetitPoids = 1.0;
  bool identiteOuJoker = false;
  TArrayString elements;
  DecouperChaine(Trim(AAcceptEncoding), u",", -1, elements);
  for (const String& element : elements) {
    TArrayString parties;
    DecouperChaine(element, u";", -1, parties);
    const String nom = Trim(parties.front());
    if (nom.empty()) continue;
    if (liste->FFormats.size() == CNombreMax) return identiteSeule();
    double poids = 1.0;
    for (std::size_t i = 1; i < parties.size(); ++i) {
      TArrayString parametre;
      DecouperChaine(parties[i], u"=", 2, parametre);
      // An unreadable q sets the weight back to 1 even after a readable one: "q=0.3;q=x" ends at
      // 1.
      if (parametre.size() == 2 && SameText(Trim(parametre[0]), u"q") && !LirePoids(Trim(parametre[1]), poids))
        poids = 1.0;
    }
    // Zero is a refusal: counted here, it would bring the added identity entry down to 0 and have
    // it skipped.
    if (poids > 0 && poids < plusPetitPoids) plusPetitPoids = poids;
    if (SameText(nom, u"identity") || nom == u"*") identiteOuJoker = true;
    liste->FFormats.push_back(std::make_unique<TFormatCompressionHttp>(nom, poids));
  }
  // For "gzip;q=0.8, deflate;q=0.4" identity gets 0.2, so it comes after the codings the client
  // accepts.
  if (!identiteOuJoker) liste->FFormats.push_back(std::make_unique<TFormatCompressionHttp>(u"identity", plusPetitPoids / 2));
  liste->Trier();
  return liste;
}

bool TCompresseurHttp::AccepteJoker(const TListeFormatsCompressionHttp& AListe, const String& AUserAgent) {
  for (int i = 0; i < AListe.Nombre(); ++i) {
    const String& nom = AListe.Element(i).Nom();
    // The weight does not matter here: in "deflate;q=0, *" the refused deflate is still named, so
    // the wildcard cannot bring it back.
    if (nom != u"*" && Accepte(nom, AUserAgent)) return false;
  }
  return true;
}

bool TZCompresseurHttp::Accepte(const String& ANom, const String& AUserAgent) {
  if (!SameText(ANom, u"deflate") && ANom != u"*") return false;
  // The agent is lowered once: every coding of a request is asked about with the same one.
  if (!FAgentLu || AUserAgent != FAgent) {
    const String agent = LowerCase(AUserAgent);
    const auto contient = [&agent](std::u16string_view ATexte) { return agent.find(ATexte) != String::npos; };
    FAgentRefuse = (contient(u"msie") && contient(u"msie 6.0")) || (contient(u"safari") && contient(u"version/4"));
    FAgent = AUserAgent;
    FAgentLu = true;
  }
  return !FAgentRefuse;
}

void TZCompresseurHttp::CompresserOctets(TBytes& AOctets) {
  // zlib counts avail_in and avail_out in uInt; half its range leaves room for the output bound,
  // which exceeds the input size.
  if (AOctets.size() > UINT_MAX / 2) throw Exception(CompresseurHttp_RS_ErreurCompression.Texte());
  z_stream flux{};
  if (deflateInit2(&flux, 1, Z_DEFLATED, MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    throw Exception(CompresseurHttp_RS_ErreurCompression.Texte());
  // Must follow deflateInit2, whose settings it depends on. With this much room a single Z_FINISH
  // call can end the stream.
  TBytes sortie(deflateBound(&flux, static_cast<uLong>(AOctets.size())));
  flux.next_in = AOctets.data();
  flux.avail_in = static_cast<uInt>(AOctets.size());
  flux.next_out = sortie.data();
  flux.avail_out = static_cast<uInt>(sortie.size());
  const int resultat = deflate(&flux, Z_FINISH);
  sortie.resize(flux.total_out);
  // Freed before the result is tested, so a failed deflate does not leak the zlib state; AOctets
  // is replaced only on success.
  deflateEnd(&flux);
  if (resultat != Z_STREAM_END) throw Exception(CompresseurHttp_RS_ErreurCompression.Texte());
  AOctets = std::move(sortie);
}

void TZCompresseurHttp::CompresserTexte(String& ATexte) {
  TBytes octets(ATexte.size() * 2);
  for (std::size_t i = 0; i < ATexte.size(); ++i) {
    octets[2 * i] = static_cast<Byte>(ATexte[i] & 0xFF);
    octets[2 * i + 1] = static_cast<Byte>(ATexte[i] >> 8);
  }
  CompresserOctets(octets);
  // A 7-byte result becomes 8 bytes, hence 4 characters; the zlib stream marks its own end, so a
  // decoder can ignore the added 0.
  if (octets.size() % 2 != 0) octets.push_back(0);
  ATexte.assign(octets.size() / 2, u'\0');
  for (std::size_t i = 0; i < ATexte.size(); ++i)
    ATexte[i] = static_cast<char16_t>(octets[2 * i] | (octets[2 * i + 1] << 8));
}

bool TGestionnaireCompresseursHttp::CompresserStream(TStream& AEntree, std::unique_ptr<TMemoryStream>& AFlux,
                                                     bool& ACompresse, String& ANomCodage, IConnexionHttp* AConnexion) {
  ANomCodage.clear();
  ACompresse = false;
  AFlux = std::make_unique<TMemoryStream>();
  // An empty body is accepted without reading the header, even when the client refuses identity.
  if (AEntree.Size() == 0) return true;
  const auto copier = [&] {
    AEntree.SetPosition(0);
    AFlux->CopierDepuis(&AEntree, AEntree.Size());
    AFlux->SetPosition(0);
    return true;
  };
  const String agent = AConnexion->GetUserAgent();
  const std::unique_ptr<TListeFormatsCompressionHttp> acceptes =
      TListeFormatsCompressionHttp::GetFormatsCompressionAcceptes(AConnexion->GetEnteteConnu(HttpHeaderAcceptEncoding));
  const bool avecIdentite = acceptes->Contient(u"identity");
  // Whether the wildcard stands for each compressor depends on the list only: asked once.
  std::vector<std::optional<bool>> jokers(FCompresseurs.size());
  for (int i = 0; i < acceptes->Nombre(); ++i) {
    const TFormatCompressionHttp& format = acceptes->Element(i);
    if (format.Poids() <= 0) continue;
    if (SameText(format.Nom(), u"identity")) return copier();
    const bool joker = format.Nom() == u"*";
    for (std::size_t c = 0; c < FCompresseurs.size(); ++c) {
      const Ref<ICompresseurHttp>& compresseur = FCompresseurs[c];
      if (FActif && joker && !jokers[c]) jokers[c] = compresseur->AccepteJoker(*acceptes, agent);
      // With FActif false no compressor is taken, but the walk goes on: identity or the wildcard
      // still decides between copy and refusal.
      const bool accepte = FActif && (joker ? *jokers[c] : compresseur->Accepte(format.Nom(), agent));
      if (!accepte) continue;
      TBytes octets(static_cast<std::size_t>(AEntree.Size()));
      AEntree.SetPosition(0);
      // Cut to the bytes really read, so a short read does not get zero filler compressed.
      octets.resize(static_cast<std::size_t>(AEntree.Read(octets.data(), static_cast<Int64>(octets.size()))));
      compresseur->CompresserOctets(octets);
      AFlux->WriteBuffer(octets.data(), static_cast<Int64>(octets.size()));
      AFlux->SetPosition(0);
      ACompresse = true;
      // A wildcard is no coding name to announce, so the actual one is given; otherwise the
      // client's own spelling comes back, such as "Deflate".
      ANomCodage = joker ? String(u"deflate") : format.Nom();
      return true;
    }
    // The wildcard that no compressor takes stands for the identity coding, unless the client
    // named that one.
    if (joker && !avecIdentite) return copier();
  }
  // Reached for "gzip, *;q=0" when no compressor takes gzip: the zero-weight wildcard is skipped,
  // and its presence kept identity from being added.
  return false;
}
