// A small HTTP/1.1 server bound to 127.0.0.1, plain or over TLS (OpenSSL),
// for the local stand-in of the tax authority's services. Each connection
// carries one request (Connection: close) and is served on a thread of its
// own, so a request held back on purpose does not stop the others. An
// answer may be delayed, or dropped (the connection is closed without a
// word), to play a slow or failing service. Detener() ends every wait at
// once and joins the threads.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ServidorHttp {
 public:
  struct Peticion {
    std::string metodo, ruta, cuerpo;
    std::map<std::string, std::string> cabeceras;  // names in lower case
  };
  struct Respuesta {
    int estado = 200;
    std::string cuerpo;
    std::string tipo = "text/xml; charset=utf-8";
    int demoraMs = 0;     // wait this long before answering
    bool cortar = false;  // close the connection without answering
  };
  using Manejador = std::function<Respuesta(const Peticion&)>;

  explicit ServidorHttp(Manejador manejador);
  ~ServidorHttp();
  ServidorHttp(const ServidorHttp&) = delete;
  ServidorHttp& operator=(const ServidorHttp&) = delete;

  // Listens on 127.0.0.1:`puerto` (0: a free port), over TLS when a
  // certificate and key (PEM) are given. False with `error` set on failure.
  bool Inicia(int puerto, const std::string& rutaCertificado, const std::string& rutaClave,
              std::string& error);
  void Detener();
  int Puerto() const { return puerto_; }
  bool ConTls() const { return ctx_ != nullptr; }

 private:
  void Escucha();
  void Atiende(int fd);
  // Sleeps up to `ms` unless the server stops; false when it stopped.
  bool Espera(int ms);

  Manejador manejador_;
  int fd_ = -1;
  int puerto_ = 0;
  struct ssl_ctx_st* ctx_ = nullptr;
  std::atomic<bool> detener_{false};
  std::thread escucha_;
  std::mutex mutex_;
  std::condition_variable cv_;
  struct Hilo {
    std::thread hilo;
    std::shared_ptr<std::atomic<bool>> listo;
  };
  std::vector<Hilo> hilos_;
};
