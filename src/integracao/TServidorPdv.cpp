/*
 * Serves the local HTTP interface. Each socket's bytes gather in m_lidos until the head and the
 * body given by Content-Length are all in. Atende then checks the bearer token, routes /v1/estado,
 * /v1/<collection>, /v1/<collection>/<ref> and the sale confirmation or undo, and passes the work
 * to TIntegracaoPdv. Every answer leaves through Responde, which writes one JSON reply, marks the
 * socket answered and closes it. A request that must wait stays in m_esperas, keyed by socket,
 * until Alterada (on each operation change) or VerificaEsperas (every 250 ms) answers it.
 */
#include "integracao/TServidorPdv.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <cmath>

#include "integracao/TIntegracaoPdv.h"

namespace {

// Longest reference accepted, counted in QString::size() units of the untrimmed text.
constexpr int kMaxReferencia = 40;

// Reason phrase for the status line; any code not listed, 500 included, reads Internal Server
// Error.
const char *TextoStatus(int status) {
  switch (status) {
  case 200:
    return "OK";
  case 201:
    return "Created";
  case 400:
    return "Bad Request";
  case 401:
    return "Unauthorized";
  case 404:
    return "Not Found";
  case 405:
    return "Method Not Allowed";
  case 409:
    return "Conflict";
  case 413:
    return "Payload Too Large";
  case 431:
    return "Request Header Fields Too Large";
  default:
    return "Internal Server Error";
  }
}

// Receipt lines as a JSON array of strings in their order; an empty list gives [].
QJsonArray Linhas(const QStringList &l) {
  QJsonArray a;
  for (const QString &s : l)
    a.append(s);
  return a;
}

// The body as a JSON object; empty text when it is one.
QString Objeto(const QByteArray &corpo, QJsonObject &o) {
  QJsonParseError e;
  const QJsonDocument d = QJsonDocument::fromJson(corpo, &e);
  // A parse error and a top-level array or scalar get the same message, and o is left untouched
  // then.
  if (e.error != QJsonParseError::NoError || !d.isObject())
    return QStringLiteral("Corpo inválido: é esperado um objeto JSON em UTF-8.");
  o = d.object();
  return {};
}

// Only a JSON string with something besides blanks is taken, and it is stored untrimmed: "  " is
// refused, while " A1 " is kept as " A1 " and counts 4 towards kMaxReferencia.
QString LeReferencia(const QJsonObject &o, TOperacaoPdv &pedido) {
  const QJsonValue v = o.value(QLatin1String("referencia"));
  if (!v.isString() || v.toString().trimmed().isEmpty())
    return QStringLiteral("referencia ausente ou vazia.");
  if (v.toString().size() > kMaxReferencia)
    return QStringLiteral("referencia com mais de %1 caracteres.").arg(kMaxReferencia);
  pedido.referencia = v.toString();
  return {};
}

// The body as an object with a good reference; empty text when it is.
QString LeInicio(const QByteArray &corpo, QJsonObject &o, TOperacaoPdv &pedido) {
  // Stops at the first failure, so a body that is not an object never reaches the reference check.
  QString erro = Objeto(corpo, o);
  if (erro.isEmpty())
    erro = LeReferencia(o, pedido);
  return erro;
}

// A whole number given as a JSON number (2500, 2.5e3), within limite.
bool Inteiro(const QJsonValue &v, double limite, qint64 &n) {
  if (!v.isDouble())
    return false;
  const double d = v.toDouble();
  if (!std::isfinite(d) || std::floor(d) != d || std::fabs(d) > limite)
    return false;
  n = qint64(d);
  return true;
}

} // namespace

// The 250 ms clock runs for the server's whole life and drives VerificaEsperas, even when no wait
// is pending.
TServidorPdv::TServidorPdv(TIntegracaoPdv &pdv, QObject *parent) : QObject(parent), m_pdv(pdv) {
  connect(&m_servidor, &QTcpServer::newConnection, this, &TServidorPdv::Novas);
  connect(&m_pdv, &TIntegracaoPdv::OperacaoAlterada, this, &TServidorPdv::Alterada);
  auto *relogio = new QTimer(this);
  relogio->setInterval(250);
  connect(relogio, &QTimer::timeout, this, &TServidorPdv::VerificaEsperas);
  relogio->start();
}

