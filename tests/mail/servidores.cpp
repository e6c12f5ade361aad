/*
 * Runs a local SMTP server for the mail tests as a Python child process and reads back what it
 * received. The folder given to the constructor is the only channel for messages: the script
 * stores each accepted one as a set of files that share a three-digit number, and the methods here
 * look them up by that number. The file "listo" is written last, so a number returned by Mensajes
 * has all its parts in place. Take numbers from there before asking for parts or attachments.
 */
#include "mail/servidores.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Binds to port 0, so the system picks a free port, and prints it as the first line of output for
// the parent to read. Mode "mudo" accepts connections and stays silent; "corta" drops the
// connection once the data has arrived. Recipients starting with rechazado@ are refused one by one
// at RCPT, whereas a single demora@ or spam@ refuses the whole message after DATA, with 451 or
// 554. Each part is written under a "tmp." name and then renamed, so no reader sees it half
// written.
constexpr const char* kScript = R"(
import sys, os, re, asyncio, itertools, email, email.header, email.policy, logging, warnings
warnings.simplefilter("ignore")
logging.basicConfig(level=logging.CRITICAL)
carpeta, usuario, clave, modo = sys.argv[1:5]
cuenta = itertools.count()

def guarda(n, parte, datos):
    tmp = os.path.join(carpeta, "tmp." + n + "." + parte)
    with open(tmp, "wb") as f:
        f.write(datos if isinstance(datos, bytes) else datos.encode("utf-8"))
    os.rename(tmp, os.path.join(carpeta, n + "." + parte))

async def mudo():
    async def atiende(r, w):
        await asyncio.sleep(3600)
    s = await asyncio.start_server(atiende, "127.0.0.1", 0)
    print(s.sockets[0].getsockname()[1], flush=True)
    await s.serve_forever()

if modo == "mudo":
    asyncio.run(mudo())
    sys.exit(0)

from aiosmtpd.smtp import SMTP

class Manejador:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().startswith("rechazado@"):
            return "550 5.1.1 Destinatario inexistente"
        envelope.rcpt_tos.append(address)
        return "250 OK"
    async def handle_DATA(self, server, session, envelope):
        if modo == "corta":
            server.transport.close()
            return "421 cortado"
        for d in envelope.rcpt_tos:
            if d.lower().startswith("demora@"):
                return "451 4.3.0 Intente mas tarde"
            if d.lower().startswith("spam@"):
                return "554 5.7.1 Mensaje rechazado por su contenido"
        n = "%03d" % next(cuenta)
        m = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
        guarda(n, "eml", envelope.original_content)
        guarda(n, "de", envelope.mail_from)
        guarda(n, "para", ";".join(envelope.rcpt_tos))
        guarda(n, "asunto", str(m.get("Subject", "")))
        guarda(n, "remitente", str(m.get("From", "")))
        guarda(n, "responder", str(m.get("Reply-To", "")))
        de = m.get("From")
        if de is not None and de.addresses:
            guarda(n, "remitente.nombre", nombre_estricto(m, de.addresses[0].display_name))
            guarda(n, "remitente.nombre.lector", de.addresses[0].display_name)
            guarda(n, "remitente.direccion", de.addresses[0].addr_spec)
        guarda(n, "defectos", "\n".join(defectos(m)))
        for p in m.walk():
            if p.is_multipart():
                continue
            nombre = p.get_filename()
            if nombre:
                guarda(n, "adjunto." + nombre, p.get_payload(decode=True))
            elif p.get_content_type() == "text/plain":
                guarda(n, "texto", p.get_content())
            elif p.get_content_type() == "text/html":
                guarda(n, "html", p.get_content())
        guarda(n, "listo", "")
        return "250 OK"

# What a strict reader finds wrong: the parser's defects of every part and
# header, a CR or LF inside a decoded header value, an encoded word of more
# than 75 characters or a line holding one of more than 76, a header line of
# more than 998, and a line break encoded in a quoted-printable text.
def defectos(m):
    r = []
    palabra = re.compile(r"=\?[^?\s]+\?[bBqQ]\?[^?\s]*\?=")
    for i, p in enumerate(m.walk()):
        r += ["parte %d: %r" % (i, d) for d in p.defects]
        for k, v in p.items():
            r += ["parte %d %s: %r" % (i, k, d) for d in getattr(v, "defects", ())]
            if "\r" in str(v) or "\n" in str(v):
                r.append("parte %d %s: salto de línea en el valor %r" % (i, k, str(v)))
        for k, crudo in p.raw_items():
            for linea in (k + ": " + crudo).split("\n"):
                linea = linea.rstrip("\r")
                for w in palabra.findall(linea):
                    if len(w) > 75:
                        r.append("parte %d %s: palabra codificada de %d" % (i, k, len(w)))
                if palabra.search(linea) and len(linea) > 76 or len(linea) > 998:
                    r.append("parte %d %s: línea de %d" % (i, k, len(linea)))
        if not p.is_multipart() and p.get_content_maintype() == "text" and \
                str(p.get("Content-Transfer-Encoding", "")).lower() == "quoted-printable":
            if re.search(r"=0[AD]", p.get_payload(decode=False), re.I):
                r.append("parte %d: salto de línea codificado" % i)
    return r

