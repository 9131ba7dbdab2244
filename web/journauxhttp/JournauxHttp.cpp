#include "web/journauxhttp/JournauxHttp.h"

#include <algorithm>

#include "foundation/support/DateTime.h"
#include "foundation/support/Encodage.h"
#include "foundation/support/Format.h"
#include "foundation/support/Stream.h"
#include "foundation/support/String.h"
#include "platform/xml/DomDocument.h"
#include "platform/xml/DomNode.h"
#include "web/http/DecodageUrl.h"
#include "web/http/FiltreFailleXSS.h"
#include "web/serveur/ConnexionHttp.h"

namespace {

// A parameter of the request's query; a posted body is never read for it, so that no event makes
// the trace parse one.
String ParametreRequete(IConnexionHttp* AConnexion, const char16_t* ANom) {
  String requete = AConnexion->GetParametresUrl();
  String valeur;
  ExtraireParametreUrl(ANom, requete, true, valeur);
  return valeur;
}

// Whether the request is a view of the trace journal itself on the log page (by its name, or by
// the name "Traces" of old).
bool DemandeLaTrace(IConnexionHttp* AConnexion, const String& ANomTrace) {
  const Integer verbe = AConnexion->GetVerbe();
  if (verbe != HttpVerbGET && verbe != HttpVerbHEAD) return false;
  String page = AConnexion->GetUrlAiguillage();
  if (page.starts_with(u"/")) page.erase(0, 1);
  if (!SameText(page, kPageJournauxHttp)) return false;
  const String nom = ParametreRequete(AConnexion, u"n");
  return SameText(nom, ANomTrace) || SameText(nom, u"Traces");
}

// The journal whose file the log page answers with (a journal's name and a period), or empty.
String JournalServi(IConnexionHttp* AConnexion) {
  const String nom = ParametreRequete(AConnexion, u"n");
  if (nom.empty() || ParametreRequete(AConnexion, u"d").empty() || !TCustomJournal::Chercher(nom)) return String();
  return nom;
}

// An attribute value on one line: the XML entities, CR, LF and tab as references, and the other
// control characters (which XML cannot hold) as "?".
String EchapperAttribut(std::u16string_view ATexte) {
  String resultat;
  resultat.reserve(ATexte.size());
  for (char16_t c : ATexte) {
    switch (c) {
      case u'&': resultat += u"&amp;"; break;
      case u'<': resultat += u"&lt;"; break;
      case u'>': resultat += u"&gt;"; break;
      case u'"': resultat += u"&quot;"; break;
      case u'\r': resultat += u"&#13;"; break;
      case u'\n': resultat += u"&#10;"; break;
      case u'\t': resultat += u"&#9;"; break;
      default: resultat += c < 0x20 || c == 0xFFFE || c == 0xFFFF ? u'?' : c;
    }
  }
  return resultat;
}

void AjouterAttribut(String& AElement, std::u16string_view ANom, const String& AValeur,
                     std::size_t AMax = kLongueurMaxValeurJournal) {
  AElement += u' ';
  AElement += ANom;
  AElement += u"=\"";
  AElement += EchapperAttribut(TronquerPourJournal(AValeur, AMax));
  AElement += u'"';
}

String HeureCourante() { return FormatDateTime(u"hh:nn:ss", Now()); }

// An address as stored (each "/" as two backslashes, FiltrerURIPourLog) cut after AMax characters
// as the reader sees them (each pair of backslashes one "/"), never within a pair, followed by
// " [... N de plus]" with the number of characters the reader would see left out.
String TronquerUriPourJournal(const String& AUri, std::size_t AMax) {
  std::size_t vus = 0, coupe = 0;
  for (std::size_t i = 0; i < AUri.size(); ++vus) {
    if (vus == AMax) coupe = i;
    i += AUri.compare(i, 2, u"\\\\") == 0 ? 2 : 1;
  }
  if (vus <= AMax) return AUri;
  return AUri.substr(0, coupe) + Format(u" [... %d de plus]", {static_cast<Int64>(vus - AMax)});
}

// The bytes as text: each well-formed UTF-8 sequence of a character that is text (a tab, a line
// break or a printable character) as that character, every other byte as ".".
String TexteLisible(const Byte* AOctets, std::size_t ANombre) {
  String texte;
  texte.reserve(ANombre);
  std::size_t i = 0;
  while (i < ANombre) {
    const Byte o = AOctets[i];
    char32_t c = o;
    std::size_t n = o < 0x80 ? 1 : o >= 0xC2 && o <= 0xDF ? 2 : o >= 0xE0 && o <= 0xEF ? 3 : o >= 0xF0 && o <= 0xF4 ? 4 : 0;
    if (n > 1) c = o & (0x7F >> n);
    bool texteValide = n > 0 && n <= ANombre - i;
    for (std::size_t k = 1; texteValide && k < n; ++k) {
      texteValide = (AOctets[i + k] & 0xC0) == 0x80;
      c = (c << 6) | (AOctets[i + k] & 0x3F);
    }
    // Overlong forms, surrogates, values past U+10FFFF and control characters are not text.
    if (texteValide)
      texteValide = !(n == 3 && c < 0x800) && !(n == 4 && (c < 0x10000 || c > 0x10FFFF)) && !(c >= 0xD800 && c <= 0xDFFF) &&
                    (c >= 0x20 || c == u'\t' || c == u'\r' || c == u'\n') && !(c >= 0x7F && c < 0xA0);
    if (!texteValide) {
      texte += u'.';
      ++i;
      continue;
    }
    if (c >= 0x10000) {
      texte += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      texte += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      texte += static_cast<char16_t>(c);
    }
    i += n;
  }
  return texte;
}

}  // namespace

