# A document/literal client of the controller's console built by python3-suds from the served WSDL
# alone: says how the WSDL binds its operations, then calls two reading services. Any unexpected
# error ends it with a non-zero status.
import sys

from suds.client import Client

client = Client(sys.argv[1], cache=None)
styles = set()
for service in client.wsdl.services:
    for port in service.ports:
        for methode in port.methods.values():
            styles.add(methode.soap.style + '/' + methode.soap.input.body.use)
print('Liaisons: ' + ','.join(sorted(styles)))
print('GetParametres: ' + client.service['ISWParametresSecuriteservice'].GetParametres())
publication = client.service['ISWPublicationControleurservice'].GetParametresPublication()
print('GetParametresPublication: %s %s' % (publication.ActiverUdp, publication.PortTcp))
