// The frame of a load: settings, line limit, selections, the voucher read
// through the reader, the services, article and other-concept blocks, and
// the all-or-nothing rule for the screen (see carga_comprobante.h).
#include "loaders/carga_comprobante.h"

#include <cmath>
#include <vector>

#include "data/db_dll.h"
#include "data/texto_sql.h"
#include "loaders/carga_comprobante_p.h"
#include "lookup/mod_global_consultas.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/error_info.h"
#include "platform/forms/grilla.h"
#include "platform/prompter.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "voucher/columnas_grilla.h"

namespace {

std::string Q(const std::string& v) { return DB_Dll::SQLValue(v); }
std::string T(const Variant& v) { return Recorta(gUtil().NuloATexto(v)); }

// What a grid held before the load: its rows, every cell's text and colour.
class FotoGrilla {
 public:
  explicit FotoGrilla(Grilla& g) : g_(g), filas_(g.Rows()) {
    celdas_.reserve(static_cast<size_t>(filas_ * g.Cols()));
    for (int f = 0; f < filas_; ++f)
      for (int c = 0; c < g.Cols(); ++c)
        celdas_.push_back({g.TextMatrix(f, c), g.ColorFondoCelda(f, c), g.ColorTextoCelda(f, c)});
  }
  void Restaura() {
    g_.SetRows(filas_);
    size_t i = 0;
    for (int f = 0; f < filas_; ++f)
      for (int c = 0; c < g_.Cols(); ++c, ++i) {
        g_.SetTextMatrix(f, c, celdas_[i].texto);
        g_.SetColoresCelda(f, c, celdas_[i].fondo, celdas_[i].letra);
      }
  }

 private:
  struct Celda {
    std::string texto;
    long fondo, letra;
  };
  Grilla& g_;
  int filas_;
  std::vector<Celda> celdas_;
};

}  // namespace

// ---- The class.

CargaComprobante::CargaComprobante(const Contexto& contexto, const Servicios& servicios,
                                   VariantePrograma variante)
    : ctx_(contexto), srv_(servicios), variante_(variante) {
  alicIvaGeneral_ = gUtil().TextoAMoneda(ModGlobal::Cfg("PIVA")).ToDouble();
}

std::optional<Comprobante> CargaComprobante::AsignarDatosComprobante(ArgumentosCarga& a,
                                                                     GrillasCarga g) {
  Prompter& prompt = Servicios::Requiere(srv_.prompt, "prompt");
  const ArgumentosCarga antes = a;
  for (;;) {
    FotoGrilla f1(g.Servicios), f2(g.Articulos), f3(g.OtrosConceptos);
    const auto deshace = [&] {
      f1.Restaura();
      f2.Restaura();
      f3.Restaura();
      a.IdRepartoRM = antes.IdRepartoRM;
      a.LetraDestino = antes.LetraDestino;
    };
    try {
      CargaEnCurso carga(*this, a, g);
      return carga.Ejecuta();
    } catch (const RechazoCarga& e) {
      deshace();
      prompt.MsgBox(e.what(), msg::Exclamation, "Aviso al operador");
      return std::nullopt;
    } catch (const ErrorEjecucion& e) {
      deshace();
      if (ctx_.Db().TratamientoErrores(e.Info(), kBotonesErrorDefecto, "AsignarDatosPresupuesto") ==
          4)
        continue;
      return std::nullopt;
    }
  }
}

// ---- One call.

CargaEnCurso::CargaEnCurso(CargaComprobante& dueno, ArgumentosCarga& a, GrillasCarga g)
    : d_(dueno), a_(a), g_(g), art_(g.Articulos) {}

bool CargaEnCurso::CfgSi(const char* clave) const {
  return IgualesSinCaso(ModGlobal::Cfg(clave), "SI");
}

bool CargaEnCurso::EsVariante(VariantePrograma v) const { return d_.variante_ == v; }