namespace {

bool NomDeMotDePasse(std::u16string_view ANom) {
  const String nom = LowerCase(ANom);
  for (const char16_t* cle : {u"motdepasse", u"password", u"passwd", u"mdp"})
    if (nom.find(cle) != String::npos) return true;
  return false;
}

// Every text, CDATA section and comment under the element becomes "***" (one for a run of them);
// the elements stay, so the structure of a call can still be read.
void MasquerContenu(const DomNode& AElement) {
  bool avecElements = false;
  for (const DomNode& enfant : AElement.childNodes()) avecElements = avecElements || enfant.nodeType() == DomNodeType::Element;
  if (!avecElements) {
    if (AElement.hasChildNodes()) AElement.setText(u"***");
    return;
  }
  for (const DomNode& enfant : AElement.childNodes()) {
    switch (enfant.nodeType()) {
      case DomNodeType::Element:
        MasquerContenu(enfant);
        break;
      case DomNodeType::Text:
        if (!Trim(enfant.nodeValue()).empty()) enfant.setNodeValue(u"***");
        break;
      case DomNodeType::CDataSection:
      case DomNodeType::Comment:
        AElement.replaceChild(AElement.ownerDocument().createTextNode(u"***"), enfant);
        break;
      default:
        break;
    }
  }
}

// The value of an element hidden wherever it lies: first what every reference inside it
// ("href" of the SOAP encoding, "#id") names elsewhere in the document, then its own content.
void MasquerValeur(const DomDocument& ADocument, const DomNode& AElement, std::vector<String>& AVus) {
  for (const DomNode& reference : AElement.selectNodes(u"descendant-or-self::*[@href]")) {
    const String href = reference.getAttribute(u"href");
    if (!href.starts_with(u"#") || std::find(AVus.begin(), AVus.end(), href) != AVus.end()) continue;
    AVus.push_back(href);
    for (const DomNode& cible : ADocument.selectNodes(u"//*[@id]"))
      if (cible.getAttribute(u"id") == std::u16string_view(href).substr(1)) MasquerValeur(ADocument, cible, AVus);
  }
  MasquerContenu(AElement);
}

}  // namespace

