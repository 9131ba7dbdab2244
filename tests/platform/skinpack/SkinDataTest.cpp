// The skin data: the common skin made by the tool reads back, the stream is read within its length
// and every fault names its offset, the description language, and the resize modes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "platform/skinpack/DescriptionSkin.h"
#include "platform/skinpack/SkinImage.h"
#include "platform/skinpack/SkinStream.h"
#include "platform/vcl/graphique/Canvas.h"
#include "resources/images/ImagesNommees.h"
#include "resources/skins/SkinCommun.h"
#include "tests/platform/skinpack/SurveillanceAllocations.h"
#include "tests/platform/vcl/Harnais.h"

namespace {

// A file that cannot be opened gives an empty text and raises nothing here, so the fault shows
// only in what the caller builds from it. Binary mode hands over the bytes as stored, accented
// letters and line ends included.
std::string DescriptionCommune() {
  std::ifstream fichier(std::string(SOLVARA_RACINE_SOURCES) + "/resources/skins/commun.skin", std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(fichier)), std::istreambuf_iterator<char>());
}

bool MemesPixels(const TBitmap& A, const TBitmap& B) {
  // The sizes are compared first because the loops take their bounds from A alone; with unequal
  // sizes they could ask B for pixels it does not have. Two empty bitmaps count as the same.
  if (A.Width() != B.Width() || A.Height() != B.Height()) return false;
  for (int y = 0; y < A.Height(); ++y)
    for (int x = 0; x < A.Width(); ++x)
      if (A.Pixel(x, y) != B.Pixel(x, y)) return false;
  return true;
}

// A content of a skin written by hand: signature, version, name, then what the test appends.
struct TContenu {
  // Leaves twelve bytes: the signature at 0, version 1 at 4 and a name length of zero at 8. The
  // tests below count their expected offsets from there, so a change here moves them all.
  TContenu() {
    for (char c : {'S', 'V', 'S', 'K'}) Octets.push_back(uint8_t(c));
    U32(1);
    U32(0);
  }
  TOctets Octets;
  // Writes the low byte first, whatever the machine's own order: 0x80000000 becomes 00 00 00 80.
  void U32(uint32_t V) {
    for (int i = 0; i < 4; ++i) Octets.push_back(uint8_t(V >> (8 * i)));
  }
};

