#!/usr/bin/env bash
# Set-up, build, run and test the point-of-sale terminal on Debian.
#
#   ./pos.sh run     install what is missing, build the terminal and its tools (only
#                    those), create the demo database, start the terminal
#   ./pos.sh test    install what is missing, build everything, run every test (what
#                    run built is reused: the same compile lines)
#   ./pos.sh bench   install what is missing, build the benchmarks, run them
#   ./pos.sh format [BASE]  check the C++ lines changed since BASE (default: the
#                    lines the last commit changed) against .clang-format
#   ./pos.sh soak    build and run the soak: two terminals sell SOAK_VENTAS (default 1000)
#                    vouchers each on one database; every start of a terminal dies at a
#                    random write of its next twenty (inside the commit or right after it)
#                    and is started again; prints the figures checked at the end
#   ./pos.sh soak dia  the day mode: four terminals run mixed days (tickets, some paid
#                    partly by card in instalments with its surcharge, invoices, sales on
#                    the customer's account with their due date, delivery notes loaded
#                    through the loader and invoiced later in two parts, invoices loaded
#                    whole from a quotation through the loader, exchange
#                    delivery notes credited through the loader, credit notes, cash
#                    movements, the till opened and counted) for SOAK_COMPROBANTES
#                    (default 2000) vouchers each, SOAK_POR_DIA (default 100) a day; every
#                    start of a terminal dies at a random write of its next three days
#                    (inside the commit or right after it) and is started again; prints the
#                    accountant's checks at the end (receipts to the cent, entry accounts
#                    in the chart, vouchers taken whole closed, exchange credit notes,
#                    due dates of sales on account, beside numbering, till, stock,
#                    pending quantities and totals)
#   ./pos.sh sincro  build, prepare a demo central database and a local FTP folder served on
#                    127.0.0.1:2121 with a package of master tables, and open the manual
#                    synchronisation screen on the demo database ("Descargar y Aplicar")
#   ./pos.sh fuzz    build the libFuzzer targets with clang and run each for a while
#   ./pos.sh sanitize [all]  build the lower folders' tests (platform, data, session, lookup,
#                    voucher; with "all" every folder's) with the address and
#                    undefined-behaviour sanitizers and run them: a memory fault fails
#                    (clang, in build-asan/, the build the fuzz targets share); first
#                    the one-definition check of the terminal's libraries
#                    (build-odr/): two different types of one name fail
#   ./pos.sh -h | --help  this text
#
# BUILD_DIR (default build/) and JOBS (default: all cores) can be set in the environment.
# Every command and CI compile alike, without debug information, so they share one
# compiler cache; PDV_DEBUG_INFO=ON ./pos.sh run builds with it (for a debugger).
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build}
JOBS=${JOBS:-$(nproc)}
# The compiler cache is shared by every clone of the project beside this one:
# paths under the base folder are taken relative to the build folder and the
# working folder is not hashed, so the same source compiles to a cache hit in
# another clone.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$ROOT")}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
# A miss compiles at once: the key comes from the header list the compiler
# writes anyway (-MD), not from a preprocessor run of its own, which on a cold
# cache costs about a seventh of the build. A hit is found as before.
export CCACHE_DEPEND=${CCACHE_DEPEND:-1}

PACKAGES=(
  cmake ninja-build g++ clang pkg-config ccache
  qt6-base-dev qt6-serialport-dev
  libsqlite3-dev sqlite3
  unixodbc unixodbc-dev tdsodbc libsqliteodbc
  libcurl4-openssl-dev libssl-dev libpugixml-dev libqrencode-dev libzint-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libarchive-dev python3-pyftpdlib python3-aiosmtpd
  poppler-utils zbar-tools python3-xlrd unrtf xauth xvfb locales-all clang-format
)