TServidorPdv::~TServidorPdv() = default;

// erro is written only on failure and must then point to a string.
bool TServidorPdv::Escuta(quint16 porta, QString *erro) {
  // the loopback only: the interface is for the sales software of this PC
  if (m_servidor.listen(QHostAddress::LocalHost, porta))
    return true;
  *erro = QStringLiteral("A interface HTTP não pôde abrir a porta %1 em 127.0.0.1: %2")
              .arg(porta)
              .arg(m_servidor.errorString());
  return false;
}

// SHA-256 digests give both sides 32 bytes, so the loop runs the same count whatever a and b hold.
// An empty b never matches, so an empty configured token makes every request 401.
bool TServidorPdv::Iguais(const QByteArray &a, const QByteArray &b) {
  // digests of both: equal sizes, and the comparison looks at every byte
  const QByteArray ha = QCryptographicHash::hash(a, QCryptographicHash::Sha256);
  const QByteArray hb = QCryptographicHash::hash(b, QCryptographicHash::Sha256);
  unsigned char dif = 0;
  for (int i = 0; i < ha.size(); ++i)
    dif |= static_cast<unsigned char>(ha[i] ^ hb[i]);
  return dif == 0 && !b.isEmpty();
}

// Drains every pending connection. On disconnect a socket leaves both maps and is freed with
// deleteLater, so a slot in progress can still use it.
void TServidorPdv::Novas() {
  while (QTcpSocket *s = m_servidor.nextPendingConnection()) {
    s->setParent(this);
    connect(s, &QTcpSocket::readyRead, this, [this, s] { Le(s); });
    connect(s, &QTcpSocket::disconnected, this, [this, s] {
      m_lidos.remove(s);
      m_esperas.remove(s);
      s->deleteLater();
    });
  }
}

void TServidorPdv::Le(QTcpSocket *s) {
  // After an answer the buffer is gone and the property is set, so later bytes are ignored: a
  // connection serves one request.
  if (!m_lidos.contains(s) && s->property("atendido").toBool())
    return;
  QByteArray &b = m_lidos[s];
  // Caps the total held at head limit plus body limit plus one. With 81921 as that cap and 1000
  // bytes already held, at most 80921 are read; the rest stays in the socket.
  b += s->read(kMaxCabecalho + kMaxCorpo + 1 - b.size());
  const qsizetype fim = b.indexOf("\r\n\r\n");
  // Without the blank line that ends the head, more than kMaxCabecalho bytes is refused; fewer
  // means more data is awaited.
  if (fim < 0) {
    if (b.size() > kMaxCabecalho)
      Erro(s, 431, QStringLiteral("Cabeçalho grande demais."));
    return;
  }
  TPedido p;
  // Split on LF; the trimming below removes the CR of each CRLF.
  const QList<QByteArray> linhas = b.left(fim).split('\n');
  const QList<QByteArray> inicio = linhas.value(0).trimmed().split(' ');
  // Exactly three space-separated parts, the last an HTTP/1.x version, as in GET /v1/estado
  // HTTP/1.1. A doubled space yields four parts and a 400.
  if (inicio.size() != 3 || !inicio[2].startsWith("HTTP/1.")) {
    Erro(s, 400, QStringLiteral("Pedido HTTP inválido."));
    return;
  }
  p.metodo = inicio[0];
  const QByteArray alvo = inicio[1];
  // The query after the first ? is kept raw for ?aguardar=.
  const qsizetype q = alvo.indexOf('?');
  p.caminho = q < 0 ? alvo : alvo.left(q);
  p.consulta = q < 0 ? QByteArray() : alvo.mid(q + 1);
  qint64 tamanho = 0;
  bool temTamanho = false;
  for (int i = 1; i < linhas.size(); ++i) {
    const QByteArray l = linhas[i].trimmed();
    const qsizetype dp = l.indexOf(':');
    if (dp <= 0)
      continue;
    const QByteArray nome = l.left(dp).trimmed().toLower();
    const QByteArray valor = l.mid(dp + 1).trimmed();
    if (nome == "content-length") {
      // Only 1 to 9 ASCII digits are taken, so toLongLong stays below 1e9. A repeated header must
      // match: 10 then 10 passes, 10 then 12 gets a 400.
      bool ok = valor.size() <= 9;
      for (char c : valor)
        ok = ok && c >= '0' && c <= '9';
      if (!ok || valor.isEmpty() || (temTamanho && valor.toLongLong() != tamanho)) {
        Erro(s, 400, QStringLiteral("Content-Length inválido."));
        return;
      }
      temTamanho = true;
      tamanho = valor.toLongLong();
    } else if (nome == "transfer-encoding") {
      Erro(s, 400, QStringLiteral("Corpo em partes não aceito: envie Content-Length."));
      return;
    } else if (nome == "authorization") {
      // A later Authorization header replaces an earlier one.
      p.autorizacao = valor;
    }
  }
  // A missing Content-Length leaves tamanho 0, an empty body.
  if (tamanho > kMaxCorpo) {
    Erro(s, 413, QStringLiteral("Corpo grande demais."));
    return;
  }
  // A head whose blank line starts at offset 100 with Content-Length 20 needs 124 buffered bytes.
  if (b.size() < fim + 4 + tamanho)
    return; // the rest of the body is on its way
  // Bytes past the declared length are dropped along with the buffer, and the socket is marked
  // before Atende runs.
  p.corpo = b.mid(fim + 4, tamanho);
  m_lidos.remove(s);
  s->setProperty("atendido", true);
  Atende(s, p);
}

