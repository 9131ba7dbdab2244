#include "web/routage/TraitementRequeteHttp.h"

#include "foundation/support/ChainesUtilitaires.h"
#include "foundation/support/String.h"
#include "web/serveur/ConnexionHttp.h"

namespace {

// The numeric order of the dotted form: the first byte is the most significant.
Cardinal OrdreNumerique(const TIPAddress& AAdresse) {
  return __builtin_bswap32(static_cast<Cardinal>(AAdresse.GetAddressBytes()));
}

// An IPv4 address from text; the IPv6 loopback stands for the IPv4 one.
std::optional<TIPAddress> LireAdresse(const String& ATexte) {
  const String texte = Trim(ATexte);
  if (texte == u"::1") return TIPAddress::Loopback();
  return TIPAddress::Parse(texte);
}

}  // namespace

bool TPlageAdressesIp::Initialiser(const String& ATexte) {
  FDebut.reset();
  FFin.reset();
  const std::size_t tiret = ATexte.find(u'-');
  if (tiret == String::npos) {
    FDebut = TIPAddress::Parse(ATexte);
    FFin = FDebut;
  } else {
    FDebut = TIPAddress::Parse(std::u16string_view(ATexte).substr(0, tiret));
    FFin = TIPAddress::Parse(std::u16string_view(ATexte).substr(tiret + 1));
  }
  if (FDebut && FFin) return true;
  FDebut.reset();
  FFin.reset();
  return false;
}

bool TPlageAdressesIp::Contient(const std::optional<TIPAddress>& AAdresse) const {
  if (!FDebut || !FFin || !AAdresse) return false;
  const Cardinal a = OrdreNumerique(*AAdresse);
  return OrdreNumerique(*FDebut) <= a && a <= OrdreNumerique(*FFin);
}

bool TPlagesAdressesIp::Initialiser(const String& ATexte) {
  Vider();
  bool resultat = true;
  String reste = ATexte;
  while (!reste.empty()) {
    String element;
    ExtrairePremierElement(reste, u';', element);
    reste = Trim(reste);
    auto plage = std::make_unique<TPlageAdressesIp>();
    // After a bad element, the later ones stay empty.
    if (resultat && !plage->Initialiser(element)) resultat = false;
    Ajouter(std::move(plage));
  }
  return resultat;
}

bool TPlagesAdressesIp::Contient(const std::optional<TIPAddress>& AAdresse) const {
  for (const auto& p : FPlages)
    if (p->Contient(AAdresse)) return true;
  return false;
}

bool TPlagesAdressesIp::ContientTexte(const String& AAdresse) const { return Contient(LireAdresse(AAdresse)); }

TTraitementRequeteHttp::~TTraitementRequeteHttp() = default;

bool TTraitementRequeteHttp::DefinirIpsAutorisees(const String& ATexte) {
  if (!FIpsAutorisees) FIpsAutorisees = std::make_unique<TPlagesAdressesIp>();
  if (ATexte.empty()) return true;
  return FIpsAutorisees->Initialiser(ATexte);
}

bool TTraitementRequeteHttp::DefinirProxiesDeConfiance(const String& ATexte) {
  if (ATexte.empty()) {
    FProxiesDeConfiance.reset();
    return true;
  }
  FProxiesDeConfiance = std::make_unique<TPlagesAdressesIp>();
  return FProxiesDeConfiance->Initialiser(ATexte);
}

bool TTraitementRequeteHttp::ClientAutorise(IConnexionHttp* AConnexion) const {
  const String distante = AConnexion->GetIpDistante();
  // A trusted proxy forwarding a request speaks for its client: the proxy's own address (often an
  // allowed one, such as a reverse proxy on loopback) decides nothing then.
  const bool relaye = FProxiesDeConfiance && FProxiesDeConfiance->ContientTexte(distante) &&
                      !AConnexion->GetXForwardedFor().empty();
  if (!relaye) {
    if (FIpsAutorisees->Contient(TIPAddress::Parse(distante))) return true;
    return AConnexion->EstIpV6Distante() && distante == u"::1" && FIpsAutorisees->Contient(TIPAddress::Loopback());
  }
  // X-Forwarded-For is the client's own text unless a trusted proxy sent it: walking from the
  // right, every entry a trusted proxy appended is believed; the first that is not a trusted proxy
  // is the client (the left-most when all are).
  TArrayString entrees;
  DecouperChaine(AConnexion->GetXForwardedFor(), u",", -1, entrees);
  std::optional<TIPAddress> client;
  for (auto it = entrees.rbegin(); it != entrees.rend(); ++it) {
    client = LireAdresse(*it);
    if (!client) return false;
    if (!FProxiesDeConfiance->Contient(client)) break;
  }
  return FIpsAutorisees->Contient(client);
}

bool TTraitementRequeteHttp::Verifier(IConnexionHttp* AConnexion) {
  if (!FIpsAutorisees || ClientAutorise(AConnexion)) return true;
  AConnexion->RepondreInterdit();
  return false;
}

String TTraitementRequeteHttp::JoindreMessages(const String& APremier, const String& ASecond) {
  return APremier + u"<BR>" + ASecond;
}

void TTraitementRequeteHttp::VerifierEtComposerReponse(IConnexionHttp* AConnexion) {
  if (Verifier(AConnexion)) ComposerReponse(AConnexion);
}