TEST(SkinCommun, TheToolsSkinReadsBackWithItsPicturesEntriesAndModes) {
  // The process id keeps test runs going on at the same time out of each other's directory.
  const std::filesystem::path dossier = std::filesystem::temp_directory_path() /
      ("solvara-skin-commun-" + std::to_string(::getpid()));
  // A failed ASSERT leaves the test before its last line, so a directory of the same name may
  // remain from an earlier run.
  std::filesystem::remove_all(dossier);
  GenererModuleSkin(std::string(SOLVARA_RACINE_SOURCES) + "/resources/skins/commun.skin", dossier.string());

  TbsSkinData lu;
  lu.LoadFromFile((dossier / "RCDATA" / "SKIN_COMMUN").string());
  EXPECT_EQ(lu.SkinName, u"Commun");
  const std::vector<std::u16string> noms{u"bouton", u"barrev",      u"barreh",  u"barreinactive", u"jauge",
                                         u"panneau", u"saisie",     u"combo",   u"calendrier",    u"glissiere",
                                         u"onglet",  u"hautbas",    u"puce"};
  // The order matters as well as the names, since an entry refers to its picture by position in
  // this list: index 0 is "bouton".
  EXPECT_EQ(lu.PictureNames(), noms);
  EXPECT_FALSE(lu.Empty());

  // Asked for in capitals here and in small letters further down: the lookup ignores case.
  const TbsSkinEntry* bouton = lu.FindEntry(u"BUTTON");
  ASSERT_NE(bouton, nullptr);
  EXPECT_EQ(bouton->PictureIndex(), 0);
  EXPECT_EQ(bouton->SkinRect(), Rect(0, 0, 30, 20));
  // The states lie side by side in one picture, each 30 wide, so the third one starts at 2 * 30 =
  // 60 and the disabled one at 90.
  EXPECT_EQ(bouton->DownSkinRect(), Rect(60, 0, 90, 20));
  EXPECT_EQ(bouton->DisabledSkinRect(), Rect(90, 0, 120, 20));
  EXPECT_EQ(bouton->ClRect(), Rect(5, 3, 25, 17));
  EXPECT_EQ(bouton->ResizeMode(), rmHorizontal);
  // The right cap starts at column 25 of 30, which makes it five pixels wide; the mode tests below
  // rely on that width.
  EXPECT_EQ(bouton->RTPoint(), (TPoint{25, 0}));
  EXPECT_EQ(bouton->FontName(), u"Arial");
  EXPECT_EQ(bouton->FontColor(), JeuOlive()[7]);
  struct TCas {
    const char16_t* Controle;
    int Mode;
    const char16_t* Image;
  };
  for (const TCas& cas : {TCas{u"vscrollbar", rmVertical, u"barrev"}, TCas{u"gauge", rmHorizontal, u"jauge"},
                          TCas{u"panel", rmCornerPoints, u"panneau"}, TCas{u"KvCalendar", rmCornerPoints, u"calendrier"},
                          TCas{u"puce", rmStretch, u"puce"}}) {
    const TbsSkinEntry* entree = lu.FindEntry(cas.Controle);
    // The message copies five characters of the name without looking for its end. "puce" just
    // fits, with four letters and the terminating zero; a shorter name added to the table would be
    // read past its end.
    ASSERT_NE(entree, nullptr) << std::string(cas.Controle, cas.Controle + 5);
    EXPECT_EQ(entree->ResizeMode(), cas.Mode);
    // The index is used as a subscript unchecked, so an entry without a picture, with a negative
    // index, would turn into a huge position.
    EXPECT_EQ(lu.PictureNames()[size_t(entree->PictureIndex())], cas.Image);
  }
  EXPECT_EQ(lu.FindEntry(u"vscrollbar")->Rectangle(u"disabledskinrect"), Rect(0, 0, 17, 30));
  EXPECT_EQ(lu.FindEntry(u"vscrollbar")->Point(u"disabledleftbottompoint"), (TPoint{0, 27}));

  // The pictures are those the description draws, pixel for pixel.
  TbsSkinData construit;
  // Builds the skin a second time, in memory and straight from the description, to have something
  // to hold the file's content against.
  ConstruireSkinCommun(construit, DescriptionCommune());
  // An ASSERT, because the loop below indexes both skins with the count of one.
  ASSERT_EQ(construit.PictureCount(), lu.PictureCount());
  for (int i = 0; i < lu.PictureCount(); ++i) EXPECT_TRUE(MemesPixels(*lu.Picture(i), *construit.Picture(i))) << i;
  // Written again, the same bytes.
  EXPECT_EQ(lu.SaveToCompressedStream(), construit.SaveToCompressedStream());
  std::filesystem::remove_all(dossier);
}

