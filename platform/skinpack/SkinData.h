#pragma once
// TbsSkinData: a skin. An ordered list of named pictures (recolouring replaces them in place) and
// one entry per control name ("button", "vscrollbar", "gauge", "KvCalendar"...) giving the picture
// index, the state rectangles, the caption rectangle, the resize mode, the mask and the fonts and
// state colours of that control, each under its key ("skinrect", "disabledskinrect"...).
// Stored as a zlib stream (SkinStream.h); reading keeps within the data's length and raises
// ESkinInvalide naming the offset of a fault. Owned by whoever loaded it (the skin manager);
// controls only refer to it: a skin that goes first tells each of them, which then has none.
// Main thread.
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "platform/vcl/graphique/Bitmap.h"

// A skin stream or description that cannot be read; Position is the offset of the fault (-1 when
// none applies).
class ESkinInvalide : public std::runtime_error {
 public:
  ESkinInvalide(const std::string& AMessage, int64_t APosition = -1) : std::runtime_error(AMessage), Position(APosition) {}
  int64_t Position;
};

// One value of an entry: a number (also colours and font styles), a rectangle, a point or a text.
using TValeurSkin = std::variant<int32_t, TRect, TPoint, std::u16string>;

// How a picture rectangle is laid on a larger or smaller place: 0 stretches it whole; 1 keeps the
// four corners given by the corner points and stretches the edges and the middle; 2 keeps a left
// and a right cap (left-top point X, picture width minus right-top point X) and stretches the
// middle across; 3 keeps a top and a bottom cap (left-top point Y, picture height minus left-bottom
// point Y) and stretches the middle down.
enum TbsResizeMode : int32_t { rmStretch = 0, rmCornerPoints = 1, rmHorizontal = 2, rmVertical = 3 };

class TbsSkinEntry {
 public:
  std::u16string ControlName;
  // Every key as stored, compared in lower case.
  std::map<std::u16string, TValeurSkin> Cles;

  void Set(const std::u16string& ACle, const TValeurSkin& AValeur);
  const TValeurSkin* Valeur(const std::u16string& ACle) const;
  // Typed reads with their default when the key is missing or of another type.
  int32_t Entier(const std::u16string& ACle, int32_t ADefaut = 0) const;
  TRect Rectangle(const std::u16string& ACle) const;
  TPoint Point(const std::u16string& ACle) const;
  std::u16string Texte(const std::u16string& ACle, const std::u16string& ADefaut = u"") const;

  // The common keys.
  int PictureIndex() const { return Entier(u"pictureindex", -1); }
  int MaskPictureIndex() const { return Entier(u"maskpictureindex", -1); }
  int ResizeMode() const { return Entier(u"resizemode", rmStretch); }
  TRect SkinRect() const { return Rectangle(u"skinrect"); }
  TRect ActiveSkinRect() const { return Rectangle(u"activeskinrect"); }
  TRect DownSkinRect() const { return Rectangle(u"downskinrect"); }
  TRect DisabledSkinRect() const { return Rectangle(u"disabledskinrect"); }
  TRect ClRect() const { return Rectangle(u"clrect"); }
  TPoint LTPoint() const { return Point(u"lefttoppoint"); }
  TPoint RTPoint() const { return Point(u"righttoppoint"); }
  TPoint LBPoint() const { return Point(u"leftbottompoint"); }
  TPoint RBPoint() const { return Point(u"rightbottompoint"); }
  // Font of the entry ("fontname", "fontheight" in pixels, negative as stored; "fontstyle", the
  // TFontStyle bits; "fontcolor") and its state colours.
  std::u16string FontName() const { return Texte(u"fontname", u"Arial"); }
  int FontHeight() const { return Entier(u"fontheight", -11); }
  unsigned FontStyle() const { return unsigned(Entier(u"fontstyle", 0)); }
  TColor FontColor() const { return Entier(u"fontcolor", clBlack); }
  TColor ActiveFontColor() const { return Entier(u"activefontcolor", FontColor()); }
  TColor DownFontColor() const { return Entier(u"downfontcolor", ActiveFontColor()); }
  TColor DisabledFontColor() const { return Entier(u"disabledfontcolor", clGray); }
  // The font of the entry at 96 dpi (points from the pixel height).
  TFont Font() const;
};

// What refers to a skin and must hear of its end (the skinned controls).
class IUtilisateurSkin {
 public:
  virtual void SkinDetruit() = 0;
  // The skin was loaded again or emptied: its entries must be read again.
  virtual void SkinModifie() = 0;

 protected:
  ~IUtilisateurSkin() = default;
};

class TbsSkinData {
 public:
  TbsSkinData();
  virtual ~TbsSkinData();
  TbsSkinData(const TbsSkinData&) = delete;
  TbsSkinData& operator=(const TbsSkinData&) = delete;

  // Version of the stream format this program writes and reads.
  static constexpr uint32_t VersionFormat = 1;

  // True when nothing is loaded: no picture and no entry.
  bool Empty() const { return FPictures.empty() && FEntrees.empty(); }
  // Effects of the skinned controls (animations, hot looks); on by default.
  bool EnableSkinEffects = true;
  std::u16string SkinName;

  // The pictures, in their stored order; recolouring replaces them in place.
  int PictureCount() const { return int(FPictures.size()); }
  const std::vector<std::u16string>& PictureNames() const { return FNomsPictures; }
  std::vector<TBitmap>& Pictures() { return FPictures; }
  const std::vector<TBitmap>& Pictures() const { return FPictures; }
  // The picture at AIndex, or none out of range.
  const TBitmap* Picture(int AIndex) const;
  // The index of the picture of that name (case ignored), or -1.
  int IndexOfPicture(const std::u16string& ANom) const;
  // Appends a picture; returns its index.
  int AddPicture(const std::u16string& ANom, const TBitmap& APicture);

  // Entries by control name (case ignored).
  int EntryCount() const { return int(FEntrees.size()); }
  // The index of the entry of that control name, or -1.
  int GetControlIndex(const std::u16string& AControlName) const;
  const TbsSkinEntry* Entry(int AIndex) const;
  const TbsSkinEntry* FindEntry(const std::u16string& AControlName) const { return Entry(GetControlIndex(AControlName)); }
  // Adds the entry, or replaces the one of the same control name; returns its index.
  int SetEntry(const TbsSkinEntry& AEntree);

  // Forgets every picture and entry (the users read their entries again).
  void ClearAll();

  // Reads a stored skin (SkinStream.h); on error the skin is left as it was and ESkinInvalide says
  // what and where. The users read their entries again.
  void LoadFromCompressedStream(const TOctets& AOctets);
  void LoadFromFile(const std::string& AChemin);
  TOctets SaveToCompressedStream() const;
  void SaveToFile(const std::string& AChemin) const;

  // The users told when the skin goes (each once, however often added).
  void AjouterUtilisateur(IUtilisateurSkin* AUtilisateur);
  void RetirerUtilisateur(IUtilisateurSkin* AUtilisateur);
  // Tells the users that the skin changed (its pictures were recoloured in place, for instance):
  // they read their entries again and repaint.
  void PrevenirModification();

 private:
  std::vector<IUtilisateurSkin*> FUtilisateurs;
  std::vector<std::u16string> FNomsPictures;
  std::vector<TBitmap> FPictures;
  std::vector<TbsSkinEntry> FEntrees;
};

// Lower case of the ASCII letters (keys and control names).
std::u16string MinusculesSkin(const std::u16string& ATexte);
