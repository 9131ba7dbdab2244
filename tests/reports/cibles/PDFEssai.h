#pragma once
// The PDF targets' test ground: a report on an A4 PDF target without printer whose printable puts
// each line on a page of its own, in documents named by the test; the qpdf and pdfinfo commands
// run on the files written, each with a time limit.
#include <QImage>
#include <QRect>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "reports/cibles/CibleRapportPDF.h"
#include "tests/commun/ProgrammeExterne.h"
#include "tests/reports/moteur/ImprimablesEssai.h"

namespace essai {

// One page per line; page N belongs to document Documents[N - 1] (none when absent).
class TImprimablePages : public TImprimableLignes {
 public:
  TImprimablePages(TRapport& ARapport, std::vector<String> ALignes) : TImprimableLignes(ARapport, std::move(ALignes)) {
    OptionsBloc = obNouvellePage | obHauteurFixe;
  }
  std::vector<String> Documents;
  String NouveauDocument(Integer APage) override {
    return APage >= 1 && static_cast<std::size_t>(APage) <= Documents.size() ? Documents[std::size_t(APage - 1)]
                                                                              : String();
  }
};

// A report of ANombrePages pages on a PDF file target without printer, writing into ADossier
// without asking (ConfirmationRepertoire false).
template <class TCible>
class TRapportPDFEssai {
 public:
  TRapportPDFEssai(const std::filesystem::path& ADossier, Integer ANombrePages) {
    auto cible = std::make_unique<TCible>(Rapport);
    cible->SetPrinterDisponible(false);
    Cible = static_cast<TCible*>(Cibles.AjouterCible(std::move(cible), impCiblePDF));
    Rapport.SetCibleRapport(Cible);
    Cible->OptionsPDF().Repertoire = Utf8Decode(ADossier.string());
    Cible->OptionsPDF().ConfirmationRepertoire = false;
    TOptionsRapport& o = Rapport.Options();
    o.Orientation = poPortrait;
    o.AvecDate = o.AvecPage = o.AvecBase = o.AvecLogo = o.AvecEtab = false;
    o.AvecPied = false;
    o.AvecCopyright = false;
    o.NomDuJob = u"Rapport";
    std::vector<String> lignes;
    for (Integer i = 1; i <= ANombrePages; ++i) lignes.push_back(u"Ligne " + IntToStr(i));
    Pages = &Rapport.CreerImprimable<TImprimablePages>(std::move(lignes));
  }
  TRapport Rapport;
  TListeCibleRapport Cibles;
  TCible* Cible = nullptr;
  TImprimablePages* Pages = nullptr;
};

// The output of a PDF command on a file, within 30 seconds; AMotDePasse given with --password=.
inline TResultatProgramme Qpdf(std::vector<std::string> AArguments, const std::filesystem::path& AFichier,
                               const std::string& AMotDePasse = std::string()) {
  std::vector<std::string> ligne{"/usr/bin/qpdf"};
  if (!AMotDePasse.empty()) ligne.push_back("--password=" + AMotDePasse);
  ligne.insert(ligne.end(), AArguments.begin(), AArguments.end());
  ligne.push_back(AFichier.string());
  return Executer(ligne, std::chrono::seconds(30), true);
}
inline TResultatProgramme PdfInfo(const std::filesystem::path& AFichier, const std::string& AMotDePasse = std::string()) {
  std::vector<std::string> ligne{"/usr/bin/pdfinfo", "-f", "1", "-l", "99"};
  if (!AMotDePasse.empty()) ligne.insert(ligne.end(), {"-upw", AMotDePasse});
  ligne.push_back(AFichier.string());
  return Executer(ligne, std::chrono::seconds(30), true);
}

// Page N of the PDF rendered at APixelsParPouce by pdftoppm (null when it cannot be).
inline QImage RendrePagePdf(const std::filesystem::path& AFichier, int N, int APixelsParPouce,
                            const std::string& AMotDePasse = std::string()) {
  const std::filesystem::path prefixe = AFichier.parent_path() / ("rendu-" + std::to_string(N));
  std::vector<std::string> ligne{"/usr/bin/pdftoppm", "-r", std::to_string(APixelsParPouce), "-f", std::to_string(N),
                                 "-l", std::to_string(N), "-singlefile", "-png"};
  if (!AMotDePasse.empty()) ligne.insert(ligne.end(), {"-upw", AMotDePasse});
  ligne.insert(ligne.end(), {AFichier.string(), prefixe.string()});
  if (!Executer(ligne, std::chrono::seconds(60), true).Reussi()) return QImage();
  QImage image(QString::fromStdString(prefixe.string() + ".png"));
  std::filesystem::remove(prefixe.string() + ".png");
  return image;
}

// The rectangle that holds the pixels darker than ASeuil (grey level, 0 to 255).
inline QRect ZoneSombre(const QImage& AImage, int ASeuil) {
  QRect zone;
  for (int y = 0; y < AImage.height(); ++y)
    for (int x = 0; x < AImage.width(); ++x)
      if (qGray(AImage.pixel(x, y)) < ASeuil) zone |= QRect(x, y, 1, 1);
  return zone;
}

// A folder of its own under the system's temporary folder, removed at the end.
class TDossierEssai {
 public:
  TDossierEssai() {
    char modele[] = "/tmp/solvara-pdf-XXXXXX";
    Chemin = ::mkdtemp(modele);
  }
  ~TDossierEssai() {
    std::error_code e;
    std::filesystem::remove_all(Chemin, e);
  }
  TDossierEssai(const TDossierEssai&) = delete;
  TDossierEssai& operator=(const TDossierEssai&) = delete;
  std::filesystem::path Chemin;
  // The names of the entries, sorted.
  std::vector<std::string> Contenu() const {
    std::vector<std::string> noms;
    for (const auto& entree : std::filesystem::directory_iterator(Chemin)) noms.push_back(entree.path().filename().string());
    std::sort(noms.begin(), noms.end());
    return noms;
  }
};

}  // namespace essai
