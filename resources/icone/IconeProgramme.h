#pragma once
// The program's icon, drawn in code: a rounded square in the suite's blue shades holding a light
// network of four nodes (the controller at the centre of its applications). What a browser shows
// beside the console's pages ("/favicon.ico").
#include <string>

// The icon as an ICO file: one 32 × 32 picture in 32-bit colour with alpha.
const std::string& IconeProgrammeIco();
