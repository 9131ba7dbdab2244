#pragma once
// The controller's picture set-up once its image cache exists: the pictures that have a
// colour-blind variant, and the lettered planning pictures ("CoursFixe": a translated "F" on an
// orange square) made by image treatments under their keys.
struct IGestionCacheImages;

// The names of the PNG pictures recorded as having a colour-blind variant.
void EnregistrerImagesDaltoniennesSV();
// Registers the lettered pictures' treatments with the cache (Arial, the letter from the
// language module).
void InitTraitementsImage(IGestionCacheImages& ACache);
