// The card issuers' exchange with the central server, wired to the sales
// screen: the shop's links are brought down when the screen opens (with the
// central server connected; a failure is told) and sent up when it closes
// while the central server is connected (silently: the links not sent stay
// marked to go next time).
#pragma once

#include <functional>

#include "session/contexto.h"

class FrmMvTrakos;

void ConectaTarjetas(FrmMvTrakos& pantalla, std::function<Contexto()> contexto, Servicios servicios);
