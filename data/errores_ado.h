// Error numbers of ADO and OLE DB that the data layer raises and the system's
// routines test (with those of platform/error_info.h's errnum).
#pragma once

#include <cstdint>

namespace ado {

constexpr long Hr(uint32_t h) { return static_cast<long>(static_cast<int32_t>(h)); }

// Run-time errors of ADO objects.
constexpr long BofEof = 3021;              // no current record (BOF or EOF, or deleted)
constexpr long ObjetoCerrado = 3704;       // operation not allowed when the object is closed
constexpr long ObjetoAbierto = 3705;       // operation not allowed when the object is open
constexpr long ProveedorNoEncontrado = 3706;
constexpr long ConexionCerrada = 3709;     // the connection is closed or invalid
constexpr long NoPermitido = 3219;         // not allowed in this context (a pending edit)
constexpr long NoSoportado = 3251;         // the recordset does not support it (read-only)
constexpr long ElementoNoEncontrado = 3265;  // no item of that name or ordinal
constexpr long ConversionDatos = 3421;     // value of the wrong type for the field

// OLE DB codes that ADO raises for provider errors.
constexpr long ErroresEnComando = Hr(0x80040E14);    // error in the command text
constexpr long IntegridadViolada = Hr(0x80040E2F);   // constraint, duplicate key, null
constexpr long TablaNoExiste = Hr(0x80040E37);
constexpr long TiempoAgotado = Hr(0x80040E31);
constexpr long FilaNoUbicada = Hr(0x80040E38);       // row cannot be located for updating
constexpr long ErrorDeConversion = Hr(0x80040E07);
constexpr long Falla = Hr(0x80004005);               // E_FAIL

}  // namespace ado

// ADO's enumerations that callers pass and read.
namespace ad {
// ObjectStateEnum
constexpr long StateClosed = 0, StateOpen = 1;
// CursorTypeEnum, LockTypeEnum, CursorLocationEnum
constexpr long OpenForwardOnly = 0, OpenKeyset = 1, OpenDynamic = 2, OpenStatic = 3;
constexpr long LockReadOnly = 1, LockPessimistic = 2, LockOptimistic = 3, LockBatchOptimistic = 4;
constexpr long UseServer = 2, UseClient = 3;
// EditModeEnum
constexpr long EditNone = 0, EditInProgress = 1, EditAdd = 2, EditDelete = 4;
// SchemaEnum
constexpr long SchemaColumns = 4, SchemaTables = 20;
// DataTypeEnum
constexpr int Empty = 0, SmallInt = 2, Integer = 3, Single = 4, Double = 5, Currency = 6,
              Date = 7, BSTR = 8, Boolean = 11, Variant = 12, Decimal = 14, TinyInt = 16,
              UnsignedTinyInt = 17, BigInt = 20, GUID = 72, Binary = 128, Char = 129,
              WChar = 130, Numeric = 131, DBDate = 133, DBTime = 134, DBTimeStamp = 135,
              VarChar = 200, LongVarChar = 201, VarWChar = 202, LongVarWChar = 203,
              VarBinary = 204, LongVarBinary = 205;
}  // namespace ad