namespace {

// The document with the value of every element and attribute named like a password hidden; its
// element written back.
String MasquerDocument(const DomDocument& ADocument) {
  std::vector<String> vus;
  for (const DomNode& element : ADocument.selectNodes(u"//*")) {
    for (const DomNode& attribut : element.attributes())
      if (NomDeMotDePasse(attribut.baseName())) attribut.setNodeValue(u"***");
    if (NomDeMotDePasse(element.baseName())) MasquerValeur(ADocument, element, vus);
  }
  return ADocument.documentElement().xml();
}

// The document ALire loads into (false when it cannot, or raises).
template <class F>
bool Charger(const DomDocument& ADocument, F ALire) {
  try {
    return ALire(ADocument);
  } catch (...) {
    return false;
  }
}

}  // namespace

String MasquerMotsDePasse(const String& ATexte) {
  if (!NomDeMotDePasse(ATexte)) return ATexte;
  const DomDocument document = DomDocument::Create();
  // A text that names a password and cannot be read as a document could hide it anywhere.
  if (!Charger(document, [&](const DomDocument& D) { return D.loadXML(ATexte); })) return kCorpsMasque;
  return MasquerDocument(document);
}

String MasquerCorpsMotsDePasse(std::string_view AOctets) {
  const auto* octets = reinterpret_cast<const Byte*>(AOctets.data());
  // Bytes that ASCII's supersets read as they are: masked as that text.
  const bool autreCodage = AOctets.find('\0') != std::string_view::npos || AOctets.starts_with("\xFF\xFE") ||
                           AOctets.starts_with("\xFE\xFF");
  if (!autreCodage) return MasquerMotsDePasse(TexteLisible(octets, AOctets.size()));
  // Another encoding (UTF-16...): the names and values are only found in the decoded document.
  const DomDocument document = DomDocument::Create();
  if (!Charger(document, [&](const DomDocument& D) { return D.loadBytes(AOctets); })) return kCorpsIllisible;
  return MasquerDocument(document);
}

TJournalHttpCommun::TJournalHttpCommun(const String& ANom, const String& APrefixePeriode, bool AQuotidien,
                                       Integer ATailleMaxMio, bool AAdministrable, const String& ATemplate)
    : TCustomJournal(ANom, ATemplate, false, ATailleMaxMio, AAdministrable),
      FPrefixePeriode(APrefixePeriode),
      FQuotidien(AQuotidien) {}

String TJournalHttpCommun::NomFichierDuJour(TDateTime ADate) {
  return GetCheminFichier(FPrefixePeriode + FormatDateTime(FQuotidien ? u"yyyy-mm-dd" : u"yyyy-mm", ADate));
}

String TJournalHttpCommun::GetNomFichierCourant() { return NomFichierDuJour(Now()); }

void TJournalHttpCommun::EcrireLigne(const String& ATexte) {
  try {
    EcrireDansFichier(ATexte);
  } catch (...) {
    // The line is lost; the server goes on.
  }
}

String TJournalHttpCommun::MessageNonEcrits(Integer ANombre, const String& ADepuis) {
  return Format(u"%d requêtes d'appelants non admis ou refusées non journalisées depuis %s", {ANombre, ADepuis});
}

String TronquerPourJournal(const String& ATexte, std::size_t AMax) {
  if (ATexte.size() <= AMax) return ATexte;
  std::size_t coupe = AMax;
  if (coupe > 0 && ATexte[coupe - 1] >= 0xD800 && ATexte[coupe - 1] <= 0xDBFF) --coupe;
  return ATexte.substr(0, coupe) + Format(u" [... %d de plus]", {static_cast<Int64>(ATexte.size() - coupe)});
}

String TJournalHttp::GetEntete() {
  return u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><?xml-stylesheet href=\"Journaux/" + GetNom() +
         u".xsl\" type=\"text/xsl\"?><" + GetNom() + u">\r\n";
}

String TJournalHttp::TexteFermeture() { return u"\r\n</" + GetNom() + u">"; }

String TJournalHttp::LigneDuJournal(const String& AMessage) {
  // "--" cannot appear in a comment.
  String texte = TCustomJournal::LigneDuJournal(AMessage);
  for (std::size_t p; (p = texte.find(u"--")) != String::npos;) texte.replace(p, 2, u"- ");
  return u"<!-- " + texte + u" -->";
}

