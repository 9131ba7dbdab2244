#pragma once
// The standard widgets as classes that stored descriptions may name (TPanel, TGroupBox, TLabel,
// TImage, TEdit, TMaskEdit, TMemo, TListBox, TTreeView, TRichEdit), each with the table of its
// stored properties; registered when the library is loaded.
#include "platform/vcl/descriptions/ClasseDescriptible.h"

const TClasseDescriptible& ClassePanel();
const TClasseDescriptible& ClasseGroupBox();
const TClasseDescriptible& ClasseLabel();
const TClasseDescriptible& ClasseImage();
const TClasseDescriptible& ClasseEdit();
const TClasseDescriptible& ClasseMaskEdit();
const TClasseDescriptible& ClasseMemo();
const TClasseDescriptible& ClasseListBox();
const TClasseDescriptible& ClasseTreeView();
const TClasseDescriptible& ClasseRichEdit();