Comprobante CargaEnCurso::Ejecuta() {
  LeeAjustes();
  LimiteDeLineas();
  ArmaSelecciones();
  // The key as handed in: an order stored under point of sale 9999 is repaired.
  const std::string& clave = a_.SucNroLetra;
  if (IgualesSinCaso(clave.substr(0, std::min<size_t>(4, clave.size())), "9999") &&
      IgualesSinCaso(Recorta(a_.TC), "NP"))
    ReparaPedido();
  EsSistemaCompras = IgualesSinCaso(
      Recorta(DatoTabla("V_TA_CPTE", Recorta(a_.TC), "SISTEMA", "Codigo", "", false)), "COMPRAS");
  cpte_ = LeeComprobante();
  if (!EsSistemaCompras) {
    const std::string reparto = cpte_.Texto("IdReparto");
    a_.IdRepartoRM =
        static_cast<int16_t>(std::nearbyint(reparto.empty() ? 0.0 : gUtil().TextoADoble(reparto)));
  }
  CargaServicios();
  CargaArticulos();
  CargaOtrosConceptos();
  // An invoice whose goods earlier notes credited whole, with nothing else
  // on it, leaves nothing to credit: no note is made of it.
  if (NotaDeFactura() && !cpte_.Articulos.empty() && PorAcreditar <= 0 && cpte_.Servicios.empty() &&
      cpte_.OtrosConceptos.empty())
    throw RechazoCarga("El comprobante " + Recorta(a_.TC) + " " + Clave +
                       " ya fue acreditado por completo con notas de crédito anteriores: no "
                       "queda nada por acreditar.");
  return cpte_;
}

void CargaEnCurso::LeeAjustes() {
  PreciosFinales = CfgSi("PreciosFinales");
  DescargaStockRemitos = CfgSi("DescargaStockRemitos");
  EsDevolucion = a_.IdRepartoRM == -98;
  EntregaParcialRemito = ModGlobal::TextoABooleano(ModGlobal::Cfg("EntregaParcialRemito"), true);
}

void CargaEnCurso::LimiteDeLineas() {
  const auto filas = FilasDeConexion(d_.ctx_.Db().gCnn)(
      "SELECT CANTLINEAS FROM TA_CONFIG_IMP_CPTE WHERE TC=" + Q(a_.CpteDestino) +
      " AND LETRA=" + Q(a_.LetraDestino) + " ORDER BY ID");
  LimiteLineas = 9999;
  if (!filas.empty()) {
    const Variant& v = filas.front()["CANTLINEAS"];
    LimiteLineas = static_cast<int16_t>(
        std::nearbyint(gUtil().TextoAMoneda(gUtil().NuloATexto(v)).ToDouble()));
  }
}

void CargaEnCurso::ArmaSelecciones() {
  Prefijo = a_.Compras ? "C_" : "V_";
  TcFijo = gUtil().CompletaCodigo(Recorta(a_.TC), 4);
  Clave = Recorta(a_.SucNroLetra);
  if (a_.Compras) {
    WhereCpte = " WHERE TC = " + Q(TcFijo) + " AND IDCOMPROBANTE = " + Q(Clave) +
                " AND CUENTA = " + Q(a_.Proveedor);
  } else {
    // The complement is a number; anything else selects none.
    const std::string comp = Recorta(a_.IdComplemento);
    const bool numero = !comp.empty() && gUtil().EsNumerico(comp);
    WhereCpte = " WHERE TC = " + Q(TcFijo) + " AND IDCOMPROBANTE = " + Q(Clave) +
                " AND IdComplemento = " +
                (numero ? std::to_string(gUtil().TextoALargo(comp)) : std::string("-1"));
  }
}