TEST(SkinStream, EveryKindOfValueRoundTrips) {
  TbsSkinData skin;
  skin.SkinName = u"Essai é";
  TBitmap image(3, 2);
  // Three different bytes, so that a swap of colour channels on the way through the PNG would
  // show.
  image.Canvas().Brush.Color = 0x123456;
  image.Canvas().FillRect(Rect(0, 0, 3, 2));
  image.LibererCanvas();
  // "b" goes in before "a" to show that pictures keep the order they were added in and are not
  // sorted; that is why "A" is found at index 1 below.
  skin.AddPicture(u"b", image);
  skin.AddPicture(u"a", image);
  TbsSkinEntry entree;
  entree.ControlName = u"gauge";
  // Negative numbers here and in the rectangle and point check that the sign survives the stream.
  // The capital in the key is dropped when it is read back, as keys ignore case too.
  entree.Set(u"Nombre", -7);
  entree.Set(u"rect", Rect(-1, 2, 3, 4));
  entree.Set(u"point", TPoint{5, -6});
  entree.Set(u"texte", std::u16string(u"Tahoma\u00E9"));
  skin.SetEntry(entree);
  TbsSkinData lu;
  lu.LoadFromCompressedStream(skin.SaveToCompressedStream());
  EXPECT_EQ(lu.SkinName, skin.SkinName);
  EXPECT_EQ(lu.PictureNames(), (std::vector<std::u16string>{u"b", u"a"}));
  EXPECT_EQ(lu.IndexOfPicture(u"A"), 1);
  EXPECT_EQ(lu.Picture(0)->Pixel(2, 1), 0x123456);
  const TbsSkinEntry* relue = lu.FindEntry(u"Gauge");
  ASSERT_NE(relue, nullptr);
  EXPECT_EQ(relue->Entier(u"nombre"), -7);
  EXPECT_EQ(relue->Rectangle(u"RECT"), Rect(-1, 2, 3, 4));
  EXPECT_EQ(relue->Point(u"point"), (TPoint{5, -6}));
  EXPECT_EQ(relue->Texte(u"texte"), u"Tahoma\u00E9");
  // A key of another type reads as its default.
  EXPECT_EQ(relue->Entier(u"rect", 42), 42);
  EXPECT_EQ(lu.SaveToCompressedStream(), skin.SaveToCompressedStream());
}

TEST(SkinStream, ACutContentNamesTheOffsetWhereItEnds) {
  TbsSkinData skin;
  ConstruireSkinCommun(skin, DescriptionCommune());
  // The cuts are made in the decompressed content, and each piece is compressed again. The
  // compressed layer is then whole, and the fault has to come from the reader of the content,
  // whose offsets are the ones checked.
  const TOctets contenu = DecompresserFluxSkin(skin.SaveToCompressedStream());
  // Every cut of the content (all of the header and entries, a sample of the picture data).
  for (size_t coupe = 0; coupe < contenu.size(); coupe += coupe < 4000 ? 1 : 97) {
    const TOctets flux = CompresserFluxSkin(TOctets(contenu.begin(), contenu.begin() + std::ptrdiff_t(coupe)));
    TbsSkinData lu;
    // A mark to find again after the failed load: a refused stream must leave the skin's former
    // name in place.
    lu.SkinName = u"avant";
    try {
      lu.LoadFromCompressedStream(flux);
      ADD_FAILURE() << "coupé à " << coupe << " et lu";
    } catch (const ESkinInvalide& e) {
      // A cut inside a picture's PNG is also a cut of the stream: the length is read first.
      EXPECT_EQ(e.Position, int64_t(coupe)) << e.what();
      EXPECT_NE(std::string(e.what()).find("octet " + std::to_string(coupe)), std::string::npos) << e.what();
    }
    EXPECT_EQ(lu.SkinName, u"avant");
  }
}

TEST(SkinStream, ACutOrDamagedCompressedStreamIsRefused) {
  TbsSkinData skin;
  ConstruireSkinCommun(skin, DescriptionCommune());
  const TOctets flux = skin.SaveToCompressedStream();
  // This time the compressed bytes themselves are cut, beginning with an empty stream. Where the
  // decompressor gives up is not known to the byte, so the position is only held to be no later
  // than the cut.
  for (size_t coupe = 0; coupe < flux.size(); ++coupe) {
    try {
      TbsSkinData().LoadFromCompressedStream(TOctets(flux.begin(), flux.begin() + std::ptrdiff_t(coupe)));
      ADD_FAILURE() << "coupé à " << coupe << " et lu";
    } catch (const ESkinInvalide& e) {
      EXPECT_LE(e.Position, int64_t(coupe)) << e.what();
      EXPECT_NE(std::string(e.what()).find("octet"), std::string::npos);
    }
  }
  TOctets damaged = flux;
  damaged[damaged.size() / 2] ^= 0x55;
  EXPECT_THROW(TbsSkinData().LoadFromCompressedStream(damaged), ESkinInvalide);
  TOctets trop = flux;
  // The stream must end where its content ends; one byte more is refused, even a zero.
  trop.push_back(0);
  EXPECT_THROW(TbsSkinData().LoadFromCompressedStream(trop), ESkinInvalide);
}

