#pragma once
// The HTTP journals over TCustomJournal: dated text files (one a day or a month) of which the XML
// journals stay well-formed after every write (each element overwrites the closing tag and puts it
// back), the events journal with one element per response, the trace of requests and responses,
// and the trace of ICS messages. Values that come from the client pass through TFiltreFailleXSS;
// every attribute value is escaped for XML. Journal writes never raise. Main thread only; counted.
#include <cstddef>
#include <string_view>

#include "comm/interfaces/FournisseurLogStatistiques.h"
#include "web/journauxhttp/EvenementsHttp.h"

// What one request may add to a journal: each value of an events element, the request line and
// the header text of a trace, and each body the trace shows (a request's or a response's); what
// goes past is cut, and the cut says how much was left out.
inline constexpr std::size_t kLongueurMaxValeurJournal = 2048;
inline constexpr std::size_t kLongueurMaxEntetesTrace = 16384;
inline constexpr std::size_t kOctetsMaxCorpsTrace = 262144;
// The head of a response body the trace shows for a request that changes nothing (every verb but
// POST: a published file, the WSDL, a journal's page), so that reading does not fill the day's
// file; the whole body (up to kOctetsMaxCorpsTrace) is shown only for a POST.
inline constexpr std::size_t kOctetsMaxCorpsReponseLecture = 4096;
// The same bounds for an exchange of the bounded share (IConnexionHttp::GetPartBornee).
inline constexpr std::size_t kLongueurMaxValeurBornee = 200;
inline constexpr std::size_t kLongueurMaxTexteBorne = 1024;
// A file of an HTTP journal takes at most this share of the journal's cap (the days before it
// keep the rest).
inline constexpr Integer kPartsPlafondJournalHttp = 5;
// The log page, whose answer to a journal's name and period is that journal's file.
inline constexpr char16_t kPageJournauxHttp[] = u"log.html";

// The text cut after AMax characters (never within a surrogate pair), followed by " [... N de
// plus]" with the number of characters left out; unchanged when it is not longer.
String TronquerPourJournal(const String& ATexte, std::size_t AMax);

class TJournalHttpCommun : public TCustomJournal, public IJournalHttp {
  DECLARE_CLASS(TJournalHttpCommun, TCustomJournal)
  INTERFACES(TJournalHttpCommun, TCustomJournal, IJournalHttp)

 public:
  // Inactive at creation. APrefixePeriode goes before the period in file names; ATailleMaxMio is
  // the cap of the folder.
  TJournalHttpCommun(const String& ANom, const String& APrefixePeriode, bool AQuotidien, Integer ATailleMaxMio,
                     bool AAdministrable, const String& ATemplate);

  // The file of that date: prefix and "yyyy-mm-dd" (daily) or "yyyy-mm".
  String NomFichierDuJour(TDateTime ADate);
  // The line through EcrireDansFichier (over the closing text, within the cap of the current
  // file); failures are ignored.
  void EcrireLigne(const String& ATexte) override;
  String GetTypeMime() override { return u"text/plain"; }
  String GetNomFichierCourant() override;
  // A day's (or month's) file takes a fifth of the cap: the four before it stay.
  Integer PartsDuPlafond() override { return kPartsPlafondJournalHttp; }

  bool GetActif() override { return TCustomJournal::GetActif(); }
  void SetActif(bool AActif) override { TCustomJournal::SetActif(AActif); }
  // The lines of an exchange's event are those of its bounded share when it has one
  // (IConnexionHttp::GetPartBornee, TCustomJournal::TEvenementOuvert); the line that tells how
  // many were left out: "N requêtes d'appelants non admis ou refusées non journalisées depuis
  // hh:nn:ss".
  String MessageNonEcrits(Integer ANombre, const String& ADepuis) override;

 private:
  String FPrefixePeriode;
  bool FQuotidien;
};

class TJournalHttp : public TJournalHttpCommun {
  DECLARE_CLASS(TJournalHttp, TJournalHttpCommun)

 public:
  using TJournalHttpCommun::TJournalHttpCommun;
  // The XML declaration, the style sheet "Journaux/<name>.xsl" and the opening tag, then CR LF.
  String GetEntete() override;
  String TexteFermeture() override;
  String GetTypeMime() override { return u"text/xml"; }
  // A comment, so that the file stays the same document.
  String LigneDuJournal(const String& AMessage) override;
};

// One element "E" per response (events 0, 1, 2 and 6).
class TJournalHttpEvenements : public TJournalHttp {
  DECLARE_CLASS(TJournalHttpEvenements, TJournalHttp)

 public:
  using TJournalHttp::TJournalHttp;
  bool AccepteEvenement(const TEvenementHttp& AEvenement) override;
  void EnregistrerEvenement(const TEvenementHttp& AEvenement) override;
  // An element "E" with the time and the message as "ERR", shown with the others.
  String LigneDuJournal(const String& AMessage) override;
};

