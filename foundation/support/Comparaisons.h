#pragma once
// Three-way comparisons of the common value types. Each sets AResultat to -1, 0 or 1 and returns
// true when the values differ.
#include <cstddef>
#include <cstdint>

#include "foundation/support/Types.h"

bool ComparerEntiers(Integer A, Integer B, int& AResultat);
bool ComparerBooleens(bool A, bool B, int& AResultat);
bool ComparerCardinaux(Cardinal A, Cardinal B, int& AResultat);
bool ComparerEntiersNatifs(std::intptr_t A, std::intptr_t B, int& AResultat);
bool ComparerOctets(Byte A, Byte B, int& AResultat);
bool ComparerMemoire(const void* A, const void* B, std::size_t ATaille, int& AResultat);
// Case-insensitive, user locale.
bool ComparerTextes(std::u16string_view A, std::u16string_view B, int& AResultat);
// Case-insensitive string sort of the user locale.
bool ComparerTextesTri(std::u16string_view A, std::u16string_view B, int& AResultat);
// Case-sensitive, user locale.
bool ComparerChainesExactes(std::u16string_view A, std::u16string_view B, int& AResultat);
// An unordered pair (a NaN) gives -1.
bool ComparerReels(double A, double B, int& AResultat);
