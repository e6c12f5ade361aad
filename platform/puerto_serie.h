// PuertoSerie: one serial port of the counter PC (bar-code scanner, kitchen
// printer, scale), over the POSIX terminal interface. It keeps the members
// the screens use of the serial-port control they were written for:
//
//   CommPort   the port number (1 is the first serial port, /dev/ttyS0)
//   Settings   "speed,parity,data bits,stop bits", as "9600,n,8,1"
//   PortOpen   opens and closes the device
//   Input      everything received since the previous read, as text
//   Output     writes a text
//
// A port can also name its device directly (SetDispositivo: "/dev/ttyUSB0",
// or a pseudo-terminal in tests); a stored port setting that holds a path
// rather than a number is taken that way (RutaDePuerto).
//
// Every device is used by one port object at a time: opening a device that
// another object of this program holds open fails (8005). So two devices
// (the scanner and the kitchen printer) need two objects, and what one of
// them receives can never be read through the other.
//
// Errors are ErrorEjecucion with the serial control's numbers:
//   8002 invalid port number, 8005 port already open, 8010 the device does
//   not exist or cannot be opened, 8012 the port is not open, 8015 the line
//   settings cannot be applied, 8020 the device stopped answering (it was
//   unplugged or hung up; the port is closed), 380 invalid settings text.
// Reads never wait; writes wait at most the write time-out for the device.
#pragma once

#include <string>
#include <string_view>

class PuertoSerie {
 public:
  PuertoSerie() = default;
  ~PuertoSerie();
  PuertoSerie(const PuertoSerie&) = delete;
  PuertoSerie& operator=(const PuertoSerie&) = delete;

  // Port number from 1; 0 means none. Changing it closes nothing: set it
  // while the port is closed (8005 otherwise).
  int CommPort() const { return comm_port_; }
  void SetCommPort(int puerto);
  // A device path that takes the place of the port number ("" to go back to it).
  const std::string& Dispositivo() const { return dispositivo_; }
  void SetDispositivo(std::string ruta);
  // The device that opening would use: the path given, else /dev/ttyS<n-1>.
  std::string RutaEnUso() const;

  // Line settings; checked when set (380 for a text that is not
  // "speed,parity,data,stop" with a speed the system has a constant for,
  // parity n/e/o/m/s, 5-8 data bits and 1 or 2 stop bits; the error's text
  // names a speed, a parity or 1.5 stop bits that the port cannot take).
  // Applied at once to an open port.
  const std::string& Settings() const { return settings_; }
  void SetSettings(std::string_view settings);

  // Flow control: 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 both (380 otherwise).
  int Handshaking() const { return handshaking_; }
  void SetHandshaking(int valor);

  bool PortOpen() const { return fd_ >= 0; }
  void SetPortOpen(bool abrir);

  // Everything received since the last read, without waiting. The bytes are
  // taken as Windows-1252 (what scanners and printers send) and given as
  // UTF-8. 8012 when closed; 8020 (and the port closed) when the device is gone.
  std::string Input();
  // Writes the text (UTF-8, sent as Windows-1252). 8012 when closed; 8020
  // when the device is gone or does not take the bytes within the time-out.
  void Output(std::string_view texto);
  // How long Output waits for a busy device, in milliseconds (2000).
  int TiempoEscrituraMs = 2000;

  // The device of a stored port setting: a number n gives /dev/ttyS<n-1>,
  // a text with a "/" is a path as written; anything else gives "".
  static std::string RutaDePuerto(std::string_view valor);

 private:
  void Aplica();  // puts Settings into the open device
  void Cierra();

  int comm_port_ = 0;
  std::string dispositivo_;
  std::string settings_ = "9600,n,8,1";
  int handshaking_ = 0;
  std::string ruta_abierta_;
  int fd_ = -1;
};