// The providers of statistics logs (the console adds and removes its events journal).
struct IListeFournisseurLogStatistiques : IInterface {
  DECLARE_IID(IListeFournisseurLogStatistiques, "{A2D4CB89-ACFD-4F6E-A89B-395F5DD6DA79}")
  virtual void Ajouter(Ref<IFournisseurLogStatistiques> AFournisseur) = 0;
  // Nothing when it is not listed.
  virtual void Enlever(const Ref<IFournisseurLogStatistiques>& AFournisseur) = 0;
  virtual std::vector<Ref<IFournisseurLogStatistiques>> GetListe() = 0;
};

class TListeFournisseurLogStatistiques : public TObjetInterfacable, public IListeFournisseurLogStatistiques {
  DECLARE_CLASS(TListeFournisseurLogStatistiques, TObjetInterfacable)
  INTERFACES(TListeFournisseurLogStatistiques, TObjetInterfacable, IListeFournisseurLogStatistiques)

 public:
  TListeFournisseurLogStatistiques() : TObjetInterfacable(true) {}
  void Ajouter(Ref<IFournisseurLogStatistiques> AFournisseur) override;
  void Enlever(const Ref<IFournisseurLogStatistiques>& AFournisseur) override;
  std::vector<Ref<IFournisseurLogStatistiques>> GetListe() override { return FFournisseurs; }

 private:
  std::vector<Ref<IFournisseurLogStatistiques>> FFournisseurs;
};

class TJournalHttpEvenementsStats : public TJournalHttpEvenements, public IFournisseurLogStatistiques {
  DECLARE_CLASS(TJournalHttpEvenementsStats, TJournalHttpEvenements)
  INTERFACES(TJournalHttpEvenementsStats, TJournalHttpEvenements, IFournisseurLogStatistiques)

 public:
  TJournalHttpEvenementsStats(const String& ANom, const String& APrefixePeriode, bool AQuotidien, Integer ATailleMaxMio,
                              bool AAdministrable, const String& ATemplate, String ANomStatistiques)
      : TJournalHttpEvenements(ANom, APrefixePeriode, AQuotidien, ATailleMaxMio, AAdministrable, ATemplate),
        FNomStatistiques(std::move(ANomStatistiques)) {}
  String FichierVeille() override;
  String NomStatistiques() override { return FNomStatistiques; }

 private:
  String FNomStatistiques;
};

// Requests (headers and body) and responses as text (events 4, 5 and 6); a view of this journal on
// the log page (a GET or HEAD of kPageJournauxHttp whose query's "n" names it, or "Traces") is left
// out, and the response to one naming another journal and a period ("d") shows no body: a journal
// file is never copied into a journal. Any other request naming the journal (a POST, another
// path) is traced as the others. Passwords in request bodies are masked (MasquerCorpsMotsDePasse), whatever the body's
// encoding. The request line, the headers and each body are cut to their bounds; a response body
// of a request other than a POST is cut to its head (kOctetsMaxCorpsReponseLecture), the cut
// saying how many bytes were left out of how many (" [... N octets de plus sur T]").
class TTraceHttpCommun : public TJournalHttpCommun {
  DECLARE_CLASS(TTraceHttpCommun, TJournalHttpCommun)

 public:
  using TJournalHttpCommun::TJournalHttpCommun;
  bool AccepteEvenement(const TEvenementHttp& AEvenement) override;
  void EnregistrerEvenement(const TEvenementHttp& AEvenement) override;
};

// What a body naming a password becomes when it cannot be read as an XML document.
inline constexpr char16_t kCorpsMasque[] = u"*** (corps masqué : il nomme un mot de passe et n'est pas un document XML)";
// A body as the trace may show it. A text naming no password (no "MotDePasse", "Password",
// "Passwd" or "Mdp" in any letter case) stays as it is. Otherwise it is read as an XML document:
// the value of every element named like a password (every text, comment and CDATA section under
// it, and under every element its "href" references name by "id", the SOAP encoding's multiple
// references; the elements themselves stay) and every attribute named like one become "***", and
// the document's element is written back; a text that is not a document becomes kCorpsMasque
// whole.
String MasquerMotsDePasse(const String& ATexte);
// What a body in an encoding other than ASCII's supersets becomes when it cannot be read as an XML
// document.
inline constexpr char16_t kCorpsIllisible[] = u"*** (corps masqué : il n'est pas un document XML lisible)";
// A request body as the trace shows it: bytes ASCII's supersets read as they are (no NUL, no
// UTF-16 byte-order mark) as MasquerMotsDePasse does with their text (every byte above 127 as
// "."); others (UTF-16, UTF-32...) read as the XML document they declare, passwords masked in it,
// and written back with every character above 127 as "."; hidden whole (kCorpsIllisible) when they
// cannot be read.
String MasquerCorpsMotsDePasse(std::string_view AOctets);

// ICS messages (event 7).
class TTraceHttpICS : public TJournalHttpCommun {
  DECLARE_CLASS(TTraceHttpICS, TJournalHttpCommun)

 public:
  using TJournalHttpCommun::TJournalHttpCommun;
  bool AccepteEvenement(const TEvenementHttp& AEvenement) override { return AEvenement.Genre() == GEH_LogICS; }
  void EnregistrerEvenement(const TEvenementHttp& AEvenement) override;
};
