// The card issuers' exchange with the central server, wired to the sales
// screen: the shop's links are brought down when the screen opens (with the
// central server connected) and sent up when it closes. A failure is told to
// the operator; the links not sent stay marked to go next time.
#pragma once

#include <functional>

#include "session/contexto.h"

class FrmMvTrakos;

void ConectaTarjetas(FrmMvTrakos& pantalla, std::function<Contexto()> contexto, Servicios servicios);