TEST(SkinStream, HugeCountsAndLengthsReserveNothing) {
  struct TCas {
    const char* Quoi;
    // The numbers written after the header, the last being the huge one. For the keys: one entry,
    // a name of length 0, then 0x80000000 keys.
    std::vector<uint32_t> Valeurs;
  };
  // After the name: entries, then (for the entry) name length, keys...; then pictures.
  const std::vector<TCas> cas{
      {"2^31 images", {0, 0x80000000u}},
      {"2^32-1 images", {0, 0xFFFFFFFFu}},
      {"2^31 entrées", {0x80000000u}},
      {"nom d'entrée de 2^31 caractères", {1, 0x80000000u}},
      {"2^31 clés", {1, 0, 0x80000000u}},
      {"image de 2^31 octets", {0, 1, 0, 0x80000000u}},
  };
  for (const TCas& c : cas) {
    TContenu contenu;
    for (uint32_t v : c.Valeurs) contenu.U32(v);
    const TOctets flux = CompresserFluxSkin(contenu.Octets);
    // Set up once the test's own stream is built, so that the largest allocation checked below
    // concerns the load.
    TSurveillanceAllocations surveillance;
    try {
      TbsSkinData().LoadFromCompressedStream(flux);
      ADD_FAILURE() << c.Quoi;
    } catch (const ESkinInvalide& e) {
      // The huge number is the last thing in the content, so the fault lies at its very end. For
      // 2^31 images that is 12 header bytes plus two numbers of 4, offset 20.
      EXPECT_EQ(e.Position, int64_t(contenu.Octets.size())) << c.Quoi << " : " << e.what();
    }
    // The limit is 1 MiB, while trusting any of these numbers would mean reserving at least 2^31
    // bytes.
    EXPECT_LT(TSurveillanceAllocations::PlusGrande(), size_t(1) << 20) << c.Quoi;
  }
}

TEST(SkinStream, WrongSignatureVersionTypeOrPictureAreNamed) {
  struct TCas {
    TOctets Contenu;
    const char* Attendu;
    int64_t Position;
  };
  TContenu version;
  // Byte 4 is the low byte of the version, just after the signature, so the version becomes 9.
  version.Octets[4] = 9;
  TContenu type;
  // One entry with an empty name, then one key with an empty name, then the type byte 7. That byte
  // sits at 12 + 16 = 28, the last of the content, hence the expected position of size minus one.
  type.U32(1);
  type.U32(0);
  type.U32(1);
  type.U32(0);
  type.Octets.push_back(7);
  TContenu image;
  // No entry, one picture with an empty name, and a length of 3 that is honest: the bytes are all
  // there, but they are no PNG. The fault is placed at the first of them, not at the length.
  image.U32(0);
  image.U32(1);
  image.U32(0);
  image.U32(3);
  const int64_t debutImage = int64_t(image.Octets.size());
  image.Octets.insert(image.Octets.end(), {'a', 'b', 'c'});
  // A PNG header announcing 5000 x 5000 pixels, then nothing of the picture.
  TContenu grande;
  grande.U32(0);
  grande.U32(1);
  grande.U32(0);
  // Width and height are each 0x1388, that is 5000. The size must be refused from the header
  // alone: no pixel data follows, and any later fault would carry another message than the one
  // expected.
  const TOctets png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                    0, 0, 0x13, 0x88, 0, 0, 0x13, 0x88, 8, 6, 0, 0, 0, 0, 0, 0, 0};
  grande.U32(uint32_t(png.size()));
  const int64_t debutGrande = int64_t(grande.Octets.size());
  grande.Octets.insert(grande.Octets.end(), png.begin(), png.end());
  for (const TCas& c : {TCas{{'X', 'V', 'S', 'K', 1, 0, 0, 0}, "Signature", 0}, TCas{version.Octets, "Version de skin 9", 4},
                        TCas{grande.Octets, "trop grande (5000 x 5000)", debutGrande},
                        TCas{type.Octets, "Type de valeur", int64_t(type.Octets.size() - 1)},
                        TCas{image.Octets, "Image de skin illisible", debutImage}}) {
    try {
      TbsSkinData().LoadFromCompressedStream(CompresserFluxSkin(c.Contenu));
      ADD_FAILURE() << c.Attendu;
    } catch (const ESkinInvalide& e) {
      EXPECT_NE(std::string(e.what()).find(c.Attendu), std::string::npos) << e.what();
      EXPECT_EQ(e.Position, c.Position) << e.what();
    }
  }
}

