/*
 * Reads a line-based text into a temporary skin, then copies the result into the caller's. Each
 * line is cut into words by Decouper and run by Instruction, which draws on the picture in
 * progress or fills the entry in progress. These two pending objects reach the skin only when a
 * later statement, or the end of the text, finishes them. Pictures named by controls are noted on
 * the way and turned into indexes after the last line. A fault found by the reader leaves through
 * Erreur, which throws with a line number.
 */
#include "platform/skinpack/DescriptionSkin.h"

#include <memory>
#include <sstream>

#include "platform/vcl/graphique/Canvas.h"

namespace {

std::u16string Large(const std::string& ATexte) { return std::u16string(ATexte.begin(), ATexte.end()); }

class TLecteurDescription {
 public:
  TLecteurDescription(TbsSkinData& ASkin, const std::vector<TColor>& ATeintes) : FSkin(ASkin), FTeintes(ATeintes) {}

  void Lire(const std::string& ADescription) {
    std::istringstream flux(ADescription);
    std::string ligne;
    while (std::getline(flux, ligne)) {
      ++FLigne;
      // The comment is cut before the words are split, so a line holding only a comment gives no
      // word and is skipped, yet still counts in FLigne.
      const size_t diese = ligne.find('#');
      if (diese != std::string::npos) ligne.erase(diese);
      std::vector<std::string> mots = Decouper(ligne);
      if (!mots.empty()) Instruction(mots);
    }
    // No statement follows the last picture or entry to store it, so it is done here, before the
    // references below look both up.
    FinirImage();
    FinirEntree();
    for (const TReferenceImage& reference : FReferences) {
      const int index = FSkin.IndexOfPicture(Large(reference.Image));
      // FLigne stands on the last line by now, so the line noted with the reference is given
      // instead.
      if (index < 0) Erreur("image inconnue : " + reference.Image, reference.Ligne);
      // The entry exists, since a reference is noted only while an entry is open and each open
      // entry has been stored. A copy is changed, then stored again.
      TbsSkinEntry entree = *FSkin.FindEntry(reference.Controle);
      entree.Set(reference.Cle, index);
      FSkin.SetEntry(entree);
    }
  }

 private:
  struct TReferenceImage {
    std::u16string Controle, Cle;
    std::string Image;
    int Ligne;
  };

  // ALigne 0 means the line being read.
  [[noreturn]] void Erreur(const std::string& AMessage, int ALigne = 0) const {
    const int ligne = ALigne != 0 ? ALigne : FLigne;
    throw ESkinInvalide("Description de skin, ligne " + std::to_string(ligne) + " : " + AMessage, ligne);
  }

  // Words separated by blanks, commas and '='; a "text" is one word (quotes kept).
  std::vector<std::string> Decouper(const std::string& ALigne) const {
    std::vector<std::string> mots;
    size_t i = 0;
    while (i < ALigne.size()) {
      const char c = ALigne[i];
      if (c == ' ' || c == '\t' || c == '\r' || c == ',') {
        ++i;
      } else if (c == '=') {
        // '=' is a word of its own even without blanks: "a=1" and "a = 1" both give three words.
        mots.emplace_back("=");
        ++i;
      } else if (c == '"') {
        const size_t fin = ALigne.find('"', i + 1);
        if (fin == std::string::npos) Erreur("texte sans guillemet fermant");
        mots.push_back(ALigne.substr(i, fin - i + 1));
        i = fin + 1;
      } else {
        // The character at i is no separator, so fin moves at least one place and the outer loop
        // always advances.
        size_t fin = i;
        while (fin < ALigne.size() && std::string(" \t\r,=\"").find(ALigne[fin]) == std::string::npos) ++fin;
        mots.push_back(ALigne.substr(i, fin - i));
        i = fin;
      }
    }
    return mots;
  }