// The token is checked before the path, so an unauthorized client gets 401 for any path.
void TServidorPdv::Atende(QTcpSocket *s, const TPedido &p) {
  const QByteArray prefixo = "Bearer ";
  // Without the exact prefix "Bearer " the token is empty, and Iguais rejects it.
  const QByteArray token = p.autorizacao.startsWith(prefixo) ? p.autorizacao.mid(prefixo.size())
                                                             : QByteArray();
  if (!Iguais(token, m_pdv.Config().token)) {
    Erro(s, 401, QStringLiteral("Não autorizado."));
    return;
  }
  QStringList partes;
  for (const QByteArray &parte : p.caminho.split('/'))
    if (!parte.isEmpty())
      partes << QUrl::fromPercentEncoding(parte);
  // Empty segments are dropped and each is percent-decoded, so //v1//vendas/ reads as v1, vendas.
  if (partes.value(0) != QLatin1String("v1") || partes.size() < 2) {
    Erro(s, 404, QStringLiteral("Recurso desconhecido."));
    return;
  }
  const bool get = p.metodo == "GET", post = p.metodo == "POST";
  const QString recurso = partes[1];
  const bool colecao = recurso == QLatin1String("vendas") ||
                       recurso == QLatin1String("cancelamentos") || recurso == QLatin1String("adm");
  // The only path without a collection; ocupado is true when MotivoOcupado gives any text.
  if (partes.size() == 2 && recurso == QLatin1String("estado")) {
    if (!get)
      return Erro(s, 405, QStringLiteral("Use GET."));
    QJsonObject o;
    o.insert(QLatin1String("aberto"), m_pdv.Terminal().Aberto());
    o.insert(QLatin1String("ocupado"), !m_pdv.MotivoOcupado().isEmpty());
    o.insert(QLatin1String("pinpad"), m_pdv.Terminal().Pinpad());
    o.insert(QLatin1String("versao"), m_pdv.Terminal().Versao());
    return Responde(s, 200, o);
  }
  if (!colecao)
    return Erro(s, 404, QStringLiteral("Recurso desconhecido."));
  // POST on a collection starts an operation. adm needs only a valid reference, and its body is
  // otherwise unread.
  if (partes.size() == 2) {
    if (!post)
      return Erro(s, 405, QStringLiteral("Use POST."));
    TOperacaoPdv pedido;
    pedido.origem = QStringLiteral("http");
    QString erro;
    if (recurso == QLatin1String("vendas")) {
      erro = LeVenda(p.corpo, pedido);
    } else if (recurso == QLatin1String("cancelamentos")) {
      erro = LeCancelamento(p.corpo, pedido);
    } else {
      QJsonObject o;
      erro = LeInicio(p.corpo, o, pedido);
      pedido.tipo = TTipoOperacaoPdv::Adm;
    }
    if (!erro.isEmpty())
      return Erro(s, 400, erro);
    // Nova answers 201 with just the reference and the running state. Repetida answers 200 with
    // the stored operation read back by reference. Ocupado and ErroArquivo carry the integration's
    // own text.
    switch (m_pdv.NovaOperacao(pedido, &erro)) {
    case TIntegracaoPdv::TAceite::Nova: {
      QJsonObject o;
      o.insert(QLatin1String("referencia"), pedido.referencia);
      o.insert(QLatin1String("estado"), TOperacaoPdv::NomeEstado(TEstadoPdv::EmAndamento));
      return Responde(s, 201, o);
    }
    case TIntegracaoPdv::TAceite::Repetida:
      return RespondeOperacao(s, 200, pedido.referencia);
    case TIntegracaoPdv::TAceite::Ocupado:
      return Erro(s, 409, erro);
    case TIntegracaoPdv::TAceite::ErroArquivo:
      return Erro(s, 500, erro);
    }
    return;
  }
  // The operation is looked up by reference alone, whatever collection the path names.
  const QString ref = partes[2];
  if (partes.size() == 3) {
    if (!get)
      return Erro(s, 405, QStringLiteral("Use GET."));
    const TOperacaoPdv *op = m_pdv.Operacao(ref);
    if (!op)
      return Erro(s, 404, QStringLiteral("Referência desconhecida: %1").arg(ref));
    // aguardar=90 waits 60 s (kMaxEsperaS). aguardar=0 or no aguardar answers at once, and -1 or
    // abc gets a 400.
    const QString aguardar = QUrlQuery(QString::fromUtf8(p.consulta))
                                 .queryItemValue(QStringLiteral("aguardar"));
    int segundos = 0;
    if (!aguardar.isEmpty()) {
      bool ok = false;
      segundos = aguardar.toInt(&ok);
      if (!ok || segundos < 0)
        return Erro(s, 400, QStringLiteral("aguardar deve ser um número de segundos."));
      segundos = qMin(segundos, kMaxEsperaS);
    }
    // An operation that has already settled answers at once, even when a wait was asked.
    if (segundos > 0 && !TIntegracaoPdv::Assentada(*op))
      return Espera(s, ref, segundos, false);
    return RespondeOperacao(s, 200, ref);
  }
  // Confirmation and undo exist only under vendas; any other four-segment path ends in the final
  // 404.
  if (partes.size() == 4 && recurso == QLatin1String("vendas") &&
      (partes[3] == QLatin1String("confirmacao") || partes[3] == QLatin1String("desfazimento"))) {
    if (!post)
      return Erro(s, 405, QStringLiteral("Use POST."));
    const bool confirma = partes[3] == QLatin1String("confirmacao");
    QString erro;
    const auto d = confirma ? m_pdv.Confirma(ref, &erro) : m_pdv.Desfaz(ref, &erro);
    switch (d) {
    case TIntegracaoPdv::TDecisao::Feita: {
      const TOperacaoPdv *op = m_pdv.Operacao(ref);
      // the undo is sent at once when the terminal is free: the answer
      // waits for its outcome (or the longest wait)
      if (!confirma && op && op->confirmacao == TConfirmacaoPdv::Desfazendo)
        return Espera(s, ref, kMaxEsperaS, true);
      return RespondeOperacao(s, 200, ref);
    }
    case TIntegracaoPdv::TDecisao::Conflito:
      return Erro(s, 409, erro);
    case TIntegracaoPdv::TDecisao::Desconhecida:
      return Erro(s, 404, QStringLiteral("Referência desconhecida: %1").arg(ref));
    case TIntegracaoPdv::TDecisao::ErroArquivo:
      return Erro(s, 500, erro);
    }
    return;
  }
  Erro(s, 404, QStringLiteral("Recurso desconhecido."));
}