Comprobante CargaEnCurso::LeeComprobante() {
  const LectorComprobantes lector(FilasDeConexion(d_.ctx_.Db().gCnn));
  auto c = lector.LeeUno("SELECT * FROM " + Prefijo + "MV_CPTE  " + WhereCpte + OrdenId);
  const std::string nombre = Recorta(a_.TC) + " " + Clave;
  if (!c) {
    // Another type under the same key: the caller expected this one.
    const auto otro = FilasDeConexion(d_.ctx_.Db().gCnn)(
        "SELECT TC FROM " + Prefijo + "MV_CPTE WHERE IDCOMPROBANTE = " + Q(Clave));
    if (!otro.empty())
      throw RechazoCarga("El comprobante " + Clave + " es de tipo " + T(otro.front()["TC"]) +
                         ", no " + Recorta(a_.TC) + ". No se carga.");
    throw RechazoCarga("El comprobante " + nombre + " no existe.");
  }
  cotizacion_ = c->Cotizacion.ToDouble();
  if (a_.ConvertirMoneda && (c->Texto("Cotizacion").empty() || cotizacion_ == 0))
    throw RechazoCarga("El comprobante " + nombre +
                       " no tiene cotización: no se pueden convertir sus importes.");

  // The lines, selected as the settings and the destination ask.
  SeleccionLineas s;
  s.Prefijo = Prefijo;
  s.Donde = WhereCpte;
  s.CondicionTareas = a_.WhrTareas;
  const bool pedido = IgualesSinCaso(Recorta(a_.TC), "NP");
  const auto orden = [&](bool aFacturar) {
    if (CfgSi("FacturaNPPreparadas")) {
      if (pedido) {
        if (aFacturar)
          s.CondicionInsumos = " AND ((Cantidad >= Cantidadpreparada AND CANTIDADAFACTURAR  > 0 ))";
        return std::string(" ORDER BY PALLETS ");
      }
      return OrdenId;
    }
    if (CfgSi("OrdenaPorCodigo")) return std::string(" ORDER BY IDARTICULO ");
    return aFacturar && pedido ? std::string(" ORDER BY ID") : OrdenId;
  };
  s.OrdenInsumos = orden(false);
  const bool aFactura =
      IgualesSinCaso(a_.CpteDestino, "FC") || (IgualesSinCaso(a_.CpteDestino, "FP") && pedido);
  if (aFactura) {
    if (a_.LetraDestino.empty()) a_.LetraDestino = "A";
    s.OrdenInsumos = orden(true);
  }
  lector.LeeLineas(*c, s);
  return std::move(*c);
}

// A stored amount of a task or other concept as its grid shows it: times
// the rate when converting, with the configured decimals.
std::string CargaEnCurso::ImporteCopiado(const std::string& guardado) const {
  std::string v = Recorta(guardado);
  if (a_.ConvertirMoneda) v = T(Variant(gUtil().TextoADoble(v) * cotizacion_));
  return ModGlobal::FmtMoneda(v, Variant(-1), false);
}

// ---- Services (the first block).