  // Accepts a shade (t3), hexadecimal ($FF) or decimal, and demands that the whole word be used
  // up. For "t3", stoll reads one character of "3", and 1 + 1 equals the word's length.
  int32_t Nombre(const std::string& AMot) const {
    try {
      size_t fin = 0;
      long long valeur = 0;
      if (AMot.size() >= 2 && (AMot[0] == 't' || AMot[0] == 'T')) {
        valeur = std::stoll(AMot.substr(1), &fin);
        if (fin + 1 != AMot.size() || valeur < 0 || valeur >= (long long)FTeintes.size()) Erreur("teinte inconnue : " + AMot);
        return FTeintes[size_t(valeur)];
      }
      if (!AMot.empty() && AMot[0] == '$') {
        valeur = std::stoll(AMot.substr(1), &fin, 16);
        // Counts the '$' that was cut off, so that fin compares with the full length: "$FF" gives
        // 2, then 3.
        ++fin;
      } else {
        valeur = std::stoll(AMot, &fin, 10);
      }
      if (fin != AMot.size() || valeur < INT32_MIN || valeur > UINT32_MAX) Erreur("nombre invalide : " + AMot);
      // Values above INT32_MAX wrap to negative ones, so a full 32-bit colour fits: $FFFFFFFF
      // becomes -1.
      return int32_t(uint32_t(valeur));
    } catch (const std::logic_error&) {
      Erreur("nombre invalide : " + AMot);
    }
  }

  // ANombre counts the command word too, hence the minus one in the message: 6 for "remplir" is
  // reported as 5 values.
  void Exiger(const std::vector<std::string>& AMots, size_t ANombre) const {
    if (AMots.size() != ANombre) Erreur(AMots[0] + " attend " + std::to_string(ANombre - 1) + " valeurs");
  }

  // Stores the picture in progress and does nothing without one, so callers need not test. The
  // canvas is released before the bitmap is handed over.
  void FinirImage() {
    if (!FImage) return;
    FImage->LibererCanvas();
    FSkin.AddPicture(FNomImage, *FImage);
    FImage.reset();
  }

  void FinirEntree() {
    if (FEntree) FSkin.SetEntry(*FEntree);
    FEntree.reset();
  }

  // Starting a control ends the picture, so a drawing command after "controle" fails here.
  TCanvas& CanvasImage(const std::string& ACommande) {
    if (!FImage) Erreur(ACommande + " hors d'une image");
    return FImage->Canvas();
  }