// The checks run in order: reference, valor, tipo, then parcelas. parcelas depends on the
// tipoVenda already set.
QString TServidorPdv::LeVenda(const QByteArray &corpo, TOperacaoPdv &pedido) {
  QJsonObject o;
  if (const QString erro = LeInicio(corpo, o, pedido); !erro.isEmpty())
    return erro;
  pedido.tipo = TTipoOperacaoPdv::Venda;
  const QJsonValue valor = o.value(QLatin1String("valor"));
  // A null valor counts as absent; a string such as "2500" fails the isDouble test below.
  if (valor.isUndefined() || valor.isNull())
    return QStringLiteral("valor ausente.");
  const double d = valor.toDouble();
  if (!valor.isDouble() || !std::isfinite(d) || std::floor(d) != d)
    return QStringLiteral("valor deve ser um número inteiro de centavos.");
  if (d <= 0)
    return QStringLiteral("valor deve ser maior que zero.");
  // the amount prompt takes up to 15 digits
  if (d > 999999999999999.0)
    return QStringLiteral("valor com mais de 15 dígitos.");
  pedido.valor = qint64(valor.toDouble());
  const QJsonValue tipo = o.value(QLatin1String("tipo"));
  if (!tipo.isUndefined() && !tipo.isNull()) {
    // A tipo that is not a string reads as empty text, which MenuTipoVenda does not list, so it is
    // refused.
    if (TOperacaoPdv::MenuTipoVenda(tipo.toString()).isEmpty())
      return QStringLiteral("tipo desconhecido (use vista, parcelado_loja ou parcelado_adm).");
    pedido.tipoVenda = tipo.toString();
  }
  const QJsonValue parcelas = o.value(QLatin1String("parcelas"));
  if (!parcelas.isUndefined() && !parcelas.isNull()) {
    if (pedido.tipoVenda != QLatin1String("parcelado_loja") &&
        pedido.tipoVenda != QLatin1String("parcelado_adm"))
      return QStringLiteral("parcelas só com tipo parcelado_loja ou parcelado_adm.");
    qint64 n = 0;
    // With tipo parcelado_loja, parcelas 3 passes, while 1, 100 or 2.5 fail. Inteiro's limit of
    // 1000 only keeps the conversion bounded.
    if (!Inteiro(parcelas, 1000, n) || n < 2 || n > 99)
      return QStringLiteral("parcelas deve ser um número inteiro de 2 a 99.");
    pedido.parcelas = int(n);
  }
  return {};
}

