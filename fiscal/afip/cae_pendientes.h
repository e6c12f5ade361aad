// The log of authorisations that must still reach the database: one line
// per event, appended to an owner-only file, tab-separated:
//   date-time, state, CUIT, TC, voucher key, authority voucher code, point of
//   sale, number, CAE, CAE due date, document type, document number, total,
//   voucher date (yyyymmdd)
// States: ENVIADO (the request is on its way; a line left in this state
// means the answer was lost and the authority may have approved), APROBADO
// (the authority approved; the record is being stored), RECHAZADO (the
// authority refused or never took the request), DESCARTADO (the authority
// holds that number for another voucher; the numbering moves on). A voucher
// whose latest line is ENVIADO or APROBADO is open until its electronic
// record is in the database; the module (ModWSFE_Afip) looks that up.
// When the file passes 1 MB it is rewritten with the open vouchers' lines only.
#pragma once

#include <optional>
#include <string>
#include <vector>

class CaePendientes {
 public:
  struct Entrada {
    std::string fechaHora, estado, cuit, tc, idComprobante;
    int tipoCpte = 0, puntoVenta = 0;
    long numero = 0;
    std::string cae, vencimiento;
    int tipoDoc = 0;
    std::string nroDoc, total, fecha;
  };

  explicit CaePendientes(std::string archivo) : archivo_(std::move(archivo)) {}

  // Appends the entry with the current date and time; false when the file
  // cannot be written whole (it is flushed to disk before true).
  [[nodiscard]] bool Anota(Entrada e) const;
  const std::string& Archivo() const { return archivo_; }
  // Every entry, oldest first (lines that cannot be read are skipped).
  std::vector<Entrada> Lee() const;
  // The latest line of each voucher (CUIT, code, point of sale, number)
  // whose state is ENVIADO or APROBADO.
  std::vector<Entrada> Abiertas() const;

 private:
  static std::string Linea(const Entrada& e);
  std::string archivo_;
};