  // "image" has two meanings, chosen by FEntree: a new picture before the first control, a
  // reference within one. Once a control is open one stays open to the end, so all pictures must
  // come first. Commands are tested before the '=' form, so a key cannot bear a command's name.
  void Instruction(const std::vector<std::string>& m) {
    const std::string& commande = m[0];
    if (commande == "skin") {
      Exiger(m, 2);
      FSkin.SkinName = Large(Texte(m[1]));
    } else if (commande == "image" && !FEntree) {
      Exiger(m, 4);
      // The previous picture must be stored before the duplicate test below, or two neighbours of
      // the same name would pass.
      FinirImage();
      const int largeur = Nombre(m[2]), hauteur = Nombre(m[3]);
      if (largeur <= 0 || hauteur <= 0 || largeur > 4096 || hauteur > 4096) Erreur("taille d'image invalide");
      if (FSkin.IndexOfPicture(Large(m[1])) >= 0) Erreur("image décrite deux fois : " + m[1]);
      FNomImage = Large(m[1]);
      FImage = std::make_unique<TBitmap>(largeur, hauteur);
      TCanvas& c = FImage->Canvas();
      // Magenta counts as transparent in PoserTransparent and in masks, so what is left undrawn
      // shows nothing there.
      c.Brush.Color = clFuchsia;
      c.FillRect(Rect(0, 0, largeur, hauteur));
    } else if (commande == "remplir" || commande == "cadre" || commande == "ligne" || commande == "ellipse") {
      Exiger(m, 6);
      TCanvas& c = CanvasImage(commande);
      const int x1 = Nombre(m[1]), y1 = Nombre(m[2]), x2 = Nombre(m[3]), y2 = Nombre(m[4]);
      const TColor couleur = Nombre(m[5]);
      c.Pen = TPen{};
      c.Pen.Color = couleur;
      c.Brush.Color = couleur;
      c.Brush.Style = TBrushStyle::bsSolid;
      if (commande == "remplir") c.FillRect(Rect(x1, y1, x2, y2));
      else if (commande == "cadre") c.FrameRect(Rect(x1, y1, x2, y2));
      else if (commande == "ellipse") c.Ellipse(x1, y1, x2, y2);
      else {
        c.MoveTo(x1, y1);
        c.LineTo(x2, y2);
      }
    } else if (commande == "degrade") {
      if (m.size() != 7 && m.size() != 8) Erreur("degrade attend 6 ou 7 valeurs");
      TCanvas& c = CanvasImage(commande);
      // Only an exact "h" makes it horizontal; another seventh value counts as vertical.
      const bool vertical = m.size() == 7 || m[7] != "h";
      GradientFill(c, Rect(Nombre(m[1]), Nombre(m[2]), Nombre(m[3]), Nombre(m[4])), Nombre(m[5]), Nombre(m[6]), vertical);
    } else if (commande == "controle") {
      Exiger(m, 2);
      FinirImage();
      // Stores the previous entry, so that the test for a repeated name below can see it.
      FinirEntree();
      FEntree = std::make_unique<TbsSkinEntry>();
      FEntree->ControlName = Large(m[1]);
      if (FSkin.GetControlIndex(FEntree->ControlName) >= 0) Erreur("contrôle décrit deux fois : " + m[1]);
    } else if ((commande == "image" || commande == "masque") && FEntree) {
      Exiger(m, 2);
      FReferences.push_back({FEntree->ControlName, commande == "image" ? u"pictureindex" : u"maskpictureindex", m[1], FLigne});
    } else if (m.size() >= 3 && m[1] == "=") {
      if (!FEntree) Erreur("clé hors d'un contrôle : " + commande);
      // Decouper has dropped the commas, so "k = 0, 0, 20, 16" gives n = 4, a rectangle.
      const size_t n = m.size() - 2;
      if (n == 1 && m[2].front() == '"') FEntree->Set(Large(commande), Large(Texte(m[2])));
      else if (n == 1) FEntree->Set(Large(commande), Nombre(m[2]));
      else if (n == 2) FEntree->Set(Large(commande), TPoint{Nombre(m[2]), Nombre(m[3])});
      else if (n == 4) FEntree->Set(Large(commande), Rect(Nombre(m[2]), Nombre(m[3]), Nombre(m[4]), Nombre(m[5])));
      else Erreur("valeur invalide pour " + commande);
    } else {
      Erreur("instruction inconnue : " + commande);
    }
  }

  std::string Texte(const std::string& AMot) const {
    if (AMot.size() < 2 || AMot.front() != '"' || AMot.back() != '"') Erreur("texte attendu entre guillemets");
    return AMot.substr(1, AMot.size() - 2);
  }

  TbsSkinData& FSkin;
  const std::vector<TColor>& FTeintes;
  int FLigne = 0;
  // At most one of FImage and FEntree is set: a picture opens only without an entry, and opening
  // an entry finishes the picture.
  std::unique_ptr<TBitmap> FImage;
  std::u16string FNomImage;
  std::unique_ptr<TbsSkinEntry> FEntree;
  std::vector<TReferenceImage> FReferences;
};

}  // namespace

// If reading throws, ASkin has not been touched.
void ConstruireSkin(TbsSkinData& ASkin, const std::string& ADescription, const std::vector<TColor>& ATeintes) {
  TbsSkinData lu;
  TLecteurDescription(lu, ATeintes).Lire(ADescription);
  // The skin changes only once the whole description was read.
  ASkin.ClearAll();
  ASkin.SkinName = lu.SkinName;
  // Pictures go over in the same order, because the entries copied next refer to them by index.
  for (int i = 0; i < lu.PictureCount(); ++i) ASkin.AddPicture(lu.PictureNames()[size_t(i)], lu.Pictures()[size_t(i)]);
  for (int i = 0; i < lu.EntryCount(); ++i) ASkin.SetEntry(*lu.Entry(i));
}
