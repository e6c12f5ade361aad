// The central server's procedures that the synchronisation calls, for a
// central database on the embedded engine (the demo's and the tests'):
//
//   sp_ActualizaControl 'C001','TABLAS.RAR',7,'5-POS',0,'','',0,'M'
//     takes the package (customer, file, id, route, kind) off the pending
//     list of CONTROL_ENVIO and stamps the time it was received; a package
//     that is not listed fails the call.
//   sp_ActualizaControlTransmision 'M','C001-0','2024-03-14T09:05:03','   1',
//       <receiver's amount>,<receiver's count>,<sender's amount>,<sender's count>,
//       '<branch>','<label>','<business unit>','Maestros',<transmission>
//     keeps one MV_TRANSMISIONESCTROL row per customer, synchronisation,
//     point of sale, label, day and branch: the sender's call ('A') fills
//     Registros and Importe, the receiver's ('M') RegistrosTPV and ImporteTPV.
#pragma once

// Registers both in the data layer's procedure registry (once at start-up; tests in their fixture).
void RegistraProcedimientosCentrales();