void CargaEnCurso::CargaServicios() {
  Grilla& g = g_.Servicios;
  bool primera = true;
  const auto importe = [&](const LineaServicioComprobante& l, const char* col) {
    return ImporteCopiado(l.Texto(col));
  };
  for (const LineaServicioComprobante& l : cpte_.Servicios) {
    if (!primera) g.SetRows(g.Rows() + 1);
    primera = false;
    const int r = g.Rows() - 1;
    const std::string minutos = Recorta(l.Texto("Horas"));
    if (minutos.empty() || !gUtil().EsNumerico(minutos))
      throw RechazoCarga("La tarea " + l.IdTarea + " del comprobante no tiene su tiempo.");
    int32_t h = 0, m = 0;
    g.SetTextMatrix(r, ColServicios::IdTarea, l.IdTarea);
    g.SetTextMatrix(r, ColServicios::CodigoOriginal, l.IdTarea);
    g.SetTextMatrix(r, ColServicios::Descripcion, l.Descripcion);
    g.SetTextMatrix(r, ColServicios::HorasEstimadas,
                    ModGlobal::MinutosAHoras(Variant(gUtil().TextoADoble(minutos)), h, m));
    g.SetTextMatrix(r, ColServicios::ValorHora, importe(l, "ValorHora"));
    g.SetTextMatrix(r, ColServicios::ImporteSinIVA, importe(l, "ValorHora_S_IVA"));
    g.SetTextMatrix(r, ColServicios::Total, importe(l, "Total"));
    if (a_.Compras) continue;
    // The task's own exemption and rate, as an article line keeps its own:
    // the totals and the save read them from these cells, and an exempt task
    // left without its mark would be billed with VAT. A line stored with no
    // rate takes the general one.
    g.SetTextMatrix(r, ColServicios::Exento, l.Exento ? "1" : "0");
    if (l.AlicIva > TipoImporte()) g.SetTextMatrix(r, ColServicios::TasaIVA, T(l.Texto("AlicIVA")));
    g.SetTextMatrix(r, ColServicios::ObservAdic, l.DescripcionAdicional);
    const std::pair<int, const char*> textos[] = {
        {ColServicios::FechaInicio, "FechaEstInicio"},
        {ColServicios::FechaFin, "FechaEstFin"},
        {ColServicios::IdTecnico, "IdTecnico"},
        {ColServicios::FechaRealInicio, "FechaREALInicio"},
        {ColServicios::FechaRealFin, "FechaREALFin"}};
    for (const auto& [col, nombre] : textos) g.SetTextMatrix(r, col, Recorta(l.Texto(nombre)));
    for (const auto& [col, nombre] :
         {std::pair<int, const char*>{ColServicios::Prioridad, "Prioridad"},
          {ColServicios::Usuario, "Usuario"}})
      g.SetTextMatrix(r, col,
                      T(Variant(static_cast<double>(gUtil().TextoALargo(l.Texto(nombre))))));
    if (a_.CopiaDeOrigen) continue;
    for (const auto& [col, nombre] :
         {std::pair<int, const char*>{ColServicios::FhPresentacion, "FHPRESENTACION"},
          {ColServicios::FhEmision, "FhEmision"},
          {ColServicios::NroExp, "NroExp"},
          {ColServicios::FhEntrega, "FhEntrega"}})
      g.SetTextMatrix(r, col, l.Texto(nombre));
  }
  if (!primera) g.SetRows(g.Rows() + 1);
}

// ---- Articles (the second block): the loop; the steps of a line are in
// carga_comprobante_linea.cpp.

