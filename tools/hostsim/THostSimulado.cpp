/*
 * A test SOAP host built on QAbstractHttpServer. handleRequest tries the download table first. It
 * then serves a WSDL built from the host's operation catalogue at GET /wsdl/<service> and takes
 * calls by POST /soap/<service>. Each call is parsed and its secret parameters masked for the
 * record. It then gets an outcome (the forced one, else the scenario rules), is run through the
 * rules when that outcome reaches the business side, and is recorded. Finally it is answered in
 * the shape the outcome asks for, sometimes later from a timer. The rules, answer form and timings
 * come from the scenario CarregaCenario loads.
 */
#include "THostSimulado.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QXmlStreamWriter>

#include <exception>

namespace {

// The WSDL 1.1 namespace and its SOAP 1.2 binding namespace, used by MontaWsdl.
const QString kNsWsdl = QStringLiteral("http://schemas.xmlsoap.org/wsdl/");
const QString kNsWsdlSoap12 = QStringLiteral("http://schemas.xmlsoap.org/wsdl/soap12/");

// Builds a complete HTTP/1.1 answer whose Content-Length matches the body given.
QByteArray RespostaHttp(int status, const QByteArray &razao, const QByteArray &tipo,
                        const QByteArray &corpo) {
  return "HTTP/1.1 " + QByteArray::number(status) + ' ' + razao + "\r\nContent-Type: " + tipo +
         "\r\nContent-Length: " + QByteArray::number(corpo.size()) + "\r\n\r\n" + corpo;
}

// Maps the scenario's "forma" text to an answer encoding; any other text, the empty one included,
// gives MultiRef.
SoapPagvia::TFormaResposta Forma(const QString &nome) {
  if (nome == QLatin1String("href"))
    return SoapPagvia::TFormaResposta::MultiRefHref;
  if (nome == QLatin1String("inline"))
    return SoapPagvia::TFormaResposta::Inline;
  if (nome == QLatin1String("semtipo"))
    return SoapPagvia::TFormaResposta::SemTipo;
  return SoapPagvia::TFormaResposta::MultiRef;
}

// Parameters whose non-empty values are replaced by "***" in the record of each request.
bool Secreto(const QString &nome) {
  return nome == QLatin1String("p_senha_pagvia") || nome == QLatin1String("p_senha") ||
         nome == QLatin1String("p_trilha2") || nome == QLatin1String("p_cvc");
}

// The table is indexed by the enumerator's value, so it must list the names in the order TDesfecho
// declares them; these are the "desfecho" values in the log file.
QString NomeDesfecho(TDesfecho d) {
  static const char *nomes[] = {"normal",      "recusa",      "sem_resposta", "lenta",
                                "falha_soap",  "malformada",  "queda",        "erro_http",
                                "tipo_errado", "gotejamento", "grande"};
  return QString::fromLatin1(nomes[static_cast<int>(d)]);
}

// A request is read within the bounds of an answer: no larger, and nothing
// in it (an allocation that fails included) ends the server.
bool LeRequisicao(const QByteArray &corpo, TRequisicaoHost &r, TParametrosHost &p, QString &erro) {
  // The same size limit applied to answers bounds the request body, checked before any parsing.
  if (corpo.size() > HostPagviaServ::kTamanhoMaximoResposta) {
    erro = QStringLiteral("requisição grande demais");
    return false;
  }
  try {
    return SoapPagvia::LeRequisicao(corpo, r.operacao, r.parametros, p, &erro);
  } catch (const std::exception &) {
    erro = QStringLiteral("requisição ilegível");
    return false;
  }
}

} // namespace

THostSimulado::THostSimulado(QObject *parent) : QAbstractHttpServer(parent) {}

THostSimulado::~THostSimulado() = default;

// Port 0 lets the system choose; the port actually bound, or 0 on failure, is returned and kept in
// g_porta.
quint16 THostSimulado::Inicia(const QHostAddress &endereco, quint16 porta) {
  g_porta = listen(endereco, porta);
  return g_porta;
}

// Closes every listening socket the server holds, so no new connection is accepted, and clears the
// stored port.
void THostSimulado::Para() {
  for (QTcpServer *s : servers())
    s->close();
  g_porta = 0;
}

// The file must hold a JSON object; an unopenable file or a document that is not an object fails,
// with erro filled when given.
bool THostSimulado::CarregaCenario(const QString &arquivo, QString *erro) {
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly)) {
    if (erro)
      *erro = f.errorString();
    return false;
  }
  QJsonParseError pe;
  const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
  if (!doc.isObject()) {
    if (erro)
      *erro = pe.errorString();
    return false;
  }
  return CarregaCenario(doc.object(), erro);
}

