#pragma once
// TbsSkinDateEdit: a masked entry field for a date, its day, month and year parts in the order
// and with the separator of the locale's short date format (four-digit year). Each edit is checked
// by VerifierTexte, the key-check hook: a complete day part must be 1 to 31, a month part 1 to 12,
// and a complete text a real date. Date is 0 while the text holds none. With ButtonMode a button at
// the right drops the calendar down (as do F4 and Alt+Down); the calendar comes from the
// CreatePopupCalendar factory the first time it is needed, is owned by the edit, and a day chosen
// in it becomes the edit's date.
#include <memory>

#include "platform/skinpack/FermetureExterieure.h"
#include "platform/skinpack/SkinMaskEdit.h"
#include "platform/skinpack/SkinMonthCalendar.h"

class TbsSkinDateEdit : public TbsSkinMaskEdit {
 public:
  explicit TbsSkinDateEdit(TWinControl* AParent = nullptr);
  ~TbsSkinDateEdit() override;
  // The date of the text, 0 when it holds none (time part 0).
  double Date() const;
  void SetDate(double AValue);
  bool ButtonMode = true;
  TbsDaysOfWeek FirstDayOfWeek = Mon;
  // Sets the order of the parts ('d', 'm', 'y') and the separator, and the mask with them.
  void SetFormat(const std::u16string& AOrdre, char16_t ASeparateur);
  std::u16string Ordre() const { return FOrdre; }

  TbsSkinMonthCalendar* PopupCalendar();
  bool DroppedDown() const;
  virtual void DropDown();
  void CloseUp(bool AAccept);
  TRect ButtonRect() const;
  TNotifyEvent OnDropDown;

  void SetSkinData(TbsSkinData* AValue) override;
  void WndProc(TMessage& AMessage) override;

 protected:
  // A top-level calendar (RendreFlottant) owned by the edit.
  virtual std::unique_ptr<TbsSkinMonthCalendar> CreatePopupCalendar();
  // Whether a text of the field may stand while typing.
  virtual bool VerifierTexte(const std::u16string& ATexte) const;
  bool TexteAccepte(const std::u16string& ANouveau) const override;
  void CreateControlSkinImage(TBitmap& B) override;
  void CreateControlDefaultImage(TBitmap& B) override;
  void DessinerTexte(TBitmap& B, const TRect& R, TColor ACouleur) override;
  // The parts of a text: day, month, year (-1 when a part is blank, -2 when partly typed).
  void Parties(const std::u16string& ATexte, int& AJour, int& AMois, int& AAnnee) const;

 private:
  void DessinerBouton(TBitmap& B);
  std::u16string FOrdre = u"dmy";
  char16_t FSeparateur = u'/';
  TFermetureExterieure FFermeture;
  std::unique_ptr<TbsSkinMonthCalendar> FCalendrier;
};