# The From header's display name as a reader that follows RFC 2047 to the
# letter shows it: the blanks between two encoded words are not part of the
# text (email.header's decoder; the phrase reader of policy "default" keeps
# them). A name without encoded words is read by policy "default".
def nombre_estricto(m, leido):
    crudo = next((v for k, v in m.raw_items() if k.lower() == "from"), "")
    if not re.search(r"=\?[^?\s]+\?[bBqQ]\?", crudo):
        return leido
    v = re.sub(r"\r?\n[ \t]", " ", crudo)
    v = re.sub(r"\s*<[^<>]*>\s*$", "", v)
    return str(email.header.make_header(email.header.decode_header(v)))

def autentica(mecanismo, login, password):
    return login.decode() == usuario and password.decode() == clave

async def principal():
    loop = asyncio.get_running_loop()
    s = await loop.create_server(
        lambda: SMTP(Manejador(), auth_callback=autentica, auth_require_tls=False,
                     auth_required=True, timeout=30),
        "127.0.0.1", 0)
    print(s.sockets[0].getsockname()[1], flush=True)
    await s.serve_forever()

asyncio.run(principal())
)";

}  // namespace

// The comma expression creates the folder before the process is started, because the script opens
// files in it without creating it. The four arguments must stay in the order in which the script
// unpacks sys.argv: folder, user, password and mode. The script accepts a login only if both user
// and password match these exactly.
ServidorSmtp::ServidorSmtp(const fs::path& carpeta, const std::string& usuario,
                           const std::string& clave, Modo modo)
    : carpeta_(carpeta),
      servidor_((fs::create_directories(carpeta), kScript), {carpeta.string(), usuario, clave,
                                                             modo == Modo::Corta  ? "corta"
                                                             : modo == Modo::Mudo ? "mudo"
                                                                                  : "normal"}) {}

// Lists only finished messages: one whose "listo" file is not there yet is left out, so a test can
// call this repeatedly while it waits.
std::vector<std::string> ServidorSmtp::Mensajes() const {
  std::vector<std::string> r;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& e : fs::directory_iterator(carpeta_, ec)) {
    const std::string n = e.path().filename().string();
    // The length test comes first because substr(3) throws on a name shorter than three
    // characters. "000.listo" yields "000".
    if (n.size() > 6 && n.substr(3) == ".listo") r.push_back(n.substr(0, 3));
  }
  // Directory order is unspecified; as the numbers are padded with zeros, sorting them as text
  // gives the order in which they were stored.
  std::sort(r.begin(), r.end());
  return r;
}

// A part that was not written reads as "", the same as an empty one, so a missing html part and an
// empty one look alike here.
std::string ServidorSmtp::Parte(const std::string& n, const std::string& parte) const {
  return LeeArchivo(Ruta(n, parte));
}

std::vector<std::string> ServidorSmtp::Adjuntos(const std::string& n) const {
  std::vector<std::string> r;
  std::error_code ec;
  // With "000.adjunto." as prefix, "000.adjunto.a.pdf" gives "a.pdf". Files still being written
  // start with "tmp." and do not match.
  const std::string prefijo = n + ".adjunto.";
  for (const auto& e : fs::directory_iterator(carpeta_, ec)) {
    const std::string nombre = e.path().filename().string();
    if (nombre.rfind(prefijo, 0) == 0) r.push_back(nombre.substr(prefijo.size()));
  }
  // Sorted by name, so the result does not depend on directory order, nor does it tell the order
  // of the attachments in the message.
  std::sort(r.begin(), r.end());
  return r;
}

// Reads in binary mode, so attachments and line ends come back byte for byte. If the file cannot
// be opened nothing is copied and the result is empty, with no error raised.
std::string LeeArchivo(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