TEST(DescriptionSkin, FaultsNameTheirLineAndLeaveTheSkinAsItWas) {
  struct TCas {
    const char* Texte;
    int Ligne;
    const char* Attendu;
  };
  const std::vector<TCas> cas{
      {"skin \"a\"\nfaire 1 2", 2, "instruction inconnue"},
      {"image a 10 10\n  remplir 0 0 10 t9", 2, "remplir attend"},
      {"image a 10 10\n  remplir 0 0 10 10 t9", 2, "teinte inconnue"},
      {"image a 0 10", 1, "taille"},
      {"controle button\n  image absente\n", 2, "image inconnue"},
      {"skinrect = 0 0 1 1", 1, "hors d'un contrôle"},
      {"controle a\n  x = 1 2 3", 2, "valeur invalide"},
      {"controle a\ncontrole a", 2, "deux fois"},
      {"controle a\n  x = \"abc", 2, "guillemet"},
      {"remplir 0 0 1 1 t0", 1, "hors d'une image"},
      {"controle a\n x = 12z", 2, "nombre invalide"},
  };
  for (const TCas& c : cas) {
    TbsSkinData skin;
    // Something already in the skin, to be found alone after the fault.
    skin.AddPicture(u"garde", TBitmap(1, 1));
    try {
      ConstruireSkin(skin, c.Texte, JeuOlive());
      ADD_FAILURE() << c.Texte;
    } catch (const ESkinInvalide& e) {
      // For a description, Position holds a line number counted from 1, where for a stream it
      // holds a byte offset.
      EXPECT_EQ(e.Position, c.Ligne) << c.Texte;
      EXPECT_NE(std::string(e.what()).find(c.Attendu), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("ligne " + std::to_string(c.Ligne)), std::string::npos) << e.what();
    }
    // Several cases have a valid first line, such as "image a 10 10", and fail on the second. The
    // picture "a" must not have reached the skin by then.
    EXPECT_EQ(skin.PictureNames(), std::vector<std::u16string>{u"garde"});
  }
}

TEST(DescriptionSkin, DrawsInTheShadesGiven) {
  TbsSkinData skin;
  // Shades are numbered from zero, so t1 is 0x222222 and t2 is 0x333333. A colour may also be
  // given directly after a dollar sign, red being the low byte.
  ConstruireSkin(skin,
                 "image a 4 3  # comment\n remplir 0 0 4 3 t1\n cadre 0 0 4 3 $0000FF\n"
                 "controle x\n image a\n masque a\n couleur = t2\n",
                 {0x111111, 0x222222, 0x333333});
  ASSERT_EQ(skin.PictureCount(), 1);
  // The frame is one pixel thick: (1, 1) still shows the filling, and (0, 0) the frame drawn over
  // it.
  EXPECT_EQ(skin.Picture(0)->Pixel(1, 1), 0x222222);
  EXPECT_EQ(skin.Picture(0)->Pixel(0, 0), clRed);
  EXPECT_EQ(skin.FindEntry(u"x")->PictureIndex(), 0);
  EXPECT_EQ(skin.FindEntry(u"x")->MaskPictureIndex(), 0);
  EXPECT_EQ(skin.FindEntry(u"x")->Entier(u"couleur"), 0x333333);
}