bool TJournalHttpEvenements::AccepteEvenement(const TEvenementHttp& AEvenement) {
  switch (AEvenement.Genre()) {
    case GEH_Activation:
    case GEH_ErreurActivation:
    case GEH_Desativation:
    case GEH_Reponse:
      return true;
    default:
      return false;
  }
}

void TJournalHttpEvenements::EnregistrerEvenement(const TEvenementHttp& AEvenement) {
  if (AEvenement.Genre() != GEH_Reponse) return;
  IConnexionHttp* connexion = static_cast<const TEvenementConnexion&>(AEvenement).Connexion();
  if (connexion == nullptr) return;
  TSuiviConnexionHttp* suivi = connexion->GetSuivi();
  const TEvenementOuvert ouvert(*this, connexion->GetPartBornee());
  if (ouvert.Ecrire()) {
    const std::size_t max = Borne(kLongueurMaxValeurJournal, kLongueurMaxValeurBornee);
    String element = u"<E";
    AjouterAttribut(element, u"H", HeureCourante());
    AjouterAttribut(element, u"IP", connexion->GetIpDistante(), max);
    AjouterAttribut(element, u"M", TFiltreFailleXSS::AutoriserAlphabetique(connexion->GetStrVerbe(), u"?"), max);
    if (suivi == nullptr || suivi->NomAppel.empty())
      AjouterAttribut(element, u"URI",
                      TronquerUriPourJournal(TFiltreFailleXSS::FiltrerURIPourLog(connexion->GetUrlAiguillage(), u"?"), max),
                      // Cut already, as seen: stored, it is at most twice as long.
                      2 * max + 32);
    if (connexion->GetStatut() != 200) AjouterAttribut(element, u"S", IntToStr(connexion->GetStatut()));
    const String xForwardedFor = connexion->GetXForwardedFor();
    if (!xForwardedFor.empty())
      AjouterAttribut(element, u"X", TFiltreFailleXSS::FiltrerXForwardedForPourLog(xForwardedFor, u"?"), max);
    if (suivi != nullptr) {
      if (suivi->NumeroSession != 0) AjouterAttribut(element, u"NS", UIntToStr(suivi->NumeroSession));
      if (suivi->NumeroOrdre != 0) AjouterAttribut(element, u"NO", UIntToStr(suivi->NumeroOrdre));
      if (!suivi->NomAppel.empty()) AjouterAttribut(element, u"A", suivi->NomAppel, max);
      if (!suivi->Erreur.empty()) AjouterAttribut(element, u"ERR", suivi->Erreur, max);
      if (!suivi->MessageException.empty()) AjouterAttribut(element, u"E", suivi->MessageException, max);
    }
    element += u" />";
    Ecrire(element);
  }
  if (suivi != nullptr) suivi->Init();
}

String TJournalHttpEvenements::LigneDuJournal(const String& AMessage) {
  String element = u"<E";
  AjouterAttribut(element, u"H", HeureCourante());
  AjouterAttribut(element, u"ERR", AMessage);
  return element + u" />";
}

void TListeFournisseurLogStatistiques::Ajouter(Ref<IFournisseurLogStatistiques> AFournisseur) {
  if (AFournisseur && std::find(FFournisseurs.begin(), FFournisseurs.end(), AFournisseur) == FFournisseurs.end())
    FFournisseurs.push_back(std::move(AFournisseur));
}

void TListeFournisseurLogStatistiques::Enlever(const Ref<IFournisseurLogStatistiques>& AFournisseur) {
  std::erase(FFournisseurs, AFournisseur);
}

String TJournalHttpEvenementsStats::FichierVeille() { return NomFichierDuJour(Now() - 1); }

bool TTraceHttpCommun::AccepteEvenement(const TEvenementHttp& AEvenement) {
  return AEvenement.Genre() == GEH_EnteteRequete || AEvenement.Genre() == GEH_DonneesRequete ||
         AEvenement.Genre() == GEH_Reponse;
}