// The rules, answer form and timings held by g_regras are read again on every request, so a new
// scenario applies to the next call.
bool THostSimulado::CarregaCenario(const QJsonObject &cenario, QString *erro) {
  return g_regras.Carrega(cenario, erro);
}

// Called for any request handleRequest declines, including a wrong method on the WSDL or SOAP
// path.
void THostSimulado::missingHandler(const QHttpServerRequest &, QTcpSocket *socket) {
  socket->write(RespostaHttp(404, "Not Found", "text/plain; charset=utf-8", "Not Found"));
}

bool THostSimulado::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) {
  // Downloads are tried first, so a GET under /download/ never reaches the SOAP routes.
  if (g_downloads.Atende(request, socket))
    return true;
  const QString caminho = request.url().path();
  if (request.method() == QHttpServerRequest::Method::Get &&
      caminho == QStringLiteral("/wsdl/") + g_servico) {
    QUrl servico = request.url();
    servico.setPath(QStringLiteral("/soap/") + g_servico);
    servico.setQuery(QString());
    socket->write(RespostaHttp(200, "OK", "text/xml; charset=utf-8",
                               MontaWsdl(g_servico, servico.toString())));
    return true;
  }
  if (request.method() != QHttpServerRequest::Method::Post ||
      caminho != QStringLiteral("/soap/") + g_servico)
    return false;

  TRequisicaoHost r;
  r.hora = QDateTime::currentDateTime();
  // The local address records which of the server's addresses the client reached.
  r.endereco = socket->localAddress().toString();
  TParametrosHost p;
  QString erro;
  // A request that cannot be read is still recorded, as FalhaSoap with result -1, and answered 400
  // with a Sender fault carrying the reason.
  if (!LeRequisicao(request.body(), r, p, erro)) {
    r.desfecho = TDesfecho::FalhaSoap;
    r.resultado = -1;
    Registra(r);
    socket->write(RespostaHttp(400, "Bad Request", SoapPagvia::kTipoConteudo,
                               SoapPagvia::MontaFalha(QStringLiteral("env:Sender"), erro)));
    return true;
  }
  // Only the record's copy is masked; p keeps the real values for the rules. An empty value stays
  // empty, so the log still shows a secret that was not sent.
  for (auto &par : r.parametros)
    if (Secreto(par.first) && !par.second.isEmpty())
      par.second = QStringLiteral("***");

  // A forced outcome, when set, takes precedence over the scenario's rules.
  r.desfecho = g_forcado ? *g_forcado : g_regras.Desfecho(r.operacao, p);
  switch (r.desfecho) {
  // A refusal skips the rules and fixes result 5 with response code "05".
  case TDesfecho::Recusa:
    r.resultado = 5;
    p.Define(QStringLiteral("p_codresp"), QStringLiteral("05"));
    p.Define(QStringLiteral("p_strresp"), QStringLiteral("TRANSACAO NEGADA"));
    break;
  case TDesfecho::SemResposta:
  case TDesfecho::FalhaSoap:
  case TDesfecho::ErroHttp:
    // The request never reached the business side.
    r.resultado = -1;
    break;
  default:
    // Every other outcome (normal, slow, malformed, dropped, wrong type, trickle, large) runs the
    // operation through the rules, so the result and output parameters are real even when the
    // answer is then mangled.
    r.resultado = g_regras.Atende(r.operacao, p);
    break;
  }
  // Recording comes before answering, so a delayed or never-sent answer still appears in
  // g_requisicoes and in the log.
  Registra(r);
  Responde(socket, r.operacao, r.resultado, p, r.desfecho);
  return true;
}