// The button's 30 x 20 picture laid 90 wide.
TBitmap BoutonSur90(int AMode) {
  TbsSkinData skin;
  ConstruireSkinCommun(skin, DescriptionCommune());
  // A copy, so the mode can be changed while the skin keeps its own entry.
  TbsSkinEntry entree = *skin.FindEntry(u"button");
  entree.Set(u"resizemode", AMode);
  // As high as the picture, so that only the width is stretched and rows can be compared one to
  // one.
  TBitmap place(90, 20);
  DessinerEntree(place, Rect(0, 0, 90, 20), skin, entree);
  return place;
}

TEST(SkinImage, ModeTwoKeepsTheCapsPixelForPixel) {
  TbsSkinData skin;
  ConstruireSkinCommun(skin, DescriptionCommune());
  const TBitmap& image = *skin.Picture(skin.FindEntry(u"button")->PictureIndex());
  const TBitmap place = BoutonSur90(rmHorizontal);
  for (int y = 0; y < 20; ++y) {
    // The caps are columns 0 to 4 and 25 to 29 of the picture; the right one lands at 85 to 89.
    for (int x = 0; x < 5; ++x) {
      EXPECT_EQ(place.Pixel(x, y), image.Pixel(x, y)) << x << "," << y;
      EXPECT_EQ(place.Pixel(85 + x, y), image.Pixel(25 + x, y)) << x << "," << y;
    }
    // The middle is the picture's middle stretched.
    for (int x = 5; x < 85; ++x) EXPECT_EQ(place.Pixel(x, y), image.Pixel(5 + (x - 5) * 20 / 80, y));
  }
  EXPECT_EQ(ComparerAReference(place, "skin-mode2-90.png"), "");
}

TEST(SkinImage, ModeZeroStretchesThePictureWhole) {
  TbsSkinData skin;
  ConstruireSkinCommun(skin, DescriptionCommune());
  const TBitmap& image = *skin.Picture(0);
  const TBitmap place = BoutonSur90(rmStretch);
  // Thirty columns over ninety, so each is repeated three times: x = 87, 88 and 89 all show column
  // 29.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 90; ++x) ASSERT_EQ(place.Pixel(x, y), image.Pixel(x / 3, y)) << x << "," << y;
  // The right frame column is three pixels wide, not one.
  EXPECT_EQ(place.Pixel(87, 10), image.Pixel(29, 10));
  // With caps kept, x = 87 shows column 27 instead, inside the frame; the two modes must differ
  // there.
  EXPECT_NE(place.Pixel(87, 10), BoutonSur90(rmHorizontal).Pixel(87, 10));
  EXPECT_EQ(ComparerAReference(place, "skin-mode0-90.png"), "");
}