// nsu must be a JSON string; the number 123 reads as empty text and is refused. Leading zeros, as
// in "000123", are kept.
QString TServidorPdv::LeCancelamento(const QByteArray &corpo, TOperacaoPdv &pedido) {
  QJsonObject o;
  if (const QString erro = LeInicio(corpo, o, pedido); !erro.isEmpty())
    return erro;
  pedido.tipo = TTipoOperacaoPdv::Cancelamento;
  const QString nsu = o.value(QLatin1String("nsu")).toString();
  bool digitos = !nsu.isEmpty() && nsu.size() <= 20;
  for (QChar c : nsu)
    digitos = digitos && c >= QLatin1Char('0') && c <= QLatin1Char('9');
  if (!digitos)
    return QStringLiteral("nsu deve ser um texto de 1 a 20 dígitos.");
  pedido.nsuCancelar = nsu;
  return {};
}

// Every field except nsu_cancelado is always present, empty when unknown. valor goes out as a JSON
// number of cents, and confirmacao is null for Nenhuma.
QJsonObject TServidorPdv::Json(const TOperacaoPdv &op, const QString &tela) {
  QJsonObject o;
  o.insert(QLatin1String("referencia"), op.referencia);
  o.insert(QLatin1String("tipo"), TOperacaoPdv::NomeTipo(op.tipo));
  o.insert(QLatin1String("estado"), TOperacaoPdv::NomeEstado(op.estado));
  // The terminal's screen text is shown only while the operation still runs.
  o.insert(QLatin1String("tela"), op.Terminada() ? QString() : tela);
  o.insert(QLatin1String("valor"), double(op.valor));
  if (op.tipo == TTipoOperacaoPdv::Cancelamento)
    o.insert(QLatin1String("nsu_cancelado"), op.nsuCancelar);
  o.insert(QLatin1String("nsu"), op.nsu);
  o.insert(QLatin1String("nsu_rede"), op.nsuRede);
  o.insert(QLatin1String("data"), op.data);
  o.insert(QLatin1String("hora"), op.hora);
  o.insert(QLatin1String("codigo_resposta"), op.codResp);
  o.insert(QLatin1String("mensagem"), op.mensagem);
  QJsonObject cupom;
  // Without a stored receipt both copies are empty arrays, not absent.
  const bool comCupom = !op.cupom.isEmpty();
  cupom.insert(QLatin1String("estabelecimento"),
               Linhas(comCupom ? op.LinhasCupom(1) : QStringList()));
  cupom.insert(QLatin1String("cliente"), Linhas(comCupom ? op.LinhasCupom(2) : QStringList()));
  o.insert(QLatin1String("cupom"), cupom);
  const QString conf = TOperacaoPdv::NomeConfirmacao(op.confirmacao);
  o.insert(QLatin1String("confirmacao"), conf.isEmpty() ? QJsonValue() : QJsonValue(conf));
  return o;
}

