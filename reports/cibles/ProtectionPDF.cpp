/*
 * Rewrites a finished PDF in memory through libqpdf. The bytes are parsed, Producer and Author are
 * set in the information dictionary, encryption is configured if asked for, and the new document
 * is returned as a vector.
 */
#include "reports/cibles/ProtectionPDF.h"

// Only the library's current pointer forms.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <memory>

std::vector<unsigned char> ProtegerPDF(const char* AOctets, std::size_t ATaille, const TParametresProtectionPDF& AParametres) {
  QPDF pdf;
  pdf.setSuppressWarnings(true);
  // The library reads from the caller's buffer without taking ownership, so AOctets must stay
  // valid until this function returns. "rapport" only names the document in error messages.
  pdf.processMemoryFile("rapport", AOctets, ATaille);
  QPDFObjectHandle trailer = pdf.getTrailer();
  QPDFObjectHandle info = trailer.getKey("/Info");
  // A missing entry comes back as a null object, so a new dictionary is attached to the trailer.
  // An existing one is edited in place and keeps its other keys.
  if (!info.isDictionary()) {
    info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    trailer.replaceKey("/Info", info);
  }
  info.replaceKey("/Producer", QPDFObjectHandle::newUnicodeString(AParametres.Producer));
  info.replaceKey("/Author", QPDFObjectHandle::newUnicodeString(AParametres.Author));
  QPDFWriter ecrivain(pdf);
  ecrivain.setOutputMemory();
  if (AParametres.Chiffrer) {
    const qpdf_r3_print_e impression = AParametres.Impression == TImpressionPermisePDF::Complete       ? qpdf_r3p_full
                                       : AParametres.Impression == TImpressionPermisePDF::BasseQualite ? qpdf_r3p_low
                                                                                                        : qpdf_r3p_none;
    // Encryption has to be set before write(). The final true encrypts the metadata as well.
    ecrivain.setR6EncryptionParameters(AParametres.MotDePasseUtilisateur.c_str(),
                                       AParametres.MotDePasseProprietaire.c_str(), AParametres.Accessibilite,
                                       AParametres.Copie, AParametres.Assemblage, AParametres.Annotations,
                                       AParametres.Formulaires, AParametres.Modification, impression, true);
  }
  ecrivain.write();
  const std::shared_ptr<Buffer> resultat = ecrivain.getBufferSharedPointer();
  const unsigned char* debut = resultat->getBuffer();
  // The bytes are copied out because the library's buffer is released on return.
  return std::vector<unsigned char>(debut, debut + resultat->getSize());
}
