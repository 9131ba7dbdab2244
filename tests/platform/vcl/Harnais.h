#pragma once
// The harness of the widget tests: the offscreen platform at 96 dpi with a widget application made
// before the first test, and the comparison of a rendered picture with its reference PNG kept in
// references/ beside the tests (each channel within 8 on all but 0.5 % of the pixels). With
// SOLVARA_GOLDEN set (`make golden`), the references are written instead.
#include <string>

#include "platform/vcl/graphique/Bitmap.h"
#include "tests/commun/ComparaisonImages.h"

std::string CheminReference(const std::string& ANom);
// Empty when APicture matches the reference ANom (a PNG); else what differs.
std::string ComparerAReference(const TBitmap& APicture, const std::string& ANom);
