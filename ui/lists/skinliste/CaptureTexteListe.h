#pragma once
// The capture of what a list draws as delimited text: every cell of every row (title rows
// included, the creation row left out, rows and columns out of view included) is drawn once more
// into a recording canvas, and each row's texts become one delimited line. A cell that draws only
// a picture gets the text the panel's handler gives for it, else the converter's replacement text;
// without either its column name is collected once. Nothing of the owner's data is read; the
// list's scroll position is untouched. Main thread only.
#include <functional>
#include <string>
#include <vector>

class TWinControl;
class TQuilloCustomAbstractList;
struct IFournisseurTexteRemplacementImage;

// The panel's hint event: the text for the cell of display column AColonne (from 1) and data row
// ALigne; the handler may name the column and report an extra width.
using TSurAccederHintEvent = std::function<std::u16string(TWinControl* ASender, int AColonne, int ALigne,
                                                          std::u16string& ANomCol, int& ALargeurSup)>;

// The delimited line of one row: cells joined by ADelimiteur; a cell holding the delimiter, a
// double quote or any character from #1 to the space is quoted, its quotes doubled; a row of one
// empty cell gives "".
std::u16string TexteDelimite(const std::vector<std::u16string>& ACellules, char16_t ADelimiteur);

// ALignes gets one line per captured row; ANbColonnes the grid's column count. ANomsColonnesImages,
// AAccederTexteImage and AConvertisseur may be none.
void CaptureTexteListe(TQuilloCustomAbstractList& AListe, char16_t ASeparateur, TWinControl* APanneau,
                       std::vector<std::u16string>& ALignes, std::vector<std::u16string>* ANomsColonnesImages,
                       int& ANbColonnes, const TSurAccederHintEvent& AAccederTexteImage,
                       IFournisseurTexteRemplacementImage* AConvertisseur);