TEST(SkinImage, CornerPointsAndVerticalCapsAndSmallPlaces) {
  // A 6 x 6 picture: a 2-pixel red border (corners) around green.
  TBitmap image(6, 6);
  image.Canvas().Brush.Color = clRed;
  image.Canvas().FillRect(Rect(0, 0, 6, 6));
  image.Canvas().Brush.Color = clLime;
  image.Canvas().FillRect(Rect(2, 2, 4, 4));
  image.LibererCanvas();
  // In the order left top, right top, left bottom, right bottom. Each corner is 2 x 2, and the
  // middle runs from 2 to 4 both ways.
  const TPointsCoins points{{2, 2}, {4, 2}, {2, 4}, {4, 4}};
  TBitmap place(20, 10);
  DessinerSelonMode(place, Rect(0, 0, 20, 10), image, Rect(0, 0, 6, 6), rmCornerPoints, points);
  EXPECT_EQ(place.Pixel(1, 1), clRed);
  // The corners keep their two pixels, so in a place of 20 x 10 the green covers columns 2 to 17
  // and rows 2 to 7. The points checked lie on either side of those limits.
  EXPECT_EQ(place.Pixel(2, 2), clLime);
  EXPECT_EQ(place.Pixel(17, 7), clLime);
  EXPECT_EQ(place.Pixel(18, 8), clRed);
  EXPECT_EQ(place.Pixel(10, 1), clRed);
  TBitmap haut(6, 30);
  DessinerSelonMode(haut, Rect(0, 0, 6, 30), image, Rect(0, 0, 6, 6), rmVertical, points);
  // Column 3 passes through the green square, so going down it shows each limit: two red rows, 26
  // green ones, two red.
  EXPECT_EQ(haut.Pixel(3, 1), clRed);
  EXPECT_EQ(haut.Pixel(3, 2), clLime);
  EXPECT_EQ(haut.Pixel(3, 27), clLime);
  EXPECT_EQ(haut.Pixel(3, 28), clRed);
  // A place narrower than the caps shares it between them; outside the bitmap nothing is drawn.
  TBitmap etroit(3, 6);
  // The caps need 2 + 2 = 4 columns and only 3 exist. Row 3 would be green in the middle, so red
  // at both ends shows that the caps still hold them.
  DessinerSelonMode(etroit, Rect(0, 0, 3, 6), image, Rect(0, 0, 6, 6), rmHorizontal, points);
  EXPECT_EQ(etroit.Pixel(0, 3), clRed);
  EXPECT_EQ(etroit.Pixel(2, 3), clRed);
  // The place starts 50 pixels outside and is 150 wide, which puts the bitmap's corner well inside
  // the stretched middle. That pixel was red until now, so green proves the drawing took place.
  DessinerSelonMode(etroit, Rect(-50, -50, 100, 100), image, Rect(0, 0, 6, 6), rmCornerPoints, points);
  EXPECT_EQ(etroit.Pixel(0, 0), clLime);
  // A picture rectangle outside its picture draws nothing.
  DessinerSelonMode(etroit, Rect(0, 0, 3, 6), image, Rect(4, 4, 60, 60), rmStretch, points);
  EXPECT_EQ(etroit.Pixel(0, 0), clLime);
}

}  // namespace

namespace {

// The fuzzer's seed was written by hand from the format: golden bytes of every kind of value.
TEST(SkinStream, TheHandWrittenSeedReads) {
  TbsSkinData skin;
  skin.LoadFromFile(std::string(SOLVARA_RACINE_SOURCES) + "/fuzz/seeds-skin/skin-minimal");
  EXPECT_EQ(skin.SkinName, u"Seed");
  EXPECT_EQ(skin.PictureNames(), (std::vector<std::u16string>{u"bouton", u"puce"}));
  // The far corner of the 6 x 4 picture, so the last row and the last column have to be read
  // correctly.
  EXPECT_EQ(skin.Picture(0)->Pixel(5, 3), clFuchsia);
  EXPECT_EQ(skin.Picture(1)->Pixel(1, 1), RGB(10, 20, 30));
  const TbsSkinEntry* bouton = skin.FindEntry(u"button");
  ASSERT_NE(bouton, nullptr);
  EXPECT_EQ(bouton->PictureIndex(), 0);
  EXPECT_EQ(bouton->SkinRect(), Rect(0, 0, 6, 4));
  EXPECT_EQ(bouton->LTPoint(), (TPoint{2, 0}));
  EXPECT_EQ(bouton->FontName(), u"Arial");
}

}  // namespace