void THostSimulado::Responde(QTcpSocket *socket, const QString &operacao, int resultado,
                             const TParametrosHost &p, TDesfecho desfecho) {
  const TOperacaoHost *op = HostPagviaServ::BuscaOperacao(operacao);
  const auto forma = Forma(g_regras.forma);
  // Delayed callbacks hold a QPointer, so a socket deleted in the meantime reads as null and is
  // skipped.
  QPointer<QTcpSocket> s(socket);
  const QByteArray tipo = SoapPagvia::kTipoConteudo;
  switch (desfecho) {
  case TDesfecho::Normal:
  case TDesfecho::Recusa:
    socket->write(
        RespostaHttp(200, "OK", tipo, SoapPagvia::MontaResposta(*op, resultado, p, forma)));
    return;
  // Nothing is written and the connection stays open, leaving the client to reach its own
  // time-out.
  case TDesfecho::SemResposta:
    return;
  // The answer is built now, from the current parameters, and written only after atrasoLentoMs.
  case TDesfecho::Lenta: {
    const QByteArray r =
        RespostaHttp(200, "OK", tipo, SoapPagvia::MontaResposta(*op, resultado, p, forma));
    QTimer::singleShot(g_regras.atrasoLentoMs, this, [s, r] {
      if (s)
        s->write(r);
    });
    return;
  }
  case TDesfecho::FalhaSoap:
    socket->write(
        RespostaHttp(500, "Internal Server Error", tipo,
                     SoapPagvia::MontaFalha(QStringLiteral("env:Receiver"),
                                            QStringLiteral("Falha interna do autorizador"))));
    return;
  // The Content-Length matches the half sent, so the HTTP message is complete and only the XML
  // inside is cut.
  case TDesfecho::Malformada: {
    const QByteArray xml = SoapPagvia::MontaResposta(*op, resultado, p, forma);
    socket->write(RespostaHttp(200, "OK", tipo, xml.left(xml.size() / 2)));
    return;
  }
  // The abort is posted through a zero timer, so it runs after handleRequest returns, and it
  // resets the connection with no answer at all.
  case TDesfecho::Queda:
    QTimer::singleShot(0, this, [s] {
      if (s)
        s->abort();
    });
    return;
  case TDesfecho::ErroHttp:
    socket->write(RespostaHttp(503, "Service Unavailable", "text/html; charset=utf-8",
                               "<html><body>Servico indisponivel</body></html>"));
    return;
  // A valid SOAP body under an HTML content type.
  case TDesfecho::TipoErrado:
    socket->write(RespostaHttp(200, "OK", "text/html; charset=utf-8",
                               SoapPagvia::MontaResposta(*op, resultado, p, forma)));
    return;
  case TDesfecho::Gotejamento: {
    // A few bytes at a time (by default a byte every 100 ms, so any client
    // time-out passes long before the end).
    const QByteArray r =
        RespostaHttp(200, "OK", tipo, SoapPagvia::MontaResposta(*op, resultado, p, forma));
    auto *timer = new QTimer(this);
    // The position lives in a shared_ptr because the lambda's captures are const copies. Each tick
    // sends pedaco bytes from it, so with pedaco 1 and 100 ms a 3000-byte answer takes 300 s.
    auto pos = std::make_shared<int>(0);
    const int pedaco = g_regras.gotejamentoBytes;
    QObject::connect(timer, &QTimer::timeout, this, [s, r, pos, timer, pedaco] {
      if (!s || *pos >= r.size() || s->state() != QAbstractSocket::ConnectedState) {
        // The timer deletes itself once everything is sent, once the socket is gone, or once the
        // connection has left its connected state.
        timer->deleteLater();
        return;
      }
      s->write(r.mid(*pos, pedaco));
      *pos += pedaco;
    });
    timer->start(g_regras.gotejamentoMs);
    return;
  }
  case TDesfecho::Grande: {
    TParametrosHost q = p;
    // The receipt parameter is padded to the answer size limit plus 1 MiB of 'X', so the body is
    // larger than that limit.
    q.Define(QStringLiteral("p_strcupom"),
             QString(int(HostPagviaServ::kTamanhoMaximoResposta) + 1024 * 1024, QLatin1Char('X')));
    // No length announced: the client has to count what arrives.
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + tipo + "\r\nConnection: close\r\n\r\n");
    socket->write(SoapPagvia::MontaResposta(*op, resultado, q, forma));
    // With no Content-Length, the body's end is marked by closing the connection once the write
    // queue is empty.
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [s] {
      if (s && s->bytesToWrite() == 0)
        s->disconnectFromHost();
    });
    return;
  }
  }
}

