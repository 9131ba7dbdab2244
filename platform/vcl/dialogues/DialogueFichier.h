#pragma once
// The open and save dialogs over Qt's own file dialog (never the desktop's native one, so that it
// looks the same everywhere and tests can drive it). The filter keeps its text form, pairs of a
// title and patterns separated by "|" ("Textes (*.txt)|*.txt|Tous (*.*)|*.*", patterns of one
// filter separated by ";"); FilterIndex counts from 1. OkCaption replaces the caption of the
// accept button; OnShow runs once the dialog shows (Handle is then the dialog). Execute is modal
// and answers whether the user confirmed; FileName (and Files) then hold the chosen paths. Main
// thread only, with a widget application.
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class QWidget;
class TWinControl;

enum TOpenOption : unsigned {
  ofReadOnly = 0x1,
  ofOverwritePrompt = 0x2,
  ofHideReadOnly = 0x4,
  ofNoChangeDir = 0x8,
  ofAllowMultiSelect = 0x200,
  ofPathMustExist = 0x800,
  ofFileMustExist = 0x1000,
  ofEnableSizing = 0x800000,
};
using TOpenOptions = unsigned;

class EDialogue : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The (title, patterns) pairs of a filter in its text form; a title without patterns at the end
// is ignored.
std::vector<std::pair<std::u16string, std::u16string>> LireFiltre(const std::u16string& AFiltre);

class TDialogueFichier {
 public:
  explicit TDialogueFichier(TWinControl* AOwner = nullptr) : FOwner(AOwner) {}
  virtual ~TDialogueFichier() = default;
  TDialogueFichier(const TDialogueFichier&) = delete;
  TDialogueFichier& operator=(const TDialogueFichier&) = delete;

  std::u16string Filter;
  int FilterIndex = 1;
  // Added (without its dot) to a name typed without extension.
  std::u16string DefaultExt;
  std::u16string InitialDir;
  std::u16string FileName;
  std::vector<std::u16string> Files;
  std::u16string Title;
  std::u16string OkCaption;
  TOpenOptions Options = ofHideReadOnly | ofEnableSizing;
  std::function<void(TDialogueFichier* ASender)> OnShow;
  std::function<void(TDialogueFichier* ASender)> OnClose;

  // Shows the dialog modally; raises EDialogue without a widget application.
  virtual bool Execute();
  // The dialog while it shows, else none.
  QWidget* Handle() const { return FHandle; }
  TWinControl* Owner() const { return FOwner; }

 protected:
  virtual bool Enregistrement() const = 0;

 private:
  TWinControl* FOwner;
  QWidget* FHandle = nullptr;
};

class TOpenDialog : public TDialogueFichier {
 public:
  using TDialogueFichier::TDialogueFichier;

 protected:
  bool Enregistrement() const override { return false; }
};

// The save dialog asks before replacing a file only with ofOverwritePrompt.
class TSaveDialog : public TDialogueFichier {
 public:
  using TDialogueFichier::TDialogueFichier;

 protected:
  bool Enregistrement() const override { return true; }
};
