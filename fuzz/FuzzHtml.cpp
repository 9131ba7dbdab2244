// libFuzzer target of the HTML subset: random bytes read as UTF-8 (or, after a first byte 0, as
// UTF-16) are parsed, measured and drawn. Nothing may crash, leak, trip a sanitizer or pass the
// memory limit; the tree must stay within the nesting and node bounds, and every node the walk
// placed must be found again by HitTest at the place it was given.
#include <cstddef>
#include <cstdint>

#include <QGuiApplication>

#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"
#include "ui/lists/html/HtmlDocument.h"

namespace {

int Profondeur(const THtmlContent* ANoeud) {
  int p = 0;
  for (const auto& e : ANoeud->ChildNodes()) p = std::max(p, 1 + Profondeur(e.get()));
  return p;
}

std::u16string Texte(const uint8_t* AData, size_t ATaille) {
  if (ATaille > 0 && AData[0] == 0) {
    std::u16string r;
    for (size_t i = 1; i + 1 < ATaille; i += 2) r.push_back(char16_t(AData[i] | (AData[i + 1] << 8)));
    return r;
  }
  return QString::fromUtf8(reinterpret_cast<const char*>(AData), qsizetype(ATaille)).toStdU16String();
}

}  // namespace

// Fontconfig keeps a cache that it never frees: not a leak of ours (read by LeakSanitizer).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char nom[] = "fuzz_html";
  static char* argv[] = {nom, nullptr};
  static QGuiApplication application(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  THtmlDocument document;
  document.SetHTMLString(Texte(AData, ATaille));
  document.PrepareDocument();
  if (Profondeur(&document) > ProfondeurMaxHtml || document.FlatChildNodes().size() > NoeudsMaxHtml) __builtin_trap();
  TBitmap image(160, 120);
  TypeDrawErrors erreurs = 0;
  const TRect mesure = document.Draw(image.Canvas(), Rect(0, 0, 160, 120), doCalcSize, erreurs);
  if (mesure.Left != 0 || mesure.Top != 0) __builtin_trap();
  document.Draw(image.Canvas(), Rect(0, 0, 160, 120), 0, erreurs);
  if (erreurs & deNotFinished) document.Draw(image.Canvas(), Rect(0, 0, 160, 120), doNextPage, erreurs);
  for (THtmlContent* n : document.FlatChildNodes()) {
    if (!TestInLineType(n, Ensemble({hiInput, hiSelect})) || n->Rects().empty()) continue;
    const TRect r = n->Rects().front();
    if (r.Width() <= 0 || r.Height() <= 0) continue;
    THtmlContent* touche = nullptr;
    if (!document.HitTest(r.Left, r.Top, 0, touche) || !TestInLineType(touche, Ensemble({hiInput, hiSelect}))) __builtin_trap();
  }
  return 0;
}