void CargaEnCurso::CargaArticulos() {
  LineasCargadas = 0;
  const auto& lineas = cpte_.Articulos;
  if (lineas.empty()) return;
  PrimeraFila = true;
  Prompter& prompt = *d_.srv_.prompt;
  const int total = static_cast<int>(lineas.size());
  const bool limitado = LimiteLineas != 9999 && LimiteLineas > 0;
  if (IgualesSinCaso(Recorta(a_.TC), "NP") &&
      (IgualesSinCaso(a_.CpteDestino, "FC") || IgualesSinCaso(a_.CpteDestino, "FP")) &&
      total > LimiteLineas && limitado) {
    d_.NPP_Cliente = cpte_.Cuenta;
    d_.NPP_IDCpte = cpte_.Clave.IdComprobante();
    const int hojas = total / LimiteLineas + (total % LimiteLineas != 0 ? 1 : 0);
    prompt.MsgBox("Recuerde que para facturar este pedido completo necesita " +
                      std::to_string(hojas) + " Hojas (El sistema tiene configurado " +
                      std::to_string(LimiteLineas) + " por hoja)",
                  msg::Information, "Aviso al operador");
  } else {
    d_.NPP_Cliente.clear();
    d_.NPP_IDCpte.clear();
  }
  bool limiteAlcanzado = false;
  int ultimaFila = -1;
  for (const LineaArticuloComprobante& l : lineas) {
    if (l.Recepcion == -999 && !d_.NPP_Cliente.empty()) continue;
    if (MarcaUnidadNegocio == 2) PrimeraFila = true;
    if (PrimeraFila) {
      PrimeraFila = false;
    } else {
      if (EsVariante(VariantePrograma::EntregaEnComprobante)) {
        bool existe = false;
        for (int f = 0; f < art_.Rows() && !existe; ++f)
          existe = IgualesSinCaso(Recorta(art_.TextMatrix(f, 0)), l.IdArticulo);
        if (existe) continue;
      }
      art_.SetRows(art_.Rows() + 1);
    }
    ++LineasCargadas;
    if (LineasCargadas > LimiteLineas && LimiteLineas > 0) {
      limiteAlcanzado = true;
      break;
    }
    fusionada_ = false;
    if (!FilaYRepetidos(l)) continue;
    Cantidades(l);
    if (!UnidadNegocioYCodigo(l)) continue;
    CantidadesLinea(l);
    Precio(l);
    Condiciones(l);
    DatosArticulo(l);
    Equivalencia(l);
    Importes(l);
    if (!a_.ConvertirMoneda) PreciosConIva(l);
    LotesYSeries(l);
    IvaYTotal(l);
    if (Medidas(l)) {
      Cierre(l);
      ultimaFila = R();
    }
  }
  art_.SetRows(art_.Rows() + 1);
  if (ultimaFila > 0) art_.SetRow(ultimaFila);

  if (limiteAlcanzado) {
    if (d_.NPP_Cliente.empty())
      throw RechazoCarga("El comprobante tiene " + std::to_string(total) +
                         " líneas de artículos y el formulario impreso de " + a_.CpteDestino + " " +
                         a_.LetraDestino + " admite " + std::to_string(LimiteLineas) +
                         ". No se carga.");
    prompt.MsgBox("Se cargaron las primeras " + std::to_string(LimiteLineas) +
                      " líneas del pedido: es lo que admite una hoja.",
                  msg::Information, "Aviso al operador");
  }
}

// ---- Other concepts (the third block).

void CargaEnCurso::CargaOtrosConceptos() {
  Grilla& g = g_.OtrosConceptos;
  bool primera = true;
  const auto importe = [&](const LineaOtroConceptoComprobante& l, const char* col) {
    return ImporteCopiado(l.Texto(col));
  };
  for (const LineaOtroConceptoComprobante& l : cpte_.OtrosConceptos) {
    if (!primera) g.SetRows(g.Rows() + 1);
    primera = false;
    const int r = g.Rows() - 1;
    if (EsVariante(VariantePrograma::SoloEntrega) && IgualesSinCaso(Recorta(a_.TC), "RM") &&
        IgualesSinCaso(Recorta(l.Texto("NroViaje")), "TROPA"))
      continue;
    g.SetTextMatrix(r, ColOtrosConceptos::Detalle, l.Descripcion);
    g.SetTextMatrix(r, ColOtrosConceptos::Importe, importe(l, "Importe"));
    g.SetTextMatrix(r, ColOtrosConceptos::ImporteSinIva, importe(l, "Importe_S_IVA"));
    // An account code before the first blank of the text.
    const size_t p = l.Descripcion.find(' ');
    if (p == std::string::npos || p == 0) continue;
    std::string codigo = l.Descripcion.substr(0, p + 1);
    Recordset rs;
    bool porOpcional = false;
    if (ModGlobalConsultas::BuscaCuentaCodigo(codigo, rs, true, porOpcional)) {
      const Variant titulo = rs.TieneCampo("Titulo") ? rs("Titulo").Value() : Variant();
      if (!titulo.IsNull() && !titulo.IsEmpty() && !titulo.ComoBooleano())
        g.SetTextMatrix(r, ColOtrosConceptos::Cuenta, Recorta(codigo));
    }
    d_.ctx_.Db().CierraRecordset(rs);
  }
  if (!primera) g.SetRows(g.Rows() + 1);
}