void TTraceHttpCommun::EnregistrerEvenement(const TEvenementHttp& AEvenement) {
  if (!AccepteEvenement(AEvenement)) return;
  const auto& evenement = static_cast<const TEvenementConnexion&>(AEvenement);
  IConnexionHttp* connexion = evenement.Connexion();
  // A refused request is traced, whatever it names: only the owner's view of the trace is left out.
  if (connexion == nullptr || (!connexion->GetPartBornee() && DemandeLaTrace(connexion, GetNom()))) return;
  const TEvenementOuvert ouvert(*this, connexion->GetPartBornee());
  if (!ouvert.Ecrire()) return;
  const std::size_t maxEntetes = Borne(kLongueurMaxEntetesTrace, kLongueurMaxTexteBorne);
  const std::size_t maxCorps = Borne(kOctetsMaxCorpsTrace, kLongueurMaxTexteBorne);
  const auto titre = [&](char16_t ASigne) {
    return Format(u"%s (#%d), ", {FormatDateTime(u"dd/mm/yyyy hh:nn:ss", Now()), connexion->GetNumero()}) +
           String(49, ASigne);
  };
  switch (AEvenement.Genre()) {
    case GEH_EnteteRequete: {
      Ecrire(titre(u'<'));
      const String requete = connexion->GetParametresUrl();
      String ligne = connexion->GetStrVerbe() + u" " + connexion->GetUrlAiguillage();
      if (!requete.empty()) ligne += (requete.front() == u'?' ? String() : String(u"?")) + requete;
      Ecrire(TronquerPourJournal(ligne + u" " + connexion->GetVersionHttp(), Borne(kLongueurMaxEntetesTrace, kLongueurMaxValeurBornee)));
      Ecrire(TronquerPourJournal(connexion->GetTexteEntetes(), maxEntetes));
      break;
    }
    case GEH_DonneesRequete: {
      const TBytes& octets = static_cast<const TReceptionDonneesRequeteHttp&>(AEvenement).PostedDataBuffer();
      Ecrire(TronquerPourJournal(
          MasquerCorpsMotsDePasse(std::string_view(reinterpret_cast<const char*>(octets.data()), octets.size())),
          maxCorps));
      break;
    }
    case GEH_Reponse: {
      Ecrire(titre(u'>'));
      Ecrire(static_cast<const TEnvoiReponseHttp&>(AEvenement).Entete());
      // Only a request that changes something has its whole answer traced; reading (a file, the
      // WSDL...) shows the head, so that it never fills the day.
      const std::size_t maxReponse =
          connexion->GetVerbe() == HttpVerbPOST ? maxCorps : std::min(maxCorps, kOctetsMaxCorpsReponseLecture);
      TStream* flux = connexion->GetFluxReponse();
      if (const String journal = JournalServi(connexion); !journal.empty()) {
        Ecrire(Format(u"(fichier du journal %s, %d octets : non tracé)",
                      {journal, flux != nullptr ? flux->Size() : static_cast<Int64>(Utf8Encode(connexion->GetReponse()).size())}));
      } else if (flux != nullptr) {
        // Only what the trace keeps is read.
        const Int64 taille = flux->Size();
        TBytes octets(static_cast<std::size_t>(std::clamp<Int64>(taille, 0, static_cast<Int64>(maxReponse))));
        const Int64 position = flux->Position();
        flux->SetPosition(0);
        octets.resize(static_cast<std::size_t>(flux->Read(octets.data(), static_cast<Int64>(octets.size()))));
        flux->SetPosition(position);
        String texte = TexteLisible(octets.data(), octets.size());
        if (taille > static_cast<Int64>(octets.size()))
          texte += Format(u" [... %d octets de plus sur %d]", {taille - static_cast<Int64>(octets.size()), taille});
        Ecrire(texte);
      } else {
        Ecrire(TronquerPourJournal(connexion->GetReponse(), maxReponse));
      }
      break;
    }
    default:
      break;
  }
}

void TTraceHttpICS::EnregistrerEvenement(const TEvenementHttp& AEvenement) {
  if (AEvenement.Genre() != GEH_LogICS) return;
  Ecrire(Format(u"%s : %s", {FormatDateTime(u"dd/mm/yyyy hh:nn:ss", Now()),
                             static_cast<const TEvenementICS&>(AEvenement).GetMessage()}));
}