// Every answer passes here. It drops the socket's wait and read buffer, marks it answered so Le
// ignores further bytes, and asks to close once the write is done.
void TServidorPdv::Responde(QTcpSocket *s, int status, const QJsonObject &corpo) {
  m_esperas.remove(s);
  const QByteArray json = QJsonDocument(corpo).toJson(QJsonDocument::Compact);
  QByteArray r = "HTTP/1.1 " + QByteArray::number(status) + ' ' + TextoStatus(status) + "\r\n";
  r += "Content-Type: application/json; charset=utf-8\r\n";
  r += "Content-Length: " + QByteArray::number(json.size()) + "\r\n";
  // Only a 401 names the expected scheme.
  if (status == 401)
    r += "WWW-Authenticate: Bearer\r\n";
  r += "Cache-Control: no-store\r\nConnection: close\r\n\r\n" + json;
  s->setProperty("atendido", true);
  m_lidos.remove(s);
  s->write(r);
  s->disconnectFromHost();
}

// Every error has the same shape: {"erro": text} with the given status.
void TServidorPdv::Erro(QTcpSocket *s, int status, const QString &texto) {
  QJsonObject o;
  o.insert(QLatin1String("erro"), texto);
  Responde(s, status, o);
}

// The operation is read at answer time, so a waiting client gets its state at that moment. A
// reference gone by then gives 404.
void TServidorPdv::RespondeOperacao(QTcpSocket *s, int status, const QString &referencia) {
  const TOperacaoPdv *op = m_pdv.Operacao(referencia);
  if (!op)
    return Erro(s, 404, QStringLiteral("Referência desconhecida: %1").arg(referencia));
  Responde(s, status, Json(*op, m_pdv.Terminal().Tela()));
}

// Registers or replaces the socket's wait; 60 s asked at T ms ends at T+60000. The empty-reference
// Alterada call answers at once a wait whose operation is already settled or gone. An undo wait
// also needs a change of its own reference.
void TServidorPdv::Espera(QTcpSocket *s, const QString &referencia, int segundos,
                          bool desfazimento) {
  m_esperas.insert(s, {referencia, QDateTime::currentMSecsSinceEpoch() + segundos * 1000LL,
                       desfazimento});
  // an undo decided now runs from the event loop
  Alterada(QString());
}

void TServidorPdv::Alterada(const QString &referencia) {
  // The loop walks a copy, since RespondeOperacao removes entries from m_esperas.
  const auto esperas = m_esperas;
  for (auto it = esperas.cbegin(); it != esperas.cend(); ++it) {
    const TOperacaoPdv *op = m_pdv.Operacao(it->referencia);
    const bool desta = it->referencia == referencia;
    // an undo answers at its first try; a wait, when the operation settles
    if (!op || TIntegracaoPdv::Assentada(*op) || (it->desfazimento && desta))
      RespondeOperacao(it.key(), 200, it->referencia);
  }
}

// A wait whose deadline has passed is answered 200 with the operation as it stands, settled or
// not.
void TServidorPdv::VerificaEsperas() {
  const qint64 agora = QDateTime::currentMSecsSinceEpoch();
  const auto esperas = m_esperas;
  for (auto it = esperas.cbegin(); it != esperas.cend(); ++it)
    if (it->ate <= agora)
      RespondeOperacao(it.key(), 200, it->referencia);
}
