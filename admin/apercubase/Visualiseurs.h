#pragma once
// The converters of the object-base browser (TVizualizer): a routine that turns the value read of
// a cell, taken as text, as an integer or as a double, into the text shown; applied to one column
// of every row, cancelled for a column or for all; the window offers the standard ones below. Also the
// kinds of display a column's field type asks for: a TColor column draws a swatch of its colour,
// a TDate, TTime or TDateTime column shows the value read as a date, a time or both.
// Main thread.
#include <functional>
#include <variant>
#include <vector>

#include "admin/apercubase/AffichageTableXi.h"

// The value read, converted as the converter's TypeSimple asks.
using TValeurVisualiseur = std::variant<String, Int64, double>;

struct TVizualizer {
  std::function<String(const TValeurVisualiseur&)> CvtProc;
  // Which input CvtProc takes: TypeChaine, TypeInteger or TypeDouble.
  TTypeSimple TypeSimple = TTypeSimple::TypeChaine;
  String Caption;
  int CurrentCol = -1;
};

// The converters the browser offers, by the kind of value they take: integers as hexadecimal
// ("$0000002A") or as a TColor's "#RRGGBB"; doubles as a TDateTime's date, time or both; text as its
// length or in capitals. CurrentCol is -1 until one is applied.
std::vector<TVizualizer> VisualiseursStandard();

// Every row's shown value of the converter's column (CurrentCol) replaced by the routine's result on
// its value read; a value that does not convert, or that the routine refuses (an exception), keeps
// its shown value.
void AppliquerVisualiseur(TAffichageTableXi& AAffichage, const TVizualizer& AVisualiseur);
// The values read copied back as shown, for one column or for every column.
void AnnulerVisualiseur(TAffichageTableXi& AAffichage, int ACol);
void AnnulerTousVisualiseurs(TAffichageTableXi& AAffichage);
// Whether a row shows in that column something else than its value read.
bool VueModifiee(const TAffichageTableXi& AAffichage, int ACol);

enum class TGenreAffichage { Normal, Couleur, Date, Heure, DateHeure };
// From the name of the field's type ("TColor", "TDate", "TTime", "TDateTime"); Normal for "Numero".
TGenreAffichage GenreAffichage(const TAffichageTableXi& AAffichage, int ACol);
// The value read of a date, time or date-time column as a date, a time or both (the user's short
// date and long time formats); the text itself when it is no such value.
String TexteDateHeure(TGenreAffichage AGenre, const String& AValeurLue);
// The text of now as a column of that kind shows it (the least width of the column).
String TexteDateHeureCourant(TGenreAffichage AGenre);
// A TColor read (a decimal integer, blue in the high byte, red in the low); false when it is none.
bool CouleurLue(const String& AValeurLue, Integer& ACouleur);
