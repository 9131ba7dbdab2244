#pragma once
// The class record of a form whose description is built into the program.
#include "platform/vcl/descriptions/ClasseDescriptible.h"
#include "platform/vcl/descriptions/LecteurDescription.h"

// The record of the form class T named ANom, child of TParent, without a creator or stored
// properties of its own; its description ADescription is registered with it, at the first call.
template <class T, class TParent>
const TClasseDescriptible& ClasseDescriptionIntegree(const char16_t* ANom, const char* ADescription) {
  static const TClasseDescriptible classe = [&] {
    EnregistrerDescriptionIntegree(ANom, ADescription);
    return TClasseDescriptible{ANom, &TParent::Classe(), {}, {}};
  }();
  return classe;
}
