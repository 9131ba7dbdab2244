# A client of the controller's administration services built by python3-suds from the served WSDL
# alone, calling every service of the console. Prints one line per call; any unexpected error ends it
# with a non-zero status.
import sys

from suds import WebFault
from suds.client import Client

client = Client(sys.argv[1], cache=None)


def service(nom):
    return client.service[nom + 'service']


def nombre(valeur):
    if valeur is None or valeur == '':
        return 0
    if isinstance(valeur, list):
        return len(valeur)
    cles = getattr(valeur, '__keylist__', [])
    return sum(len(v) if isinstance(v, list) else 1 for v in (getattr(valeur, k) for k in cles))


print('GetParametres: ' + service('ISWParametresSecurite').GetParametres())
try:
    service('ISWGestionUtilisateurs').SetMotDePasseSPR('court')
    print('SetMotDePasseSPR: no fault')
except WebFault as e:
    detail = getattr(e.fault, 'detail', None)
    print('SetMotDePasseSPR: fault ' + ','.join(getattr(detail, '__keylist__', [])) + ' ' + str(e.fault.faultstring))
print('GetListeServeurDonnees: %d' % nombre(service('ISWInfosServeurs').GetListeServeurDonnees()))
publication = service('ISWPublicationControleur').GetParametresPublication()
print('GetParametresPublication: %s %s %s' % (publication.ActiverUdp, publication.PortUdp, publication.PortTcp))
service('ISWInfosHebergement').SetNumeroHeberge('H-42')
print('SetNumeroHeberge: ok')
try:
    service('ISWParametresMiseAJourAutomatique').SetParametresMiseAJourAutomatique(
        {'Active': False, 'HeureFixe': 90, 'AuDemarrage': False})
    print('SetParametresMiseAJourAutomatique: no fault')
except WebFault as e:
    print('SetParametresMiseAJourAutomatique: fault ' + str(e.fault.faultstring))
