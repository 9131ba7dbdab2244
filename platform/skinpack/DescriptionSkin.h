#pragma once
// The text description from which the build tool makes a skin: pictures drawn by a few commands in
// the shades of a colour set, and the entries of the controls. One statement a line, '#' starts a
// comment:
//   skin "Nom"
//   image <nom> <largeur> <hauteur>        a picture filled with magenta (0xFF00FF), then drawn by
//     remplir x1 y1 x2 y2 <couleur>          a filled rectangle (right and bottom excluded)
//     cadre x1 y1 x2 y2 <couleur>            a one-pixel frame
//     ligne x1 y1 x2 y2 <couleur>            a line (end point excluded)
//     degrade x1 y1 x2 y2 <couleur> <couleur> [h|v]   a gradient, vertical by default
//     ellipse x1 y1 x2 y2 <couleur>          a filled ellipse
//   controle <nom>                         an entry, then its keys:
//     image <nom>  /  masque <nom>           its picture and mask, by picture name
//     <cle> = <valeur>                       one number, two (a point), four (a rectangle) or a
//                                            "text"; numbers are decimal, $hexadecimal (TColor)
//                                            or t0 to t7, a shade of the colour set given.
// Pictures are stored in the order they are described. A fault raises ESkinInvalide naming the
// line (its Position).
#include <string>
#include <vector>

#include "platform/skinpack/SkinData.h"

// Fills ASkin (emptied first) from the description; ATeintes are the shades t0, t1...
void ConstruireSkin(TbsSkinData& ASkin, const std::string& ADescription, const std::vector<TColor>& ATeintes);