install_missing() {
  local missing=() p
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Instalando paquetes: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Every command configures the build the same way (the same compile lines), so
# what one built the next reuses; build <target>... builds only those. The
# build is clang's: with the libraries' precompiled header it compiles the
# tree in about two thirds of GCC's time. GCC still compiles every library,
# with its own warnings, in the one-definition check of `sanitize`. A build
# folder that another compiler configured is configured again from scratch.
configure() {
  if [ -f "$BUILD_DIR/CMakeCache.txt" ] &&
    ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' "$BUILD_DIR/CMakeCache.txt"; then
    rm -rf "$BUILD_DIR/CMakeCache.txt" "$BUILD_DIR/CMakeFiles"
  fi
  CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPDV_WERROR=ON -DPDV_DEBUG_INFO="${PDV_DEBUG_INFO:-OFF}" >/dev/null
}
build() {
  configure
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  cmake --build "$BUILD_DIR" -j "$JOBS" "${targets[@]}"
}

# The sanitized build (build-asan/) that `sanitize` and `fuzz` share: clang at
# -O1, as libFuzzer's own guide builds its targets, with the address and
# undefined-behaviour sanitizers and the fuzzer's coverage counters in every
# library, so the fuzz targets and the sanitized tests link the same library
# objects and CI compiles the lower folders once for both.
configure_sanitized() {
  SAN_DIR=${SAN_DIR:-$ROOT/build-asan}
  CC=clang CXX=clang++ cmake -S "$ROOT" -B "$SAN_DIR" -G Ninja -DPDV_SANITIZE=ON -DPDV_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" -DPDV_DEBUG_INFO="${PDV_DEBUG_INFO:-OFF}" >/dev/null
}

uso() {
  echo "uso: ./pos.sh run | test | bench | soak [dia] | sincro | format [BASE] | fuzz | sanitize [all]"
}

cmd=${1:-}
shift || true
case "$cmd" in
  run)
    install_missing
    # The terminal, the demo database's builder, the tax authority's stand-in,
    # the printer records' tool, the report forms and the sqlite3 shell's
    # extension (to open the demo database by hand): nothing else.
    build pdv pdv-initdb pdv-afip-simulador pdv-articulos-simulador pdv-impresoras pdv_reportes \
      pdv_sqlite
    # The program folder (settings file, logs, the demo database): PDV_HOME,
    # by default the folder of the executable.
    export PDV_HOME=${PDV_HOME:-$BUILD_DIR/app/pdv}
    mkdir -p "$PDV_HOME"
    demo_db="$PDV_HOME/pdv_demo.db"
    # A demo database built from older tables is kept aside, not overwritten.
    if [ -e "$demo_db" ] && ! "$BUILD_DIR/data/pdv-initdb" --check "$demo_db" --schema "$ROOT/schema" >/dev/null 2>&1; then
      aparte="$demo_db.$(date +%Y%m%d%H%M%S).anterior"
      mv "$demo_db" "$aparte"
      for f in "$demo_db-wal" "$demo_db-shm"; do [ -e "$f" ] && mv "$f" "$aparte${f#$demo_db}"; done
      echo "La base de demostración era de tablas anteriores; quedó guardada como $aparte"
    fi
    if [ ! -e "$demo_db" ]; then
      "$BUILD_DIR/data/pdv-initdb" "$demo_db" --demo --terminal --schema "$ROOT/schema"
    fi
    if ! ls "$PDV_HOME" | grep -qix 'rm512qt\.ini'; then
      (umask 077 && printf '[BaseDeDatos]\nServidor=(local)\nDbName=pdv_demo\n' >"$PDV_HOME/RM512qt.INI")
    fi
    # On the demo database, the local stand-in of the tax authority's services
    # (which the demo settings point at) runs beside the terminal and ends with it.
    ini=$(ls "$PDV_HOME" | grep -ix 'rm512qt\.ini' | head -1 || true)
    if grep -qix 'dbname=pdv_demo' "$PDV_HOME/$ini" 2>/dev/null; then
      "$BUILD_DIR/app/pdv-afip-simulador/pdv-afip-simulador" --carpeta "$PDV_HOME" \
        --puerto 18443 --hasta-pid $$ >"$PDV_HOME/pdv-afip-simulador.log" 2>&1 &
      # The supplier's master article base and pictures, and the demo's pictures.
      "$BUILD_DIR/app/pdv-articulos-simulador/pdv-articulos-simulador" --carpeta "$PDV_HOME" \
        --puerto 18444 --hasta-pid $$ >"$PDV_HOME/pdv-articulos-simulador.log" 2>&1 &
      # The demo's fiscal printer is the simulator, recorded once for this
      # computer and user (tickets print on it; invoices go to PDF files in
      # $PDV_HOME/impresiones, as the demo's print settings say).
      if [ ! -e "$PDV_HOME/Printers.Fis" ]; then
        "$BUILD_DIR/app/pdv-impresoras/pdv-impresoras" fiscal SIMULADOR COM1 >/dev/null
      fi
      # Invoices, credit and debit notes are printed (the sales screen's print
      # toggle, kept per computer and user and voucher type in the settings file).
      if ! grep -qi 'ImpresionTrakos' "$PDV_HOME/$ini"; then
        clave="$(hostname | cut -d. -f1 | tr '[:lower:]' '[:upper:]')|$(id -un | tr '[:lower:]' '[:upper:]')"
        printf '[%sImpresionTrakos]\nFC=1\nNC=1\nND=1\n' "$clave" >>"$PDV_HOME/$ini"
      fi
      # Without a parameter line the demo operator is signed in at once.
      if [ $# -eq 0 ]; then
        export PDV_CLAVE_CONEXION=demo
        set -- "@Server=(local);@DbName=pdv_demo;@Usuario=DEMO;@Password=;"
      fi
    fi
    if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
      echo "No hay pantalla: ejecute en una sesión gráfica, con xvfb-run, o con QT_QPA_PLATFORM=offscreen" >&2
      exit 1
    fi
    exec "$BUILD_DIR/app/pdv/pdv" "$@"
    ;;
  test)
    install_missing
    build
    ctest --test-dir "$BUILD_DIR" -j "$JOBS" --output-on-failure "$@"
    ;;
  sincro)
    install_missing
    build
    export PDV_HOME=${PDV_HOME:-$BUILD_DIR/app/pdv}
    mkdir -p "$PDV_HOME"
    demo_db="$PDV_HOME/pdv_demo.db"
    [ -e "$demo_db" ] || "$BUILD_DIR/data/pdv-initdb" "$demo_db" --demo --terminal --schema "$ROOT/schema"
    central="$PDV_HOME/central_demo.db"
    sql() { "$BUILD_DIR/app/pdv-sqlcmd/pdv-sqlcmd" -S "(local)" -d "$1" -Q "$2" >/dev/null; }
    if [ ! -e "$central" ]; then
      "$BUILD_DIR/data/pdv-initdb" "$central" --schema "$ROOT/schema"
      sql "$central" "INSERT INTO V_TA_TPV (CODIGO, DESCRIPCION, IDCLIENTE, SUCURSAL, UNegocio) VALUES ('   1', 'Caja demo', 'DEMO', '1', '1')"
    fi
    # A pending package for the demo's point of sale (route <branch>-<database>).
    sql "$central" "INSERT INTO CONTROL_ENVIO (IdCliente, Ruta, Tipo, ARCHIVO, PENDIENTE) VALUES ('DEMO', '1-pdv_demo', 'M', 'TABLAS.RAR', 1)"
    for kv in TPV_SERVER=CENTRAL TPV_SUCURSAL=1 TPV_CODIGO=1 FTP_CODIGOCTA=DEMO FTP_SERVER=127.0.0.1:2121 FTP_USER=pdv FTP_PASS=demo; do
      sql "$demo_db" "DELETE FROM TA_CONFIGURACION WHERE CLAVE = '${kv%%=*}'; INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('${kv%%=*}', '${kv#*=}')"
    done
    # The FTP folder: Clientes/DEMO/TABLAS.RAR with two tables (fields separated by 0x2B 0xA6).
    ftp="$PDV_HOME/ftp_demo"
    mkdir -p "$ftp/Clientes/DEMO"
    /usr/bin/python3 - "$ftp/Clientes/DEMO/TABLAS.RAR" <<'PY'
