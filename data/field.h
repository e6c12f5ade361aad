// One column of a recordset (ADO's Field): its name, ADO type code, declared
// size and the value in the recordset's current row.
//
//   rs("Codigo").Value()          read (throws 3021 at BOF/EOF or on a deleted row)
//   rs("Descripcion") = "Caja 1"  assign (begins an edit of the current row, or
//                                  fills the row being added after AddNew)
//
// Assigned values are converted to the field's type as ADO does (texts into
// numbers and dates with the regional reading, numbers into texts); a value
// that does not convert throws ErrorEjecucion 3421.
#pragma once

#include <cstdint>
#include <string>

#include "data/backend.h"

class Recordset;

class Field {
 public:
  const std::string& Name() const { return info().Name; }
  int Type() const { return info().Type; }
  long DefinedSize() const { return info().DefinedSize; }
  uint8_t Precision() const { return info().Precision; }
  uint8_t NumericScale() const { return info().NumericScale; }
  // Characters of a text value, bytes of others (0 for Null).
  long ActualSize() const;

  const Variant& Value() const;
  // The value as read from the database, before any pending assignment.
  const Variant& OriginalValue() const;
  void SetValue(const Variant& v);
  Field& operator=(const Variant& v) {
    SetValue(v);
    return *this;
  }
  Field& operator=(const Field&) = delete;
  Field(const Field&) = default;

 private:
  friend class Recordset;
  Field(Recordset* rs, size_t i) : rs_(rs), i_(i) {}
  const InfoCampo& info() const;

  Recordset* rs_;
  size_t i_;
};
