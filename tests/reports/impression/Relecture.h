#pragma once
// Options read back from what they wrote, after a trip through the XML form of the tree.
#include <gtest/gtest.h>

#include "foundation/parametres/SauvegardeurXML.h"
#include "platform/xml/DomDocument.h"

template <class T>
void RelireParXml(const T& ASource, T& ADestination) {
  TProprietes ecrit;
  ASource.EcrireProps(ecrit);
  DomDocument doc = DomDocument::Create();
  doc.setDocumentElement(doc.createElement(u"Options"));
  TSauvegardeurXML::EcrireXML(ecrit, doc.documentElement());
  DomDocument relu = DomDocument::Create();
  ASSERT_TRUE(relu.loadXML(doc.xml()));
  TProprietes lu;
  TSauvegardeurXML::LireXML(lu, relu.documentElement());
  ADestination.LireProps(lu);
}