import sys, zipfile
s = b"+\xa6"
rubros = b"".join(c + s + d.encode("cp1252") + s + p + b"\r\n" for c, d, p in [(b"   1", "Almac\u00e9n", b"0"), (b"   2", "Fiambrer\u00eda", b"1"), (b"   3", "Bebidas", b"0")])
unidades = b"".join(c + s + d.encode("cp1252") + b"\r\n" for c, d in [(b"UN", "Unidad"), (b"KG", "Kilogramo")])
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("TABLAS_AUTO/RUBROS.TXT", rubros)
    z.writestr("TABLAS_AUTO/UNIDADES.TXT", unidades)
PY
    /usr/bin/python3 -m pyftpdlib -i 127.0.0.1 -p 2121 -d "$ftp" -u pdv -P demo >"$PDV_HOME/ftp_demo.log" 2>&1 &
    ftp_pid=$!
    trap 'kill $ftp_pid 2>/dev/null || true' EXIT
    sleep 1
    "$BUILD_DIR/app/pdv-sincro/pdv-sincro" --base "$demo_db" --central "$central" --trabajo "$PDV_HOME/RECIBIR_AUTO_MAESTROSMANUAL"
    ;;
  bench)
    install_missing
    build benchmarks
    for b in "$BUILD_DIR"/bench/bench_*; do
      [ -x "$b" ] && "$b" "$@"
    done
    ;;
  soak)
    # Not part of the test run: it takes minutes. The terminals are the save
    # tests' driver (the same program run again), so only that is built.
    install_missing
    build test_save
    if [ "${1:-}" = dia ]; then
      shift
      PDV_SOAK_DIA=${SOAK_COMPROBANTES:-2000} PDV_SOAK_DIA_POR_DIA=${SOAK_POR_DIA:-100} \
        QT_QPA_PLATFORM=offscreen PDV_SOURCE_DIR="$ROOT" \
        "$BUILD_DIR/tests/save/test_save" --gtest_filter='ResistenciaDia.*' "$@"
    else
      PDV_SOAK_VENTAS=${SOAK_VENTAS:-1000} QT_QPA_PLATFORM=offscreen PDV_SOURCE_DIR="$ROOT" \
        "$BUILD_DIR/tests/save/test_save" --gtest_filter='Resistencia.*' "$@"
    fi
    ;;
  fuzz)
    install_missing
    configure_sanitized
    cmake --build "$SAN_DIR" -j "$JOBS" --target fuzz_all
    # JOBS targets at a time (each fuzzes on one core), each into a log of its
    # own; a target that fails shows its log's end, and fails the command once
    # every target has run.
    mkdir -p "$SAN_DIR/fuzz-registros"
    fuzzea() {
      local f=$1 name semillas registro
      name=$(basename "$f")
      registro="$SAN_DIR/fuzz-registros/$name.log"
      mkdir -p "$SAN_DIR/corpus/$name"
      semillas="$ROOT/fuzz/corpus/${name#fuzz_}"
      # A target without seeds of its own starts from its family's (sql_motor: sql).
      [ -d "$semillas" ] || semillas="$ROOT/fuzz/corpus/$(echo "${name#fuzz_}" | cut -d_ -f1)"
      if "$f" -max_total_time="${FUZZ_SECONDS:-60}" "$SAN_DIR/corpus/$name" "$semillas" \
        >"$registro" 2>&1; then
        echo "$name: $(grep -m1 '^Done ' "$registro" || echo terminado)"
      else
        echo "$name: FALLA (registro entero en $registro)"
        tail -n 80 "$registro"
        return 1
      fi
    }
    corriendo=()
    falla=0
    for f in "$SAN_DIR"/fuzz/fuzz_*; do
      [ -x "$f" ] || continue
      if [ ${#corriendo[@]} -ge "$JOBS" ]; then
        wait "${corriendo[0]}" || falla=1
        corriendo=("${corriendo[@]:1}")
      fi
      fuzzea "$f" &
      corriendo+=($!)
    done
    for p in "${corriendo[@]}"; do wait "$p" || falla=1; done
    [ $falla -eq 0 ]
    ;;
  sanitize)
    # The tests again with the address and undefined-behaviour sanitizers: a
    # memory fault fails. By default the lower folders (platform, data layer,
    # session, look-ups, voucher arithmetic) and the SQL and settings-file
    # fuzz replays, which is what CI can afford beside the ordinary build on
    # two cores; `./pos.sh sanitize all` builds and runs every folder's tests
    # (about twice the build, and the save's multi-process tests take minutes
    # under the sanitizers).
    install_missing
    # First the one-definition check (PDV_ODR, GCC): every library the
    # terminal links compiled once more, unoptimized and to the link-time
    # optimizer's code only (no machine code), and joined through the
    # optimizer, which compares their types: two different types of one name
    # in two folders fail here. The check itself makes no machine code.
    ODR_DIR=${ODR_DIR:-$ROOT/build-odr}
    cmake -S "$ROOT" -B "$ODR_DIR" -G Ninja -DPDV_ODR=ON -DPDV_SANITIZE=OFF -DPDV_WERROR=ON \
      -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DCMAKE_C_FLAGS_DEBUG=-O0 >/dev/null
    cmake --build "$ODR_DIR" -j "$JOBS" --target comprueba_odr
    configure_sanitized
    if [ "${1:-}" = all ]; then
      shift
      cmake --build "$SAN_DIR" -j "$JOBS"
      seleccion=()
    else
      cmake --build "$SAN_DIR" -j "$JOBS" --target test_platform test_data test_session \
        test_lookup test_voucher pdv_sqlite fuzz_ini fuzz_sql fuzz_sql_motor
      seleccion=(-R '^((platform|data|session|lookup|voucher)\.|fuzz_replay_(ini|sql|sql_motor)$)')
    fi
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
      LSAN_OPTIONS=suppressions="$ROOT/tests/lsan.supp" \
      UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      ctest --test-dir "$SAN_DIR" -j "$JOBS" --output-on-failure "${seleccion[@]}" "$@"
    ;;
  format)
    # Only the lines a change touches are checked, so older files not yet in
    # the project's format do not fail a change that does not touch them.
    install_missing
    base=${1:-HEAD~1}
    # A merge commit's first parent would show every line of the merged branch,
    # written and checked in its own commits: nothing new to check here.
    if [ $# -eq 0 ] && [ "$(git rev-list --parents -n 1 HEAD 2>/dev/null | wc -w)" -gt 2 ]; then
      echo "Formato: el último commit es una unión de ramas; no se comprueba"
      exit 0
    fi
    if ! git rev-parse -q --verify "$base^{commit}" >/dev/null; then
      echo "Formato: no hay $base con qué comparar; no se comprueba nada"
      exit 0
    fi
    diferencias=$(git diff -U0 --no-color "$base" -- '*.cpp' '*.h' | clang-format-diff -p1 || true)
    if [ -n "$diferencias" ]; then
      printf '%s\n' "$diferencias"
      echo "Formato: las líneas de arriba no siguen .clang-format (corrija con clang-format -i)" >&2
      exit 1
    fi
    echo "Formato: las líneas cambiadas siguen .clang-format"
    ;;
  -h | --help)
    uso
    # The commands as the head of this script describes them.
    sed -n '3,/^$/{/^# \{0,1\}/!q;s/^# \{0,1\}//;p}' "$ROOT/pos.sh"
    ;;
  *)
    uso >&2
    exit 2
    ;;
esac
