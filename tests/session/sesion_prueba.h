// Fixtures of the session tests: a launcher that records what would be
// started (and the credential the started program would inherit), a guard
// that sets an environment variable for one test, and a statement run by the
// database engine itself.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/cls_sistema.h"
#include "platform/lanzador_procesos.h"

namespace prueba {

// Installed in gEquipo() while it lives.
class LanzadorQueAnota final : public LanzadorProcesos {
 public:
  struct Llamada {
    std::string programa;
    std::vector<std::string> argumentos;
    std::string carpeta;
    std::optional<std::string> credencial;  // the variable the child would inherit
  };
  explicit LanzadorQueAnota(bool arranca = true) : arranca_(arranca) {
    anterior_ = gEquipo().FijaLanzador(this);
  }
  ~LanzadorQueAnota() override { gEquipo().FijaLanzador(anterior_); }
  bool Lanza(const std::string& programa, const std::vector<std::string>& argumentos,
             const std::string& carpeta) override {
    const char* v = std::getenv("PDV_CLAVE_CONEXION");
    llamadas.push_back(
        {programa, argumentos, carpeta, v ? std::optional<std::string>(v) : std::nullopt});
    return arranca_;
  }
  std::vector<Llamada> llamadas;

 private:
  bool arranca_;
  LanzadorProcesos* anterior_ = nullptr;
};

// Sets (or, with nullopt, removes) an environment variable; restores it at the end.
class VariableEntorno {
 public:
  VariableEntorno(std::string nombre, std::optional<std::string> valor)
      : nombre_(std::move(nombre)) {
    if (const char* v = std::getenv(nombre_.c_str())) anterior_ = v;
    if (valor) {
      setenv(nombre_.c_str(), valor->c_str(), 1);
    } else {
      unsetenv(nombre_.c_str());
    }
  }
  ~VariableEntorno() {
    if (anterior_) {
      setenv(nombre_.c_str(), anterior_->c_str(), 1);
    } else {
      unsetenv(nombre_.c_str());
    }
  }
  VariableEntorno(const VariableEntorno&) = delete;
  VariableEntorno& operator=(const VariableEntorno&) = delete;

 private:
  std::string nombre_;
  std::optional<std::string> anterior_;
};

}  // namespace prueba