// Each request is kept in memory. When a log file is set, the request is also appended to it as
// one compact JSON line, with the file opened on each call. A file that cannot be opened just
// loses that line.
void THostSimulado::Registra(const TRequisicaoHost &r) {
  g_requisicoes << r;
  if (g_arquivoregistro.isEmpty())
    return;
  QJsonArray pars;
  // Parameters are stored as [name, value] pairs, keeping their order and any repeated names.
  for (const auto &par : r.parametros)
    pars.append(QJsonArray{par.first, par.second});
  const QJsonObject o{{QStringLiteral("hora"), r.hora.toString(Qt::ISODateWithMs)},
                      {QStringLiteral("endereco"), r.endereco},
                      {QStringLiteral("operacao"), r.operacao},
                      {QStringLiteral("desfecho"), NomeDesfecho(r.desfecho)},
                      {QStringLiteral("resultado"), r.resultado},
                      {QStringLiteral("parametros"), pars}};
  QFile f(g_arquivoregistro);
  if (f.open(QIODevice::Append))
    f.write(QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n');
}

// Writes a WSDL 1.1 document with an RPC/encoded SOAP 1.2 binding. It holds schema types for every
// data class and its array, a Request and a Response message per operation, a port type and the
// binding. One service port points at enderecoServico. The sections follow the order WSDL
// requires: types, messages, port type, binding, service.
QByteArray THostSimulado::MontaWsdl(const QString &nomeServico, const QString &enderecoServico) {
  const QString ns = HostPagviaServ::kNamespace;
  QByteArray saida;
  QXmlStreamWriter w(&saida);
  w.setAutoFormatting(true);
  w.writeStartDocument();
  w.writeNamespace(kNsWsdl, QStringLiteral("wsdl"));
  w.writeNamespace(kNsWsdlSoap12, QStringLiteral("soap12"));
  w.writeNamespace(SoapPagvia::kNsXsd, QStringLiteral("xs"));
  w.writeNamespace(SoapPagvia::kNsEncoding12, QStringLiteral("enc"));
  w.writeNamespace(ns, QStringLiteral("tns"));
  w.writeStartElement(kNsWsdl, QStringLiteral("definitions"));
  w.writeAttribute(QStringLiteral("name"), nomeServico + QStringLiteral("service"));
  w.writeAttribute(QStringLiteral("targetNamespace"), ns);

  w.writeStartElement(kNsWsdl, QStringLiteral("types"));
  w.writeStartElement(SoapPagvia::kNsXsd, QStringLiteral("schema"));
  w.writeAttribute(QStringLiteral("targetNamespace"), ns);
  // "string" and "int" become XML Schema types; any other member type names one of the data
  // classes in the target namespace.
  const auto tipoXsd = [](const QString &t) {
    return t == QLatin1String("string") || t == QLatin1String("int") ? QStringLiteral("xs:") + t
                                                                     : QStringLiteral("tns:") + t;
  };
  for (const SoapPagvia::TClasseDados &c : SoapPagvia::ClassesDados()) {
    w.writeStartElement(SoapPagvia::kNsXsd, QStringLiteral("complexType"));
    w.writeAttribute(QStringLiteral("name"), c.nome);
    w.writeStartElement(SoapPagvia::kNsXsd, QStringLiteral("sequence"));
    for (const SoapPagvia::TMembroDados &m : c.membros) {
      w.writeEmptyElement(SoapPagvia::kNsXsd, QStringLiteral("element"));
      w.writeAttribute(QStringLiteral("name"), m.nome);
      w.writeAttribute(QStringLiteral("type"), tipoXsd(m.tipo));
      // Every member is optional.
      w.writeAttribute(QStringLiteral("minOccurs"), QStringLiteral("0"));
    }
    w.writeEndElement();
    w.writeEndElement();
    // The array: a sequence of items of the class.
    w.writeStartElement(SoapPagvia::kNsXsd, QStringLiteral("complexType"));
    w.writeAttribute(QStringLiteral("name"), c.array);
    w.writeStartElement(SoapPagvia::kNsXsd, QStringLiteral("sequence"));
    w.writeEmptyElement(SoapPagvia::kNsXsd, QStringLiteral("element"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("item"));
    w.writeAttribute(QStringLiteral("type"), QStringLiteral("tns:") + c.nome);
    w.writeAttribute(QStringLiteral("minOccurs"), QStringLiteral("0"));
    w.writeAttribute(QStringLiteral("maxOccurs"), QStringLiteral("unbounded"));
    w.writeEndElement();
    w.writeEndElement();
  }
  w.writeEndElement();
  w.writeEndElement();

  // A plain parameter is declared as xs:string; a list parameter takes the array type of its list
  // kind.
  const auto tipoParam = [](const TParamHost &par) {
    return par.lista == TTipoLista::Nenhuma
               ? QStringLiteral("xs:string")
               : QStringLiteral("tns:") + HostPagviaServ::NomeArray(par.lista);
  };
  for (const TOperacaoHost &op : HostPagviaServ::Operacoes()) {
    w.writeStartElement(kNsWsdl, QStringLiteral("message"));
    w.writeAttribute(QStringLiteral("name"), op.nome + QStringLiteral("Request"));
    for (const TParamHost &par : op.parametros) {
      w.writeEmptyElement(kNsWsdl, QStringLiteral("part"));
      w.writeAttribute(QStringLiteral("name"), par.nome);
      w.writeAttribute(QStringLiteral("type"), tipoParam(par));
    }
    w.writeEndElement();
    w.writeStartElement(kNsWsdl, QStringLiteral("message"));
    w.writeAttribute(QStringLiteral("name"), op.nome + QStringLiteral("Response"));
    // The response carries the int result as "return", followed only by the in/out parameters, in
    // declaration order.
    w.writeEmptyElement(kNsWsdl, QStringLiteral("part"));
    w.writeAttribute(QStringLiteral("name"), QStringLiteral("return"));
    w.writeAttribute(QStringLiteral("type"), QStringLiteral("xs:int"));
    for (const TParamHost &par : op.parametros) {
      if (par.direcao != TDirecaoParam::EntradaSaida)
        continue;
      w.writeEmptyElement(kNsWsdl, QStringLiteral("part"));
      w.writeAttribute(QStringLiteral("name"), par.nome);
      w.writeAttribute(QStringLiteral("type"), tipoParam(par));
    }
    w.writeEndElement();
  }

  w.writeStartElement(kNsWsdl, QStringLiteral("portType"));
  w.writeAttribute(QStringLiteral("name"), nomeServico);
  for (const TOperacaoHost &op : HostPagviaServ::Operacoes()) {
    QStringList ordem;
    for (const TParamHost &par : op.parametros)
      ordem << par.nome;
    w.writeStartElement(kNsWsdl, QStringLiteral("operation"));
    w.writeAttribute(QStringLiteral("name"), op.nome);
    // parameterOrder lists every parameter of the operation in declaration order, separated by
    // spaces.
    w.writeAttribute(QStringLiteral("parameterOrder"), ordem.join(QLatin1Char(' ')));
    w.writeEmptyElement(kNsWsdl, QStringLiteral("input"));
    w.writeAttribute(QStringLiteral("message"),
                     QStringLiteral("tns:") + op.nome + QStringLiteral("Request"));
    w.writeEmptyElement(kNsWsdl, QStringLiteral("output"));
    w.writeAttribute(QStringLiteral("message"),
                     QStringLiteral("tns:") + op.nome + QStringLiteral("Response"));
    w.writeEndElement();
  }
  w.writeEndElement();

  w.writeStartElement(kNsWsdl, QStringLiteral("binding"));
  w.writeAttribute(QStringLiteral("name"), nomeServico + QStringLiteral("binding"));
  w.writeAttribute(QStringLiteral("type"), QStringLiteral("tns:") + nomeServico);
  w.writeEmptyElement(kNsWsdlSoap12, QStringLiteral("binding"));
  w.writeAttribute(QStringLiteral("style"), QStringLiteral("rpc"));
  w.writeAttribute(QStringLiteral("transport"),
                   QStringLiteral("http://schemas.xmlsoap.org/soap/http"));
  for (const TOperacaoHost &op : HostPagviaServ::Operacoes()) {
    w.writeStartElement(kNsWsdl, QStringLiteral("operation"));
    w.writeAttribute(QStringLiteral("name"), op.nome);
    w.writeEmptyElement(kNsWsdlSoap12, QStringLiteral("operation"));
    // The soapAction is empty.
    w.writeAttribute(QStringLiteral("soapAction"), QString());
    w.writeAttribute(QStringLiteral("style"), QStringLiteral("rpc"));
    for (const char *sentido : {"input", "output"}) {
      w.writeStartElement(kNsWsdl, QString::fromLatin1(sentido));
      w.writeEmptyElement(kNsWsdlSoap12, QStringLiteral("body"));
      w.writeAttribute(QStringLiteral("use"), QStringLiteral("encoded"));
      w.writeAttribute(QStringLiteral("encodingStyle"), SoapPagvia::kNsEncoding12);
      w.writeAttribute(QStringLiteral("namespace"), ns);
      w.writeEndElement();
    }
    w.writeEndElement();
  }
  w.writeEndElement();

  w.writeStartElement(kNsWsdl, QStringLiteral("service"));
  w.writeAttribute(QStringLiteral("name"), nomeServico + QStringLiteral("service"));
  w.writeStartElement(kNsWsdl, QStringLiteral("port"));
  w.writeAttribute(QStringLiteral("name"), nomeServico + QStringLiteral("Port"));
  w.writeAttribute(QStringLiteral("binding"),
                   QStringLiteral("tns:") + nomeServico + QStringLiteral("binding"));
  w.writeEmptyElement(kNsWsdlSoap12, QStringLiteral("address"));
  // The address given by the caller, which handleRequest derives from the request URL.
  w.writeAttribute(QStringLiteral("location"), enderecoServico);
  w.writeEndElement();
  w.writeEndElement();
  w.writeEndElement();
  w.writeEndDocument();
  return saida;
}
